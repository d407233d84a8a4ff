// A panel that starts after the program: the program runs on a virtual X display with a session bus of its
// own and no tray; two seconds later a desktop tray service (a StatusNotifierWatcher with a host) comes on
// that bus. The program's icon must dock there with its tooltip, pictures and menu, and the program must not
// say again that there is no notification area.

#include "FakeService.h"
#include "FakeStatusNotifierWatcher.h"
#include "HelperProcess.h"
#include "ShellTestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <memory>

class TrayWatchTest : public QObject {
    Q_OBJECT

private slots:
    void iconDocksWhenThePanelComesLater()
    {
        TPrivateSessionBus bus;
        const QString address = bus.Address();
        if (address.isEmpty())
            QSKIP(qPrintable("no D-Bus daemon can be started here: " + bus.Errors()));

        THelperProcess display;
        QVERIFY2(
            display.Start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}),
            "Xvfb is needed (scripts/install-deps installs it)");
        const QString displayNumber = display.FirstLine();
        QVERIFY2(!displayNumber.isEmpty(), qPrintable("Xvfb did not start: " + display.Errors()));

        FakeService service(FakeServiceProgram(), ScenarioFile());
        QVERIFY2(service.IsRunning(), qPrintable(service.StartError()));
        ScopedHome home;
        home.WriteSettings(kUser, kPassword);
        {
            // The watchers would change the tooltip while the test looks at it; time tracking would add its
            // own icon as a second item.
            TConfig config(home.UserFile("velkoNotifier.ini"), 0);
            config.SetLogCheckEnabled(false);
            config.SetAlertEnabled(false);
            config.SetTimeTrackingEnabled(false);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", ":" + displayNumber);
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        environment.insert("QT_LOGGING_RULES", "zentrio.trace=true;qt.qpa.tray*=true;qt.qpa.menu*=true");
        environment.remove("WAYLAND_DISPLAY");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZN_NOTIFIER_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        QByteArray trace;
        const auto read = [&] { return (trace += program.readAllStandardError()); };
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("tray icon shown"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("message (no notification area)"), 5000);
        const QString hint = QString::fromUtf8(trace.mid(trace.indexOf("tray icon shown")))
                                 .section('\n', 0, 0)
                                 .section(" | ", 1);
        QVERIFY(!hint.isEmpty());

        // The panel comes two seconds later.
        QTest::qWait(2000);
        QDBusConnection watcherBus = QDBusConnection::connectToBus(address, "fake-status-notifier-watcher");
        QVERIFY2(watcherBus.isConnected(), qPrintable(watcherBus.lastError().message()));
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.Start(watcherBus));

        // The program sees the tray come and makes its icon; nothing more is said.
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("tray icon docked"), 10000);
        QTest::qWait(1000);
        read();
        QCOMPARE(trace.count("message (no notification area)"), 1);
        QCOMPARE(trace.count("tray icon docked"), 1);

        QTRY_VERIFY2_WITH_TIMEOUT(watcher.Items.size() == 1, qPrintable("the program's trace:\n" + read()),
                                  5000);

        // The item is the program's icon as it was: its tooltip, a picture and its menu.
        const QString item =
            watcher.Items.first().startsWith('/') ? watcher.Senders.first() : watcher.Items.first();
        const QString itemPath =
            watcher.Items.first().startsWith('/') ? watcher.Items.first() : "/StatusNotifierItem";
        const QString itemInterface = "org.kde.StatusNotifierItem";
        QCOMPARE(ToolTipTitle(BusProperty(watcherBus, item, itemPath, itemInterface, "ToolTip")), hint);
        const QList<QSize> pictures = PictureSizes(
            BusProperty(watcherBus, item, itemPath, itemInterface, "IconPixmap").value<QDBusArgument>());
        // Drawn at each size a panel may draw it at, none scaled up from a smaller one.
        for (const int size : {16, 22, 24, 32, 48})
            QVERIFY2(pictures.contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QString menu =
            BusProperty(watcherBus, item, itemPath, itemInterface, "Menu").value<QDBusObjectPath>().path();
        QVERIFY2(!menu.isEmpty() && menu != "/NO_DBUSMENU", qPrintable(menu));
        // The quiet look: a left click opens the menu, which the panel opens itself.
        QCOMPARE(BusProperty(watcherBus, item, itemPath, itemInterface, "ItemIsMenu").toBool(), true);

        // Nothing more is said: one notice at the start, one docking.
        QTest::qWait(3000);
        read();
        QCOMPARE(trace.count("message (no notification area)"), 1);
        QCOMPARE(trace.count("tray icon docked"), 1);
        QCOMPARE(watcher.Items.size(), 1);
        QCOMPARE(program.state(), QProcess::Running);

        program.terminate();
        QVERIFY(program.waitForFinished(5000));
        watcher.Stop(watcherBus);
        QDBusConnection::disconnectFromBus("fake-status-notifier-watcher");
    }
};

QTEST_MAIN(TrayWatchTest)
#include "TrayWatchTest.moc"
