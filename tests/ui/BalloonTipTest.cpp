// The balloon tip: where it points, how wide it gets, how long it stays and how it closes.

#include "UBalloonTip.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class BalloonTipTest : public QObject {
    Q_OBJECT

private slots:
    void closeDelay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("delay");
        QTest::newRow("time-out") << int(acTimeOut) << 1500 << 500 << 1500;
        QTest::newRow("auto, short text keeps the time-out") << int(acAutoCalc) << 5000 << 10 << 5000;
        QTest::newRow("auto, long text 80 ms a character") << int(acAutoCalc) << 5000 << 100 << 8000;
        QTest::newRow("auto, at most 30 s") << int(acAutoCalc) << 5000 << 1000 << 30000;
        QTest::newRow("none stays") << int(acNone) << 5000 << 10 << 0;
        QTest::newRow("action stays") << int(acAction) << 5000 << 10 << 0;
    }

    void closeDelay()
    {
        QFETCH(int, mode);
        QFETCH(int, timeOut);
        QFETCH(int, characters);
        QFETCH(int, delay);
        TBalloonTip tip;
        tip.AutoCloseMode = TAutoCloseMode(mode);
        tip.TimeOut = timeOut;
        tip.Title = QString(characters / 2, 'x');
        tip.Prompt = {QString(characters - characters / 2, 'y')};
        QCOMPARE(tip.CloseDelay(), delay);
    }

    void closesAfterItsTimeOut()
    {
        TBalloonTip tip;
        tip.AutoCloseMode = acTimeOut;
        tip.TimeOut = 300;
        tip.Title = "Saved";
        tip.Prompt = {"The settings were saved."};
        tip.Show(200, 200);
        QVERIFY(tip.isVisible());
        QTest::qWait(100);
        QVERIFY(tip.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(tip.isHidden(), 1000);
    }

    void clickCloses()
    {
        TBalloonTip tip;
        tip.AutoCloseMode = acAction;
        tip.Title = "Hint";
        tip.Prompt = {"Click me"};
        tip.Show(100, 100);
        QTest::qWait(50);
        QVERIFY(tip.isVisible());
        QTest::mouseClick(&tip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(!tip.isVisible());
    }

    // Below the point where it fits (tail up, top at the point), else above it (bottom at the point).
    void pointsAtThePoint()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        TBalloonTip tip;
        tip.Title = "Title";
        tip.Prompt = {"one", "two"};
        tip.Show(300, 100);
        QCOMPARE(tip.y(), 100);
        QVERIFY(tip.x() <= 300 && tip.x() + tip.width() > 300);
        QDir().mkpath(ZN_SCREENSHOT_DIR);
        tip.grab().save(QStringLiteral(ZN_SCREENSHOT_DIR "/balloon-tip.png"));

        tip.Show(300, screen.bottom() - 5);
        QCOMPARE(tip.y() + tip.height(), screen.bottom() - 5);
    }

    void pointsAtAControl()
    {
        QWidget control;
        control.setGeometry(400, 300, 80, 20);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        TBalloonTip tip;
        tip.Title = "Here";
        tip.Prompt = {"at the control"};
        tip.Show(&control);
        QCOMPARE(tip.y(), control.mapToGlobal(QPoint(0, control.height())).y());
    }

    // No line is lost, whatever width its text measures: the last rows inside the body's lower edge stay
    // empty (a line laid out narrower than it was measured wraps, and its second line lands there). The
    // language notice in each language, and a run of lengths around it.
    void wholeTextInside_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture"); // saved for a person to look at
        QTest::newRow("English") << "Information"
                                 << "Changing language settings requires program restart!"
                                 << "balloon-tip-language-en.png";
        QTest::newRow("Hungarian") << "Információ"
                                   << "A nyelvi beállítás módosítása a program újraindítását igényli!"
                                   << "balloon-tip-language-hu.png";
        QTest::newRow("Romanian") << "Informație"
                                  << "Schimbarea limbii necesită repornirea programului!"
                                  << "balloon-tip-language-ro.png";
        const QString words = "Connection state changed! New log event(s): 12 Alert list";
        for (int length = 20; length <= words.size(); ++length)
            QTest::addRow("%d characters", length) << "Title" << words.left(length).trimmed() << QString();
    }

    void wholeTextInside()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        TBalloonTip tip;
        tip.Title = title;
        tip.Prompt = {text};
        tip.Show(100, 100); // below the point: the body is the lower part, its edge the last row
        const QImage image = tip.grab().toImage();
        if (!picture.isEmpty()) {
            QDir().mkpath(ZN_SCREENSHOT_DIR);
            image.save(QStringLiteral(ZN_SCREENSHOT_DIR "/") + picture);
        }
        const int bodyBottom = image.height() - 2; // inside the border
        for (int y = bodyBottom - 4; y <= bodyBottom; ++y) {
            for (int x = 8; x < image.width() - 8; ++x) // clear of the rounded corners
                QVERIFY2(qGray(image.pixel(x, y)) > 128 || qAlpha(image.pixel(x, y)) == 0,
                         qPrintable(QString("text at %1,%2 of %3x%4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(image.width())
                                        .arg(image.height())));
        }
    }

    // Long text wraps inside MaxTipWidth; short text makes a narrow tip.
    void width()
    {
        TBalloonTip tip;
        tip.MaxTipWidth = 250;
        tip.Title = "Title";
        tip.Prompt = {QString("many words ").repeated(40)};
        tip.Show(100, 100);
        QCOMPARE(tip.width(), 250);
        const int wrappedHeight = tip.height();
        tip.Prompt = {"short"};
        tip.Show(100, 100);
        QVERIFY(tip.width() < 250);
        QVERIFY(tip.height() < wrappedHeight);
    }
};

QTEST_MAIN(BalloonTipTest)
#include "BalloonTipTest.moc"
