// The idle time from the desktop's screen saver service (as KDE offers it), played on a bus of the test's
// own: away from the last input once the idle time passes the away time, back at the input that ends it, no
// read once closed; a bus without the service says nothing.

#include "BusClient.h"
#include "TestSupport.h"
#include "UScreenSaverIdleSource.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    uint IdleMs = 0;
    int Reads = 0;
public slots:
    uint GetSessionIdleTime()
    {
        ++Reads;
        return IdleMs;
    }
};

constexpr TDateTime kMillisecond = 1.0 / 86400000.0;

} // namespace

class ScreenSaverIdleSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = fBus.Start();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
        QVERIFY(fBus.Service().isConnected());
        QVERIFY(fBus.Service().registerObject(QStringLiteral("/ScreenSaver"), &fService,
                                              QDBusConnection::ExportAllSlots));
    }

    void awayFromTheLastInputAndBack()
    {
        QVERIFY(fBus.Service().registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(12, 52))};
        TScreenSaverIdleSource source(Client(), TIdleTimes{200, 100, 800});
        QSignalSpy away(&source, &TAwaySource::Away);
        QSignalSpy back(&source, &TAwaySource::Back);
        QVERIFY(source.Open());
        QTRY_VERIFY(fService.Reads >= 2);
        QCOMPARE(away.size(), 0);

        fService.IdleMs = 5000;
        QVERIFY(away.wait(3000));
        QCOMPARE(away.takeFirst().at(0).toDouble(), Now() - 5000 * kMillisecond);
        fService.IdleMs = 300;
        QVERIFY(back.wait(3000));
        QCOMPARE(back.takeFirst().at(0).toDouble(), Now() - 300 * kMillisecond);

        source.Close();
        const int reads = fService.Reads;
        fService.IdleMs = 5000;
        QTest::qWait(500);
        QCOMPARE(fService.Reads, reads);
        QCOMPARE(away.size(), 0);
        QVERIFY(fBus.Service().unregisterService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }

    void withoutTheServiceSaysNothing()
    {
        TScreenSaverIdleSource source(Client(), TIdleTimes{100, 100, 0});
        QSignalSpy away(&source, &TAwaySource::Away);
        QVERIFY(source.Open());
        QTest::qWait(500);
        QCOMPARE(away.size(), 0);
    }

private:
    QDBusConnection Client() { return fBus.NewClient(); }

    TServiceBus fBus{QStringLiteral("fake-screensaver")};
    FakeScreenSaver fService;
};

QTEST_GUILESS_MAIN(ScreenSaverIdleSourceTest)
#include "ScreenSaverIdleSourceTest.moc"
