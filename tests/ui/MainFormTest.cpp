// The shell: the first sign-in's outcomes, stopping during start-up, the first start, Exit, the
// connection monitor with its balloons, the balloon tips and the application-wide error report.

#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "UAlertForm.h"
#include "UApplication.h"
#include "UAutostart.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "ULocalState.h"
#include "USystrayCommunicator.h"
#include "UWindowsVersion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include <csignal>

namespace {

// An object whose event handler raises what the test asks for.
class Thrower : public QObject {
public:
    std::function<void()> Throw;
    int Handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++Handled;
        Throw();
        return true;
    }
};

// The confirmation windows open now.
QList<QDialog *> VisibleConfirmations()
{
    QList<QDialog *> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && QByteArray(widget->metaObject()->className()) == "TConfirmationForm")
            open.append(qobject_cast<QDialog *>(widget));
    return open;
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    void cleanupTestCase() { gService.reset(); }
    void init()
    {
        gService->Control("reset");
        SetDialogsCancelled(false);
        ClearEndRequest();
        fHome = std::make_unique<ScopedHome>();
    }
    void cleanup()
    {
        SetDialogsCancelled(false);
        fHome.reset();
    }

    void signInOutcomes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("disconnected");

        const QString loginError = "TMessageForm:Login error, make sure you typed";
        const QString protocol = "TConfirmationForm:The program communication protoc";
        const QString failed = "TConfirmationForm:Failed to communicate with the ";
        QTest::newRow("0 signed in") << "" << 0 << QList<int>{} << QStringList{} << false << false;
        QTest::newRow("1 refused, login cancelled")
            << "response-code" << 1 << QList<int>{mrOk, QDialog::Rejected}
            << QStringList{loginError, "TUserLoginForm:"} << true << false;
        QTest::newRow("2 protocol, no upgrade wanted")
            << "response-code" << 2 << QList<int>{mrNo} << QStringList{protocol} << true << true;
        QTest::newRow("3 go on disconnected")
            << "response-code" << 3 << QList<int>{mrYes} << QStringList{failed} << false << true;
        QTest::newRow("transport failure, do not go on")
            << "drop" << 0 << QList<int>{mrNo} << QStringList{failed} << true << true;
        QTest::newRow("transport failure, go on")
            << "drop" << 0 << QList<int>{mrYes} << QStringList{failed} << false << true;
        QTest::newRow("5 quietly disconnected")
            << "response-code" << 5 << QList<int>{} << QStringList{} << false << true;
    }

    void signInOutcomes()
    {
        QFETCH(QString, control);
        QFETCH(int, code);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, stopped);
        QFETCH(bool, disconnected);

        fHome->WriteSettings(kUser, kPassword);
        if (!control.isEmpty())
            gService->Control(control, {{"operation", "GetUserID"}, {"code", code}, {"text", "scripted"}});
        DialogScript script(answers);
        TShell shell;
        shell.FormCreate();

        QVERIFY2(DialogsMatch(script.Seen, dialogs), qPrintable(Kinds(script.Seen)));
        QCOMPARE(shell.Stopped(), stopped);
        QCOMPARE(shell.DisconnectedState(), disconnected);
        if (code == 2)
            QCOMPARE(script.Seen.value(0).MoreInformation, QString("scripted (1.0.0-beta)"));
        QTest::qWait(150); // the start timer's tick
        QTRY_COMPARE_WITH_TIMEOUT(shell.Tray().Icon()->isVisible(), !stopped, 3000);
    }

    // A newer version at start-up: Cancel ends the program; a download whose upgrader cannot be trusted (no
    // signature) fails with the message and ends it too. Neither signs in or shows the tray icon.
    void startupUpgrade_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cancelled") << QList<int>{mrCancel}
                                   << QStringList{"TMessageForm:New version (2.4.0) is available"} << "";
        QTest::newRow("unsigned upgrader")
            << QList<int>{mrOk, mrOk}
            << QStringList{"TMessageForm:New version (2.4.0) is available",
                           "TMessageForm:Zentrio Notifier update failed, the program will not start!"}
            << "The upgrader's signature is missing.";
    }

    void startupUpgrade()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, reason);
        fHome->WriteSettings(kUser, kPassword);
        const QJsonObject upgrade{
            {"mode", "new"},
            {"newVersion", "2.4.0"},
            {"hasNewVersion", 1},
            {"files", QJsonArray{QJsonObject{{"name", "ZentrioUpgrade.exe"}, {"content", "x"}}}}};
        QCOMPARE(gService->Control("upgrade", upgrade).value("ok").toBool(), true);
        DialogScript script(answers);
        TShell shell;
        shell.FormCreate();
        QVERIFY2(DialogsMatch(script.Seen, dialogs), qPrintable(Kinds(script.Seen)));
        QCOMPARE(script.Seen.last().MoreInformation, reason);
        QVERIFY(shell.Stopped());
        QTest::qWait(150);
        QVERIFY(!shell.Tray().Icon()->isVisible());
    }

    // A first start: defaults written, the old product's entry removed once and the program's own made, the
    // welcome, both signals set, then the login window; cancelling it ends the start-up without a tray icon
    // or any state file.
    void firstStartThenCancelledLogin()
    {
        QDir().mkpath(AutostartFolder());
        QFile old(AutostartEntryPath("velkoNotifier"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        {
            DialogScript script({mrOk, QDialog::Rejected});
            TShell shell;
            shell.FormCreate();
            QVERIFY2(
                DialogsMatch(script.Seen, {"TMessageForm:Welcome in the Zentrio Notifier! Before you start",
                                           "TUserLoginForm:"}),
                qPrintable(Kinds(script.Seen)));
            QVERIFY(shell.Stopped());
            QVERIFY(DialogsCancelled());
            QVERIFY(!ShowMessage(mtError, "after the stop")); // closes at once as cancelled
            QTest::qWait(150);
            QVERIFY(!shell.Tray().Icon()->isVisible());
            shell.Exit(); // even an Exit now writes nothing
        }
        QVERIFY(!QFile::exists(AutostartEntryPath("velkoNotifier")));
        QVERIFY(QFile::exists(AutostartEntryPath("ZentrioNotifier")));
        TConfig config(fHome->UserFile("velkoNotifier.ini"), 0);
        QVERIFY(!config.FirstStart());
        QVERIFY(config.velkoToZentrio_Done());
        QCOMPARE(config.Config.GetString("velkoNotifier", "HostName", ""), BuiltInServiceHost());
        const QString wav = QCoreApplication::applicationDirPath() + "/notify.wav";
        QCOMPARE(config.AlertSignal(), wav);
        QCOMPARE(config.LogSignal(), wav);
        for (const char *file : {"LogIDList.dat", "VisitedAlertIDList.dat", "StatusLogData.dat"})
            QVERIFY2(!QFile::exists(fHome->UserFile(file)), file);
    }

    // A file that cannot be read is named in one message, with the reason; the settings file in that state is
    // no first start (no welcome, only the login for the credentials it held); what could not be read is
    // never written over.
    void unreadableFilesAreReportedAndKept()
    {
        QDir().mkpath(fHome->UserFile("velkoNotifier.ini")); // a folder where the settings file belongs
        {
            DialogScript script({mrOk, QDialog::Rejected});
            TShell shell;
            shell.FormCreate();
            QVERIFY2(
                DialogsMatch(script.Seen, {"TMessageForm:The file " + fHome->UserFile("velkoNotifier.ini") +
                                               " cannot be read: it is a folder.",
                                           "TUserLoginForm:"}),
                qPrintable(Kinds(script.Seen)));
        }
        SetDialogsCancelled(false); // the cancelled login ended that start-up
        ClearEndRequest();
        QVERIFY(!QDir(QFileInfo(fHome->UserFile("velkoNotifier.ini")).path())
                     .entryList({"velkoNotifier.ini.unreadable-*"}, QDir::Dirs)
                     .isEmpty());

        fHome->WriteSettings(kUser, kPassword);
        const QByteArray statusLog = "not a period\r\n";
        QFile file(fHome->UserFile("StatusLogData.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(statusLog);
        file.close();
        DialogScript second({mrOk});
        TShell shell;
        shell.FormCreate();
        QVERIFY2(DialogsMatch(second.Seen, {"TMessageForm:The file " + fHome->UserFile("StatusLogData.dat") +
                                            " cannot be read: line 1 cannot be read."}),
                 qPrintable(Kinds(second.Seen)));
        QVERIFY(!shell.Stopped());
        shell.Exit();
        const QStringList kept = QDir(QFileInfo(fHome->UserFile("StatusLogData.dat")).path())
                                     .entryList({"StatusLogData.dat.unreadable-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile keptFile(QFileInfo(fHome->UserFile("StatusLogData.dat")).path() + "/" + kept.first());
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), statusLog);
    }

    // Exit writes the three state files, purging the ids older than today only when more than 100 are kept.
    void exitWritesStateFiles_data()
    {
        QTest::addColumn<int>("oldIds");
        QTest::addColumn<int>("written");
        QTest::newRow("100 kept as they are") << 99 << 100;
        QTest::newRow("101 purged to today's") << 100 << 1;
    }

    void exitWritesStateFiles()
    {
        QFETCH(int, oldIds);
        QFETCH(int, written);
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        QVERIFY(!shell.Stopped());
        QTest::qWait(150);
        for (int i = 0; i < oldIds; ++i)
            shell.LocalState()->LogIDList.append(
                DateToIDString(EncodeDateTime(QDate(2020, 1, 1), QTime(10, 0)) + i));
        shell.LocalState()->LogIDList.append(DateToIDString(Now()));
        shell.LocalState()->VisitedAlertIDList = {"305"};
        shell.Exit();

        QFile ids(fHome->UserFile("LogIDList.dat"));
        QVERIFY(ids.open(QIODevice::ReadOnly));
        QCOMPARE(ids.readAll().count('\n'), written);
        QFile alerts(fHome->UserFile("VisitedAlertIDList.dat"));
        QVERIFY(alerts.open(QIODevice::ReadOnly));
        QCOMPARE(alerts.readAll(), QByteArray("305\r\n"));
        QVERIFY(QFile::exists(fHome->UserFile("StatusLogData.dat")));
    }

    // The watcher's tick: the service goes away (one warning balloon, the disconnected look, then quiet
    // ticks) and comes back (one information balloon).
    void connectionMonitorBalloons()
    {
        qputenv("ZENTRIO_CHECK_SECONDS", "1");
        const auto restore = qScopeGuard([] { qunsetenv("ZENTRIO_CHECK_SECONDS"); });
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        QTest::qWait(150);
        QVERIFY(!shell.DisconnectedState());
        shell.SetSystrayData(ssRedLogEvent);
        // The alert watcher's tick with no lead time: the connection check and a list that raises nothing
        // (the log watcher's would count events too).
        shell.Config()->SetAlertBefore(0);
        shell.Watchers()->LogCheckTimer()->stop();
        shell.Watchers()->AlertCheckTimer()->start(50);
        QSignalSpy balloons(&shell.Tray(), &TTrayIcon::BalloonShown);

        gService->Control("drop", {{"operation", "GetUserID"}});
        QVERIFY(balloons.wait(5000));
        QCOMPARE(balloons.takeFirst(),
                 QVariantList({"Zentrio Notifier - Warning", "Connection state changed!"}));
        QVERIFY(shell.DisconnectedState());
        QCOMPARE(shell.SystrayState(), ssDefault);
        QCOMPARE(shell.Tray().Icon()->toolTip(), QString("Zentrio Notifier 2.3.01 - (Disconnected)"));
        QVERIFY(ShowsPicture(shell.Tray().Icon()->icon(), ":/tray/disconnected.png"));
        QCOMPARE(shell.Watchers()->AlertCheckTimer()->interval(), 1000);
        QTest::qWait(2300); // two more ticks, both aborted quietly
        QCOMPARE(balloons.size(), 0);

        gService->Control("reset");
        QVERIFY(balloons.wait(5000));
        QCOMPARE(balloons.takeFirst(),
                 QVariantList({"Zentrio Notifier - Information", "Connection state changed!"}));
        QVERIFY(!shell.DisconnectedState());
        QCOMPARE(shell.Tray().Icon()->toolTip(), QString("Zentrio Notifier 2.3.01"));
    }

    // The service starts to expect another protocol version while the program runs. Both watchers keep
    // ticking while the user reads the notice; their checks find the same mismatch, and no second notice
    // opens over the first. Declining the upgrade then ends the program.
    void versionMismatchNoticeOpensOnce()
    {
        qputenv("ZENTRIO_CHECK_SECONDS", "1");
        const auto restore = qScopeGuard([] { qunsetenv("ZENTRIO_CHECK_SECONDS"); });
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        QTest::qWait(150);
        QVERIFY(!shell.DisconnectedState());

        gService->Control("response-code", {{"operation", "GetUserID"}, {"code", 2}, {"text", "scripted"}});
        int most = 0;
        QDialog *notice = nullptr;
        QElapsedTimer shown;
        QTimer reader;
        connect(&reader, &QTimer::timeout, [&] {
            const QList<QDialog *> open = VisibleConfirmations();
            most = std::max(most, int(open.size()));
            if (!notice && !open.isEmpty()) {
                notice = open.first();
                shown.start();
            } else if (notice && shown.isValid() && shown.hasExpired(2500)) {
                shown.invalidate();
                notice->done(mrNo); // read for a while (two more ticks of each watcher), then declined
            }
        });
        reader.start(20);
        shell.Watchers()->LogCheckTimer()->start(50);
        shell.Watchers()->AlertCheckTimer()->start(50);

        QTRY_VERIFY_WITH_TIMEOUT(shell.Stopped(), 8000);
        QVERIFY(notice);
        QCOMPARE(most, 1);
    }

    // The service expects another protocol version already at the first sign-in. While the user reads that
    // notice, a connection check finds the same mismatch ("Check connection", as a window's check or time
    // tracking's would): no second notice opens over the first, and declining it ends the program.
    void versionMismatchNoticeAtStartUpOpensOnce()
    {
        fHome->WriteSettings(kUser, kPassword);
        gService->Control("response-code", {{"operation", "GetUserID"}, {"code", 2}, {"text", "scripted"}});
        TShell shell;
        int most = 0;
        bool checked = false;
        QElapsedTimer shown;
        QTimer reader;
        connect(&reader, &QTimer::timeout, [&] {
            const QList<QDialog *> open = VisibleConfirmations();
            most = std::max(most, int(open.size()));
            if (!checked && !open.isEmpty()) {
                checked = true;
                shown.start();
                shell.Tray().Action(TTrayCommand::CheckConnection)->trigger();
            } else if (checked && shown.isValid() && shown.hasExpired(1500)) {
                shown.invalidate();
                for (QDialog *notice : open)
                    notice->done(mrNo); // read for a while (the check came back meanwhile), then declined
            }
        });
        reader.start(20);
        shell.FormCreate();
        QVERIFY(checked);
        QVERIFY(shell.Stopped());
        QCOMPARE(most, 1);
    }

    // While the service holds a check, the window thread goes on: no gap between two events reaches 100 ms, a
    // watcher tick whose check still runs is skipped, and "Check connection" (shown while disconnected) is
    // busy, disabled under the wait cursor, so that a second click does nothing.
    void stalledCheckKeepsTheWindowsResponsive()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        StartWithWatchersStopped(shell);
        gService->Control("drop", {{"operation", "GetUserID"}});
        CheckConnection(shell, false);
        QVERIFY(shell.Tray().Action(TTrayCommand::CheckConnection)->isVisible());
        gService->Control("reset");
        gService->Control("stall", {{"operation", "GetUserID"}, {"seconds", 0}});

        shell.Watchers()->LogCheckTick();
        shell.Tray().Action(TTrayCommand::CheckConnection)->trigger();
        QVERIFY(!shell.Tray().Action(TTrayCommand::CheckConnection)->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        qint64 longestGap = 0;
        QElapsedTimer sinceLast;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceLast.restart()); });
        sinceLast.start();
        ticker.start(10);
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(300);
            shell.Watchers()->LogCheckTick();
            shell.Tray().Action(TTrayCommand::CheckConnection)->trigger();
        }
        ticker.stop();
        QVERIFY2(longestGap < 100, qPrintable(QString::number(longestGap)));

        // Reset forgets the requests received so far (the held one among them), so what arrives after it is
        // only the click's queued check: the later ticks and clicks were not queued at all.
        gService->Control("reset");
        QTRY_VERIFY(!QGuiApplication::overrideCursor()); // the click's check came back
        QVERIFY(!shell.DisconnectedState());
        QTest::qWait(200);
        int checks = 0;
        for (const FakeRequest &request : gService->Requests())
            checks += request.Operation == "GetUserID";
        QCOMPARE(checks, 1);
        QVERIFY(!shell.DisconnectedState());
    }

    // Exit while a check hangs: the call is aborted, the state files are written, and it is over within 2 s.
    void exitDuringAStalledCheck()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        QTest::qWait(150);
        gService->Control("stall", {{"operation", "GetUserID"}, {"seconds", 0}});
        shell.Watchers()->LogCheckTick();
        QTest::qWait(300);
        QElapsedTimer timer;
        timer.start();
        shell.Exit();
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(QFile::exists(fHome->UserFile("LogIDList.dat")));
        QVERIFY(QFile::exists(fHome->UserFile("StatusLogData.dat")));
        QVERIFY(shell.ServiceWorker()->Stopped());
        gService->Control("reset");
        ClearEndRequest();
    }

    // A check interval of 0 in the settings file does not stop a watcher: the least interval the settings
    // window offers, one minute, is in force, also after an activation.
    void zeroIntervalRunsAtTheLeastInterval()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        QTest::qWait(150);
        shell.Config()->Config.SetInteger("velkoNotifier", "LogCheckInterval", 0);
        shell.Config()->Config.SetInteger("velkoNotifier", "AlertCheckInterval", 0);
        shell.Watchers()->LogCheckTick();
        shell.Watchers()->AlertCheckTick();
        shell.FormActivate();
        QVERIFY(shell.Watchers()->LogCheckTimer()->isActive());
        QVERIFY(shell.Watchers()->AlertCheckTimer()->isActive());
        QCOMPARE(shell.Watchers()->LogCheckTimer()->interval(), 60000);
        QCOMPARE(shell.Watchers()->AlertCheckTimer()->interval(), 60000);
    }

    // The log watcher's tick: the listed unseen events are new once (red, the balloon with their number); the
    // next tick finds none new and stays red without a balloon; an event added on the service is new again,
    // also for a program started afresh, which remembers the ones it counted.
    void logWatcherCountsEachEventOnce()
    {
        fHome->WriteSettings(kUser, kPassword);
        {
            TShell shell;
            StartWithWatchersStopped(shell);
            QSignalSpy shown(&shell.Tray(), &TTrayIcon::BalloonShown);
            shell.Watchers()->LogCheckTick();
            QVERIFY(shown.wait(5000));
            QCOMPARE(shown.takeFirst(), QVariantList({"Zentrio Notifier", "New log event(s): 4"}));
            QCOMPARE(shell.SystrayState(), ssRedLogEvent);
            QCOMPARE(shell.Tray().Icon()->toolTip(), QString("Zentrio - New log event, click to view it."));

            shell.Watchers()->LogCheckTick();
            shell.ServiceWorker()->Wait([](TSystrayCommunicator &) {}); // applied after the tick's outcome
            QCOMPARE(shown.size(), 0);
            QCOMPARE(shell.SystrayState(), ssRedLogEvent);
            shell.Exit();
        }
        ClearEndRequest();
        gService->Control("log-event",
                          {{"user", kUser}, {"logClass", 1}, {"changeType", 1}, {"taskTitle", "New one"}});
        TShell shell;
        StartWithWatchersStopped(shell);
        QSignalSpy shown(&shell.Tray(), &TTrayIcon::BalloonShown);
        shell.Watchers()->LogCheckTick();
        QVERIFY(shown.wait(5000));
        QCOMPARE(shown.takeFirst(), QVariantList({"Zentrio Notifier", "New log event(s): 1"}));
    }

    // The alert watcher's tick: a task due within the lead time raises the alert state and opens the alerts
    // window, which records the task as announced; the next tick finds nothing new and opens nothing.
    void alertWatcherAnnouncesATaskOnce()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        StartWithWatchersStopped(shell);
        shell.Config()->SetAlertBefore(30); // task 201 is due in 12 minutes

        shell.Watchers()->AlertCheckTick();
        QTRY_COMPARE(shell.SystrayState(), ssAlertEvent);
        QCOMPARE(shell.Tray().Icon()->toolTip(), QString("Zentrio - New alert, click to view it."));
        QVERIFY(shell.Windows().AlertForm() && shell.Windows().AlertForm()->isVisible());
        QTRY_VERIFY(shell.LocalState()->VisitedAlertIDList.contains("201"));

        QSignalSpy opened(&shell.Windows(), &TMainForm::WindowRequested);
        shell.Watchers()->AlertCheckTick();
        shell.ServiceWorker()->Wait([](TSystrayCommunicator &) {}); // applied after the tick's outcome
        QCOMPARE(opened.size(), 0);
        QCOMPARE(shell.SystrayState(), ssAlertEvent); // the visible window keeps showing the alert
    }

    // A task in its alert time is announced once: the alerts window opens with its sound. After the user
    // closed the window, the next checks (and those after a restart) neither open it again nor play the
    // sound, and the tray keeps its quiet look.
    void anAnnouncedAlertStaysQuietAtLaterChecks()
    {
        fHome->WriteSettings(kUser, kPassword);
        for (const bool restarted : {false, true}) {
            TShell shell;
            StartWithWatchersStopped(shell);
            shell.Config()->SetAlertBefore(30); // task 201 is due in 12 minutes
            shell.Config()->SetFadeInOutEnabled(false);
            shell.Config()->SetLogCheckEnabled(false);
            QSignalSpy opened(&shell.Windows(), &TMainForm::WindowRequested);
            QSignalSpy sounds(shell.Watchers(), &TWatchers::SignalSoundRequested);
            if (!restarted) {
                shell.Watchers()->AlertCheckTick();
                QTRY_VERIFY(shell.Windows().AlertForm() && shell.Windows().AlertForm()->isVisible());
                auto *lines = shell.Windows().AlertForm()->findChild<QListWidget *>("LbAlerts");
                QTRY_COMPARE(lines->count(), 3); // the window has shown the tasks
                QCOMPARE(opened.size(), 1);
                QCOMPARE(sounds.size(), 1);
                shell.Windows().AlertForm()->close();
                QTRY_VERIFY(!shell.Windows().AlertForm()->isVisible());
                QCOMPARE(shell.SystrayState(), ssDefault);
            }
            for (int tick = 0; tick < 3; ++tick) {
                shell.Watchers()->AlertCheckTick();
                // Applied after the tick's outcome; then a moment for a window that would open.
                shell.ServiceWorker()->Wait([](TSystrayCommunicator &) {});
                QTest::qWait(50);
            }
            QCOMPARE(opened.size(), restarted ? 0 : 1);
            QCOMPARE(sounds.size(), restarted ? 0 : 1);
            QVERIFY(!shell.Windows().AlertForm() || !shell.Windows().AlertForm()->isVisible());
            QCOMPARE(shell.SystrayState(), ssDefault);
            shell.Exit();
            ClearEndRequest();
        }
    }

    // A failed check leaves its caller at once when asked to, and reports the failure when asked to.
    void checkOptions()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        gService->Control("response-code", {{"operation", "GetUserID"}, {"code", 1}, {"text", "refused"}});
        QVERIFY(!CheckConnection(shell, false));
        QVERIFY(shell.DisconnectedState());

        DialogScript script({mrOk});
        shell.Tray().Action(TTrayCommand::CheckConnection)->trigger();
        QTRY_COMPARE(script.Seen.size(), 1);
        QCOMPARE(script.Seen[0].Text, QString("Failed to communicate with the Zentrio server!"));
        QCOMPARE(script.Seen[0].MoreInformation, QString("refused"));
    }

    void proxyHandOver()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        shell.Config()->SetProxyServer("proxy.example");
        shell.Config()->SetProxyPort(3128);
        shell.Config()->SetProxyEnabled(true);
        shell.UpdateProxySettings();
        const auto proxy = [](TSystrayCommunicator &client) { return client.Proxy(); };
        QCOMPARE(shell.ServiceWorker()->Wait(proxy), QString("proxy.example:3128"));
        shell.Config()->SetProxyEnabled(false);
        shell.UpdateProxySettings();
        QCOMPARE(shell.ServiceWorker()->Wait(proxy), QString());
    }

    // Width above 199 is taken, anything else gives 600; afterwards the balloon is set to 600 again.
    void balloonTipWidth_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("150") << 150 << 600;
        QTest::newRow("199") << 199 << 600;
        QTest::newRow("200") << 200 << 200;
        QTest::newRow("300") << 300 << 300;
    }

    void balloonTipWidth()
    {
        QFETCH(int, asked);
        QFETCH(int, shown);
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        const QString longText = QString("word ").repeated(200);
        shell.Windows().ShowInformationBalloon({"Title", longText, itWarning, nullptr, {100, 100}, asked});
        QCOMPARE(shell.Windows().InformationBalloon()->width(), shown);
        QCOMPARE(shell.Windows().InformationBalloon()->MaxTipWidth, 600);
        shell.Windows().ShowInformationBalloon(
            {"Title", longText, itInformation, shell.Tray().Menu(), {}, asked});
        QCOMPARE(shell.Windows().InformationBalloon()->width(), shown);
        QCOMPARE(shell.Windows().InformationBalloon()->MaxTipWidth, 600);
    }

    // Start-up's set-up of the balloon, and what each information type does to its icon.
    void balloonTipSetupAndIcons()
    {
        fHome->WriteSettings(kUser, kPassword);
        TShell shell;
        shell.FormCreate();
        TBalloonTip *tip = shell.Windows().InformationBalloon();
        QCOMPARE(tip->AutoCloseMode, acAutoCalc);
        QCOMPARE(tip->TimeOut, 5000);
        QCOMPARE(tip->BackGroundColor, QColor(245, 245, 245));

        const struct {
            TInformationType type;
            TBalloonIcon icon;
        } cases[] = {{itWarning, bWarning}, {itOK, bWarning}, {itError, bError},
                     {itNone, bNoIcon},     {itOK, bNoIcon},  {itInformation, bInfo}};
        for (const auto &c : cases) {
            shell.Windows().ShowInformationBalloon(
                {"T", "line one\r\nline two\n", c.type, nullptr, {50, 50}, 0});
            QCOMPARE(tip->BalloonIcon, c.icon);
        }
        QCOMPARE(tip->Prompt, QStringList({"line one", "line two"}));
        QCOMPARE(tip->Title, QString("T"));
        QVERIFY(tip->isVisible());
    }

    // One instance per session: while the lock is held elsewhere the program leaves at once, silently.
    void secondInstanceLeavesSilently()
    {
        fHome->WriteSettings(kUser, kPassword);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_LOGGING_RULES", "zentrio.trace=true");

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(ZN_NOTIFIER_PROGRAM, {});
        QVERIFY(first.waitForStarted());
        QByteArray trace;
        QTRY_VERIFY_WITH_TIMEOUT((trace += first.readAllStandardError()).contains("tray icon shown"), 10000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(ZN_NOTIFIER_PROGRAM, {});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    // A crash leaves nothing that keeps the next start out: the program killed outright, with an empty
    // removal guard beside its lock file as a start killed at an unlucky moment leaves it, starts again at
    // once.
    void startRightAfterAKillStarts()
    {
        fHome->WriteSettings(kUser, kPassword);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_LOGGING_RULES", "zentrio.trace=true");
        const auto startAndWaitForTheTray = [&environment](QProcess &program) {
            program.setProcessEnvironment(environment);
            program.start(ZN_NOTIFIER_PROGRAM, {});
            QByteArray trace;
            return program.waitForStarted() &&
                   QTest::qWaitFor(
                       [&] { return (trace += program.readAllStandardError()).contains("tray icon shown"); },
                       10000);
        };

        QProcess killed;
        QVERIFY(startAndWaitForTheTray(killed));
        ::kill(killed.processId(), SIGKILL);
        QVERIFY(killed.waitForFinished(5000));
        QFile guard(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/velkoNotifier_mutex.rmlock");
        QVERIFY(guard.open(QIODevice::WriteOnly));
        guard.close();

        QProcess next;
        QVERIFY(startAndWaitForTheTray(next));
        next.kill();
        next.waitForFinished();
    }

    // A signal to end (the end of the session, a service manager, a terminal) is an ordinary Exit.
    void endingSignalsAreAnExit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void endingSignalsAreAnExit()
    {
        QFETCH(int, signal);
        fHome->WriteSettings(kUser, kPassword);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_LOGGING_RULES", "zentrio.trace=true");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZN_NOTIFIER_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        QByteArray trace;
        QTRY_VERIFY_WITH_TIMEOUT((trace += program.readAllStandardError()).contains("tray icon shown"),
                                 10000);
        ::kill(program.processId(), signal);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        for (const char *file : {"LogIDList.dat", "VisitedAlertIDList.dat", "StatusLogData.dat"})
            QVERIFY2(QFile::exists(fHome->UserFile(file)), file);
    }

    void errorReportText()
    {
        const FakeClock clock(QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5)));
        const ScopedFormatSettings formats(HungarianFormat());
        QCOMPARE(ErrorReportText("Disk full", "/opt/zentrio/zentrio-notifier"),
                 "[ERROR] Disk full\n\n[" + GetWindowsVersionInfo() +
                     "]\n[/opt/zentrio/zentrio-notifier]\n[2024. 01. 05. - 13:04:05]");
    }

    // An error leaving an event handler shows the report with one "Close" button and the program goes on;
    // the silent abort shows nothing.
    void uncaughtErrorsReachTheReport()
    {
        Thrower thrower;
        QString shownText;
        QStringList buttons;
        QTimer::singleShot(50, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shownText = box->text();
                for (QAbstractButton *button : box->buttons())
                    buttons.append(button->text());
                box->reject();
            }
        });
        thrower.Throw = [] { throw std::runtime_error("Something broke"); };
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTest::qWait(300);
        QVERIFY(shownText.startsWith("[ERROR] Something broke\n\n["));
        QCOMPARE(buttons, QStringList{"Close"});

        thrower.Throw = [] { throw TSilentAbort(); };
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTest::qWait(100);
        QCOMPARE(thrower.Handled, 3);
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    std::unique_ptr<ScopedHome> fHome;
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    MainFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
