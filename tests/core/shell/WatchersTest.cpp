// The log-event and alert watchers without a window: a scripted service behind a real service worker, the
// test's clock, and every signal the watchers give written down in order.

#include "CommunicatorScript.h"
#include "TestSupport.h"
#include "UConfig.h"
#include "ULocalState.h"
#include "UPaths.h"
#include "UWatcherLogic.h"
#include "UWatchers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(12, 0));

TLog Event(int id, int minutesAgo)
{
    TLog log;
    log.ID = id;
    log.TaskTitle = QStringLiteral("Report");
    log.Created = kNow.addSecs(-60 * minutesAgo);
    return log;
}

TTask DueTask(int id, int dueInMinutes)
{
    TTask task;
    task.ID = id;
    task.Title = QStringLiteral("Call");
    task.DueDate = kNow.addSecs(60 * dueInMinutes);
    task.EndDate = kNow.addSecs(60 * (dueInMinutes + 30));
    return task;
}

class WatchersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(kUserFolderName)));
        config = std::make_unique<TConfig>(home.path() + QStringLiteral("/watchers.ini"), 0);
        config->SetLogSignal(QStringLiteral("log.wav"));
        config->SetAlertSignal(QStringLiteral("alert.wav"));
        config->SetAlertBefore(30);
        config->SetShowLogWindowOnEvent(false);
        state = std::make_unique<TLocalState>(home.path());
        worker = std::make_unique<TServiceWorker>(ScriptedCommunicator(script));
        TWatcherHost host;
        host.Config = config.get();
        host.LocalState = state.get();
        host.LogList = &logs;
        host.AlertList = &alerts;
        host.ServiceWorker = worker.get();
        host.ApplyConnectionCheck = [this](const TConnectionProbe &probe) {
            seen << QStringLiteral("check:%1").arg(probe.Result);
            return probe.Result == 0;
        };
        host.CurrentSystrayState = [this] { return trayState; };
        watchers = std::make_unique<TWatchers>(host);
        Record();
    }

    void TearDown() override
    {
        watchers.reset();
        worker->Stop();
    }

    // One tick's job run to its end: Wait runs the loop, so the tick's outcome is applied when it returns.
    QStringList Tick(void (TWatchers::*tick)())
    {
        seen.clear();
        (watchers.get()->*tick)();
        worker->Wait([](TSystrayCommunicator &) {});
        return seen;
    }

    std::shared_ptr<TServiceScript> script = std::make_shared<TServiceScript>();
    FakeClock clock{kNow};
    QTemporaryDir home;
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TLocalState> state;
    std::unique_ptr<TServiceWorker> worker;
    TVelkoLogList logs;
    TVelkoTaskList alerts;
    TSystrayState trayState = ssDefault;
    std::unique_ptr<TWatchers> watchers;
    QStringList seen;

private:
    void Record()
    {
        TWatchers *w = watchers.get();
        QObject::connect(w, &TWatchers::SystrayDataRequested, [this](const TSystrayData &data) {
            seen << QStringLiteral("tray:%1:%2").arg(int(data.State)).arg(data.BalloonHint);
            trayState = data.State;
        });
        QObject::connect(w, &TWatchers::SystrayDefaultRequested, [this] {
            seen << QStringLiteral("tray:default");
            trayState = ssDefault;
        });
        QObject::connect(w, &TWatchers::LogListReloaded,
                         [this] { seen << QStringLiteral("log list reloaded"); });
        QObject::connect(w, &TWatchers::LogWindowRequested, [this] { seen << QStringLiteral("log window"); });
        QObject::connect(w, &TWatchers::TrayBalloonRequested, [this] { seen << QStringLiteral("balloon"); });
        QObject::connect(w, &TWatchers::AlertListReloaded,
                         [this] { seen << QStringLiteral("alert list reloaded"); });
        QObject::connect(w, &TWatchers::AlertsRaised, [this] { seen << QStringLiteral("alerts window"); });
        QObject::connect(w, &TWatchers::SignalSoundRequested,
                         [this](const QString &file) { seen << QStringLiteral("sound:") + file; });
        QObject::connect(w, &TWatchers::ErrorReported,
                         [this](const QString &text) { seen << QStringLiteral("error:") + text; });
    }
};

TEST_F(WatchersTest, LogEventsAreAnnouncedOnceThenStayRedUntilSeenAndGoQuietWhenGone)
{
    script->Logs.SetLogList({Event(1, 5), Event(2, 3)});
    script->Logs.HasUnseen = true;
    EXPECT_EQ(Tick(&TWatchers::LogCheckTick),
              QStringList({"check:0", "tray:1:New log event(s): 2", "balloon", "sound:log.wav"}));
    // The same events again: still unseen, so still red, but nothing new to announce.
    EXPECT_EQ(Tick(&TWatchers::LogCheckTick),
              QStringList({"check:0", "tray:1:New log event(s): 0", "sound:log.wav"}));
    // Seen but not checked off: grey, and a visible log list shows it again.
    script->Logs.HasUnseen = false;
    EXPECT_EQ(Tick(&TWatchers::LogCheckTick),
              QStringList({"check:0", "tray:2:New log event(s): 0", "log list reloaded"}));
    script->Logs.SetLogList({});
    EXPECT_EQ(Tick(&TWatchers::LogCheckTick), QStringList({"check:0", "tray:default", "log list reloaded"}));
    // Quiet again: a tray state that is not a log event's is left alone.
    trayState = ssAlertEvent;
    EXPECT_EQ(Tick(&TWatchers::LogCheckTick), QStringList({"check:0", "log list reloaded"}));
    EXPECT_EQ(trayState, ssAlertEvent);
}

