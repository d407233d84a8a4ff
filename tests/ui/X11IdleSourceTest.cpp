// The X11 idle time for real, on a virtual display of the test's own with input made through XTEST: no input
// for longer than the away time is away from the last input, and new input is back; no X server, no source.

#include "HelperProcess.h"
#include "UX11IdleSource.h"

#include <QSignalSpy>
#include <QTest>

// X11 names a type Time, as the program names its time of day.
#define Time X11Time
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef Time

namespace {

constexpr TDateTime kSecond = 1.0 / 86400.0;

} // namespace

class X11IdleSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(fXvfb.Start(QStringLiteral("Xvfb"),
                            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("320x240x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")}));
        const QString number = fXvfb.FirstLine();
        QVERIFY2(!number.isEmpty(), qPrintable("Xvfb did not start: " + fXvfb.Errors()));
        fDisplayName = ":" + number.toLatin1();
        fInput = XOpenDisplay(fDisplayName.constData());
        QVERIFY(fInput);
    }
    void cleanupTestCase()
    {
        if (fInput)
            XCloseDisplay(fInput);
    }

    void awayAfterNoInputAndBackOnInput()
    {
        TX11IdleSource source(fDisplayName, TIdleTimes{200, 100, 800});
        QSignalSpy away(&source, &TAwaySource::Away);
        QSignalSpy back(&source, &TAwaySource::Back);
        Move(10);
        QVERIFY(source.Open());
        QVERIFY(away.wait(5000));
        const TDateTime since = away.takeFirst().at(0).toDouble();
        QVERIFY((Now() - since) / kSecond >= 0.8);
        QVERIFY((Now() - since) / kSecond < 2);
        QCOMPARE(back.size(), 0);

        Move(50);
        const TDateTime moved = Now();
        QVERIFY(back.wait(3000));
        QVERIFY(std::abs(back.takeFirst().at(0).toDouble() - moved) / kSecond < 0.5);
        QVERIFY(away.wait(5000)); // and away again after the next quiet time

        source.Close();
        Move(10);
        QTest::qWait(500);
        QCOMPARE(back.size(), 0);
    }

    void noDisplayNoSource()
    {
        TX11IdleSource source(":31999");
        QVERIFY(!source.Open());
    }

private:
    void Move(int x)
    {
        XTestFakeMotionEvent(fInput, 0, x, 20, CurrentTime);
        XFlush(fInput);
    }

    THelperProcess fXvfb;
    QByteArray fDisplayName;
    Display *fInput = nullptr;
};

QTEST_GUILESS_MAIN(X11IdleSourceTest)
// Xlib's macros would clash with names in the generated code.
#undef Bool
#undef Status
#undef None
#include "X11IdleSourceTest.moc"