TEST_F(WatchersTest, NewLogEventsOpenTheLogWindowWhenTheSettingsSaySo)
{
    config->SetShowLogWindowOnEvent(true);
    script->Logs.SetLogList({Event(7, 1)});
    script->Logs.HasUnseen = true;
    EXPECT_EQ(Tick(&TWatchers::LogCheckTick),
              QStringList({"check:0", "tray:1:New log event(s): 1", "log window", "sound:log.wav"}));
}

TEST_F(WatchersTest, TasksInAlertAreRaisedOnceAndAFailedLoadIsReported)
{
    // Task 201 is due in 12 minutes, within the 30 minutes of lead; task 202 in two hours.
    script->TimedTasks.SetTaskList({DueTask(201, 12), DueTask(202, 120)});
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick),
              QStringList({"check:0", "tray:3:New alert(s): 1", "alerts window", "sound:alert.wav"}));
    EXPECT_TRUE(script->Calls.contains("GetTimedTasks"));
    // Announced tasks stay announced: the alerts window counts them, the watcher does not raise them again.
    VisitedAlert(state->VisitedAlertIDList, 201, true);
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick), QStringList({"check:0", "alert list reloaded"}));
    // Two hours later task 202 is in its lead time too.
    clock.AdvanceSeconds(2 * 3600 - 20 * 60);
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick),
              QStringList({"check:0", "tray:3:New alert(s): 1", "alerts window", "sound:alert.wav"}));

    // A refusal reloaded nothing, so a visible alerts window keeps its lines; it is told once while it
    // lasts, and again after a load went through.
    script->TimedTasks.Response = {5, "no rights"};
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick), QStringList({"check:0", "error:Error: no rights, Code: 5"}));
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick), QStringList({"check:0"}));
    script->TimedTasks.Response = {6, "gone"};
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick), QStringList({"check:0", "error:Error: gone, Code: 6"}));
    script->TimedTasks.Response = {0, QString()};
    VisitedAlert(state->VisitedAlertIDList, 202, true);
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick), QStringList({"check:0", "alert list reloaded"}));
    script->TimedTasks.Response = {5, "no rights"};
    EXPECT_EQ(Tick(&TWatchers::AlertCheckTick), QStringList({"check:0", "error:Error: no rights, Code: 5"}));
}

TEST_F(WatchersTest, AnUnreachableServiceEndsTheTickAfterTheCheckAndABusyTickIsSkipped)
{
    script->Logs.SetLogList({Event(1, 5)});
    script->Logs.HasUnseen = true;
    script->UserID.Response = {3, "refused"};
    const QStringList offline = Tick(&TWatchers::LogCheckTick);
    ASSERT_EQ(offline.size(), 1);
    EXPECT_NE(offline.first(), "check:0");
    EXPECT_FALSE(script->Calls.contains("GetLogs")); // nothing fetched after a failed check
    EXPECT_EQ(logs.Count(), 0);

    script->UserID.Response = {0, QString()};
    script->Calls.clear();
    seen.clear();
    watchers->PostLogCheck();
    watchers->PostLogCheck(); // its job still runs: skipped
    worker->Wait([](TSystrayCommunicator &) {});
    EXPECT_EQ(script->Calls.count("GetLogs"), 1);
    EXPECT_EQ(seen.count("check:0"), 1);
}

TEST_F(WatchersTest, EachTickTakesItsIntervalFromTheSettingsWithinTheirBounds)
{
    EXPECT_EQ(watchers->LogCheckTimer()->interval(), 10000); // the first ticks come soon after the start
    EXPECT_EQ(watchers->AlertCheckTimer()->interval(), 5000);
    config->SetLogCheckEnabled(true);
    config->SetAlertEnabled(true);
    watchers->EnableFromSettings();
    EXPECT_TRUE(watchers->LogCheckTimer()->isActive());
    config->SetLogCheckInterval(3);
    Tick(&TWatchers::LogCheckTick);
    EXPECT_EQ(watchers->LogCheckTimer()->interval(), 3 * 60 * 1000);
    // Beyond the bounds the settings window offers, the nearer bound is in force: 0 would stop the watcher.
    config->SetAlertCheckInterval(0);
    Tick(&TWatchers::AlertCheckTick);
    EXPECT_TRUE(watchers->AlertCheckTimer()->isActive());
    EXPECT_EQ(watchers->AlertCheckTimer()->interval(), 1 * 60 * 1000);
    config->SetLogCheckInterval(45);
    Tick(&TWatchers::LogCheckTick);
    EXPECT_EQ(watchers->LogCheckTimer()->interval(), 30 * 60 * 1000);
}

} // namespace
