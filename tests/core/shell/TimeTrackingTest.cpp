// Time tracking: the clock's states and the periods they leave behind, stepped with the test clock; what the
// window draws and offers in its menu; the periods on the wire (local times with their offset, the running
// one as -1 without an end) and in answers written by hand; against the fake service, refused or failing
// uploads that lose and double nothing, downloads that take over the running period and keep the queued
// ones, and the open period of a program that ended without a word, settled once at the next start.

#include "FakeServiceSuite.h"
#include "ScriptedAwaySource.h"
#include "ScriptedTransport.h"
#include "SilentServer.h"
#include "TestSupport.h"
#include "UAwayTracking.h"
#include "UConfig.h"
#include "ULocalState.h"
#include "UPaths.h"
#include "UServiceWorker.h"
#include "USoapXml.h"
#include "UTimeTracking.h"
#include "UVelkoTaskList.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

TTask Task(int id, const char *title, bool done = false, const char *delegatedBy = "")
{
    TTask task;
    task.ID = id;
    task.Title = QString::fromUtf8(title);
    task.Done = done;
    task.DelegatedBy = QString::fromUtf8(delegatedBy);
    return task;
}

// The tasks of the fake service's user anna, so that its periods name tasks of the list.
std::vector<TTask> AnnasTasks()
{
    return {Task(101, "Quarterly report"), Task(102, "Call the printer", true),
            Task(103, "Budget review", false, "Béla Kovács")};
}

void Load(TVelkoTaskList &list, const std::vector<TTask> &tasks)
{
    TTaskListFetch fetched;
    fetched.Answer.emplace();
    fetched.Answer->SetTaskList(tasks);
    ASSERT_EQ(list.Apply(fetched).Code(), 0);
}

double Seconds(const TStatusLogRecord &r)
{
    return std::round((r.EndDate - r.StartDate) * 86400.0);
}

constexpr TDateTime kSecond = 1.0 / 86400.0;

// The same period by its start, status and task (the service keeps whole seconds).
bool SameStart(const TStatusLogRecord &a, const TStatusLogRecord &b)
{
    return a.Status == b.Status && a.TaskID == b.TaskID && std::fabs(a.StartDate - b.StartDate) * 86400 < 1;
}

// Every call to it is refused at once, as when the service cannot be reached.
class RefusingPort : public LoopbackPort {
public:
    RefusingPort() : LoopbackPort(false) {}

    std::unique_ptr<TSystrayCommunicator> Client() const
    {
        return std::make_unique<TSystrayCommunicator>(
            QStringLiteral("anna"), QStringLiteral("s3cret & <pass>"),
            QStringLiteral("https://127.0.0.1:%1/app/SOAP_systray_client/").arg(Port()), QString());
    }
};

// One period of a SetStatusLogs request as it went over the wire.
struct SentLog {
    int ID = 0;
    QString StartDate;
    std::optional<QString> EndDate; // no value: nil or left out
    int Status = 0;
    int TaskID = 0;
};

QList<SentLog> SentLogs(const QByteArray &envelope)
{
    QList<SentLog> logs;
    QXmlStreamReader xml(envelope);
    std::optional<SentLog> log;
    QString field;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"StatusLogList") {
                log.emplace();
            } else if (log) {
                field = xml.name().toString();
                const bool nil =
                    xml.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                           QStringLiteral("nil")) == u"true";
                const QString text = nil ? QString() : xml.readElementText();
                if (field == u"ID")
                    log->ID = text.toInt();
                else if (field == u"StartDate")
                    log->StartDate = text;
                else if (field == u"EndDate" && !nil)
                    log->EndDate = text;
                else if (field == u"Status")
                    log->Status = text.toInt();
                else if (field == u"TaskID")
                    log->TaskID = text.toInt();
            }
        } else if (xml.isEndElement() && xml.name() == u"StatusLogList" && log) {
            logs.append(*log);
            log.reset();
        }
    }
    return logs;
}

// ---- The fixture: one user folder, settings, today's list and the time tracking over them.

class TimeTrackingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(kUserFolderName)));
        config = std::make_unique<TConfig>(state->FilePath(QStringLiteral("velkoNotifier.ini")), 0);
        Load(today, AnnasTasks());
    }

    void TearDown() override
    {
        tracking.reset();
        if (worker)
            worker->Stop();
    }

    TTimeTracking &Make()
    {
        TTimeTrackingHost host;
        host.Config = config.get();
        host.LocalState = state.get();
        host.TodayList = &today;
        host.ServiceWorker = worker.get();
        // The window's list selection.
        host.SelectedIndex = [this] { return selected; };
        host.SelectIndex = [this](int index) { selected = index; };
        host.ApplyConnectionCheck = [this](const TConnectionProbe &probe, bool show) {
            EXPECT_FALSE(show);
            checks << probe.Result;
            return probe.Result == 0;
        };
        tracking = std::make_unique<TTimeTracking>(host);
        tracking->ApplyTimeTrackingEnabled(true);
        return *tracking;
    }

    // The program starting again: the state files read anew, a new time tracking over them.
    TTimeTracking &Restart()
    {
        tracking.reset();
        state = std::make_unique<TLocalState>(home.path());
        EXPECT_TRUE(state->LoadStatusLogData());
        return Make();
    }

    void UseService(std::unique_ptr<TSystrayCommunicator> client)
    {
        worker = std::make_unique<TServiceWorker>(std::move(client));
    }

    // Until every answer, and every call an answer asked for, has been applied.
    void Drain()
    {
        for (int round = 0; round < 20; ++round) {
            worker->Wait([](TSystrayCommunicator &) {});
            if (!tracking->UploadRunning() && !tracking->DownloadRunning())
                return;
        }
        ADD_FAILURE() << "the calls did not settle";
    }

    StatusLogDataArray FileRecords() const
    {
        TLocalState again(home.path());
        EXPECT_TRUE(again.LoadStatusLogData());
        return again.StatusLogData;
    }

    std::optional<TOpenPeriod> FileOpenPeriod() const
    {
        TLocalState again(home.path());
        EXPECT_TRUE(again.LoadStatusLogData());
        return again.OpenPeriod;
    }

    void Wait(int seconds) { clock.AdvanceSeconds(seconds); }

    ScopedFormatSettings formats{HungarianFormat()};
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
    QTemporaryDir home;
    std::unique_ptr<TLocalState> state = std::make_unique<TLocalState>(home.path());
    std::unique_ptr<TConfig> config;
    TVelkoTaskList today;
    std::unique_ptr<TServiceWorker> worker;
    std::unique_ptr<TTimeTracking> tracking;
    QList<qint8> checks;
    int selected = -1;
};

// ---- The clock's states

struct StateCase {
    const char *Name;
    std::function<void(TimeTrackingTest &, TTimeTracking &)> Run;
    TTimeTrackingTimerStatus Timer;
    TTimeTrackingStatus Status;
    int Box;
    std::vector<std::tuple<int, int, int>> Periods; // closed: status, task, seconds
    int LastWorked;
    bool MorningPlanningRecorded;
    int TrayIcon;
    const char *Hint; // nullptr: not looked at
};

class TimeTrackingStates : public TimeTrackingTest, public ::testing::WithParamInterface<StateCase> {};

std::vector<StateCase> StateCases()
{
    using T = TimeTrackingTest;
    using TT = TTimeTracking;
    const int A = 101;
    return {
        {"StartWhileStoppedWorksOnTheSelectedTask",
         [](T &t, TT &tt) {
             t.selected = 0;
             tt.ModifyStatusClick(); // stopped: start in the box's status
             t.Wait(10);
         },
         ttRunning,
         tsWorking,
         1,
         {},
         A,
         false,
         1,
         "Zentrio Notifier - Working\nQuarterly report"},
        {"InterruptPickedWhileStoppedStartsWithoutTask",
         [](T &, TT &tt) { tt.StatusChange(2); },
         ttRunning,
         tsInterrupt,
         2,
         {},
         -1,
         false,
         2,
         "Zentrio Notifier - Interrupt\n"},
        {"StopWhileWorkingClosesAndForgetsTheTask",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(40);
             tt.ModifyStatusClick();
         },
         ttStopped,
         tsWorking,
         1,
         {{tsWorking, A, 40}},
         -1,
         false,
         -1,
         "Zentrio Notifier"},
        {"StopDuringInterruptResumesWorkInANewPeriod",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(60);
             tt.StatusChange(2);
             t.Wait(30);
             tt.ModifyStatusClick();
         },
         ttRunning,
         tsWorking,
         1,
         {{tsWorking, A, 60}, {tsInterrupt, A, 30}},
         -1,
         false,
         1,
         "Zentrio Notifier - Working\nQuarterly report"},
        {"SecondStopAfterTheResumeStopsForGood",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(60);
             tt.StatusChange(2);
             t.Wait(30);
             tt.ModifyStatusClick();
             t.Wait(20);
             tt.ModifyStatusClick();
         },
         ttStopped,
         tsWorking,
         1,
         {{tsWorking, A, 60}, {tsInterrupt, A, 30}, {tsWorking, A, 20}},
         -1,
         false,
         -1,
         "Zentrio Notifier"},
        {"PauseClosesWorkAndPausesTheSameTask",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(45);
             tt.PauseTimeTracking();
             t.Wait(15);
         },
         ttPaused,
         tsPause,
         3,
         {{tsWorking, A, 45}},
         A,
         false,
         3,
         "Zentrio Notifier - Pause\nQuarterly report"},
        {"StopWhilePausedResumesWork",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(45);
             tt.PauseTimeTracking();
             t.Wait(15);
             tt.ModifyStatusClick();
         },
         ttRunning,
         tsWorking,
         1,
         {{tsWorking, A, 45}, {tsPause, A, 15}},
         A,
         false,
         1,
         nullptr},
        {"ResumeSkipsATaskNoLongerInTheList",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(10);
             tt.StatusChange(2);
             t.Wait(10);
             Load(t.today, {Task(103, "Budget review")});
             tt.ModifyStatusClick();
         },
         ttStopped,
         tsInterrupt,
         2,
         {{tsWorking, A, 10}, {tsInterrupt, A, 10}},
         A,
         false,
         -1,
         nullptr},
        {"MorningPlanningOf20sRecordsNothing",
         [](T &t, TT &tt) {
             tt.StatusChange(0);
             t.Wait(20);
             tt.ModifyStatusClick();
         },
         ttStopped,
         tsMorningPlanning,
         0,
         {{tsMorningPlanning, 0, 20}},
         -1,
         false,
         -1,
         nullptr},
        {"MorningPlanningOf31sIsRecordedAndWorkPreselected",
         [](T &t, TT &tt) {
             tt.StatusChange(0);
             t.Wait(31);
             tt.ModifyStatusClick();
         },
         ttStopped,
         tsMorningPlanning,
         1,
         {{tsMorningPlanning, 0, 31}},
         -1,
         true,
         -1,
         nullptr},
        {"InterruptAfterAMinuteOfPlanningStartsWork",
         [](T &t, TT &tt) {
             tt.StatusChange(0);
             t.Wait(60);
             tt.StatusChange(2);
         },
         ttRunning,
         tsWorking,
         1,
         {{tsMorningPlanning, 0, 60}},
         0,
         true,
         1,
         nullptr},
        {"InterruptAfterShortPlanningStartsTheInterrupt",
         [](T &t, TT &tt) {
             tt.StatusChange(0);
             t.Wait(20);
             tt.StatusChange(2);
         },
         ttRunning,
         tsInterrupt,
         2,
         {{tsMorningPlanning, 0, 20}},
         -1,
         false,
         2,
         nullptr},
        {"DoneOnTheRunningTaskStopsAndForgets",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(40);
             EXPECT_TRUE(tt.TaskDoneApplied(A)); // longer than 30 s: the list is refreshed
             tt.DoneClick();
         },
         ttStopped,
         tsWorking,
         1,
         {{tsWorking, A, 40}},
         -1,
         false,
         -1,
         nullptr},
        {"DoneOnAnotherTaskStopsTheClockToo",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(40);
             EXPECT_FALSE(tt.TaskDoneApplied(103));
             EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttRunning);
             tt.DoneClick();
         },
         ttStopped,
         tsWorking,
         1,
         {{tsWorking, A, 40}},
         -1,
         false,
         -1,
         nullptr},
        {"NextTaskClosesTheInterruptAndWorksOnTheChosenTask",
         [](T &t, TT &tt) {
             tt.StatusChange(2);
             t.Wait(30);
             tt.NextTaskClick(2);
         },
         ttRunning,
         tsWorking,
         1,
         {{tsInterrupt, 0, 30}},
         103,
         false,
         1,
         "Zentrio Notifier - Working\nBudget review - [Béla Kovács]"},
        {"UntickingTimeTrackingStopsAndCloses",
         [](T &t, TT &tt) {
             tt.NextTaskClick(0);
             t.Wait(35);
             tt.ApplyTimeTrackingEnabled(false);
         },
         ttStopped,
         tsWorking,
         1,
         {{tsWorking, A, 35}},
         A,
         false,
         -1,
         nullptr},
    };
}

TEST_P(TimeTrackingStates, LeaveTheirPeriods)
{
    const StateCase &c = GetParam();
    const TDateTime before = config->LastMorningPlanning();
    TTimeTracking &tt = Make();
    c.Run(*this, tt);

    EXPECT_EQ(tt.TimeTrackingTimerStatus(), c.Timer);
    EXPECT_EQ(tt.TimeTrackingStatus(), c.Status);
    EXPECT_EQ(tt.StatusIndex(), c.Box);
    EXPECT_EQ(tt.StatusTimerEnabled(), c.Timer != ttStopped);
    std::vector<std::tuple<int, int, int>> periods;
    for (const TStatusLogRecord &r : std::as_const(state->StatusLogData)) {
        periods.emplace_back(r.Status, r.TaskID, int(Seconds(r)));
        EXPECT_FALSE(r.Uploaded); // no service: all of them wait
    }
    EXPECT_EQ(periods, c.Periods);
    EXPECT_EQ(tt.LastWorkedTaskID(), c.LastWorked);
    EXPECT_EQ(config->LastMorningPlanning() != before, c.MorningPlanningRecorded);
    if (c.MorningPlanningRecorded) {
        EXPECT_EQ(config->LastMorningPlanning(), Now());
    }
    EXPECT_EQ(tt.View().TrayIconIndex, c.TrayIcon);
    if (c.Hint) {
        EXPECT_EQ(tt.View().TrayHint, QString::fromUtf8(c.Hint));
    }
    if (c.Timer != ttStopped) {
        // The open period is the current one, never among the closed.
        EXPECT_EQ(tt.StatusLogRecord().EndDate, 0);
        EXPECT_EQ(tt.StatusLogRecord().Status, c.Status);
    }
    // The open period is on disk from its first moment, and only while it runs; so is the minute's record
    // that it still runs (no writes while the tray sits idle).
    EXPECT_EQ(tt.OpenPeriodBeatTimer->isActive(), c.Timer != ttStopped);
    const std::optional<TOpenPeriod> open = FileOpenPeriod();
    EXPECT_EQ(open.has_value(), c.Timer != ttStopped);
    if (open) {
        EXPECT_EQ(open->Record, tt.StatusLogRecord());
        EXPECT_EQ(open->LastRun, tt.StatusLogRecord().StartDate);
    }
    // What lasted more than 30 seconds, and what the service does not have yet, is on disk already, as it
    // is in memory.
    StatusLogDataArray kept;
    for (const TStatusLogRecord &r : std::as_const(state->StatusLogData))
        if (Seconds(r) > 30 || !r.Uploaded)
            kept << r;
    EXPECT_EQ(FileRecords(), kept);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeTrackingStates, ::testing::ValuesIn(StateCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(TimeTrackingTest, ElapsedTimeComesFromTheClockAndWrapsAfterADay)
{
    TTimeTracking &tt = Make();
    tt.StatusChange(0);
    Wait(5);
    tt.DisplayInfoTimerTimer();
    EXPECT_EQ(tt.View().TrayHint, "[Zentrio Notifier - Morning planning]\nTime: 0:00:05");

    tt.NextTaskClick(0);
    Wait(3723); // no tick ran: the time is read from the clock
    EXPECT_EQ(tt.View().TimeText, "1:02:03");
    tt.DisplayInfoTimerTimer();
    EXPECT_EQ(tt.View().TrayHint, "[Zentrio Notifier - Working]\nQuarterly report\nTime: 1:02:03");
    Wait(24 * 3600);
    EXPECT_EQ(tt.View().TimeText, "1:02:03");

    tt.PauseTimeTracking();
    Wait(7);
    tt.DisplayInfoTimerTimer();
    EXPECT_EQ(tt.View().TrayHint, "[Zentrio Notifier - Pause]\nQuarterly report\nTime: 0:00:07");
    tt.ModifyStatusClick();
    tt.ModifyStatusClick();
    EXPECT_EQ(tt.View().TimeText, "0:00:00");
}

TEST_F(TimeTrackingTest, ViewAndMenuFollowTheClock)
{
    TTimeTracking &tt = Make();
    TTimeTrackingView view = tt.View();
    EXPECT_EQ(view.ButtonCaption, "Start");
    EXPECT_FALSE(view.Running || view.PauseVisible || view.DoneVisible || view.TimeEnabled);
    EXPECT_EQ(view.TrayIconIndex, -1);
    EXPECT_EQ(view.TrayHint, "Zentrio Time Tracking");
    EXPECT_TRUE(view.PanelVisible);
    EXPECT_EQ(view.ListHeight, 153);
    TTimeTrackingMenu menu = tt.PopupMenuState();
    EXPECT_TRUE(menu.StatusItemsVisible && menu.StartVisible);
    EXPECT_FALSE(menu.StopVisible);
    EXPECT_FALSE(menu.DoneEnabled);      // nothing selected
    ASSERT_EQ(menu.NextTasks.size(), 2); // the done task is left out
    EXPECT_EQ(menu.NextTasks[0].ListIndex, 0);
    EXPECT_EQ(menu.NextTasks[1].ListIndex, 2);
    EXPECT_EQ(menu.NextTasks[1].Caption, "Budget review - [Béla Kovács]");

    tt.NextTaskClick(0);
    view = tt.View();
    EXPECT_EQ(view.ButtonCaption, "Stop");
    EXPECT_TRUE(view.PauseVisible && view.DoneVisible && view.TimeEnabled);
    EXPECT_EQ(tt.TaskMark(101), TTaskMark::Working);
    EXPECT_EQ(tt.TaskMark(103), TTaskMark::None);
    menu = tt.PopupMenuState();
    EXPECT_TRUE(menu.StopVisible);
    EXPECT_FALSE(menu.StartVisible);
    EXPECT_TRUE(menu.DoneEnabled);
    EXPECT_FALSE(menu.StatusItemEnabled[1]); // the running status
    EXPECT_TRUE(menu.StatusItemEnabled[0] && menu.StatusItemEnabled[2] && menu.StatusItemEnabled[3]);

    tt.PauseTimeTracking();
    view = tt.View();
    EXPECT_EQ(view.ButtonCaption, "Stop");
    EXPECT_FALSE(view.PauseVisible || view.DoneVisible);
    EXPECT_EQ(view.TimeText, "0:00:00");
    EXPECT_EQ(tt.TaskMark(101), TTaskMark::Paused);
    menu = tt.PopupMenuState();
    EXPECT_FALSE(menu.StartVisible || menu.StopVisible);

    tt.ApplyTimeTrackingEnabled(false);
    view = tt.View();
    EXPECT_FALSE(view.PanelVisible || view.Running);
    EXPECT_EQ(view.ListHeight, 211);
    EXPECT_FALSE(tt.PopupMenuState().StatusItemsVisible);
}

// ---- The wire: the codec and the reader under the state machine

// Local clock values go out with the local offset of their own date (summer and winter differ).
TEST_F(TimeTrackingTest, UploadsCarryLocalTimesWithTheirOffsetAndTheRunningPeriodWithoutEnd)
{
    ScopedLocalTimeZone budapest("Europe/Budapest");
    struct Case {
        QDate Day;
        const char *Offset;
    };
    for (const Case &c : {Case{QDate(2024, 1, 15), "+01:00"}, Case{QDate(2024, 7, 1), "+02:00"}}) {
        SCOPED_TRACE(c.Offset);
        clock.Set(QDateTime(c.Day, QTime(10, 0)));
        auto rio = std::make_shared<TScriptedTransport>();
        rio->Answer("GetUserID", "<UserID>17</UserID>");
        rio->Answer("SetStatusLogs", "");
        UseService(std::make_unique<TSystrayCommunicator>(GetVelkoSystrayService(false, "x", rio), rio,
                                                          "anna", "pw", QString()));
        state->StatusLogData.clear();
        state->OpenPeriod.reset(); // nothing left running by the case before
        TTimeTracking &tt = Make();
        tt.NextTaskClick(0);
        Drain();
        Wait(90);
        tt.StatusChange(2);
        Drain();

        const QString day = c.Day.toString(Qt::ISODate);
        const QString offset = QString::fromLatin1(c.Offset);
        const QList<QByteArray> posted = rio->Posted("SetStatusLogs");
        // The start sends the running period; the change sends the closed one, then the new running one
        // (one upload at a time, so the second waits for the first's answer).
        ASSERT_EQ(posted.size(), 3);
        const QList<SentLog> start = SentLogs(posted[0]);
        ASSERT_EQ(start.size(), 1);
        EXPECT_EQ(start[0].ID, -1);
        EXPECT_EQ(start[0].StartDate, day + "T10:00:00" + offset);
        EXPECT_FALSE(start[0].EndDate.has_value());
        EXPECT_TRUE(posted[0].contains("nil=\"true\"")) << posted[0].constData();
        const QList<SentLog> closed = SentLogs(posted[1]);
        ASSERT_EQ(closed.size(), 1);
        EXPECT_EQ(closed[0].ID, 0);
        EXPECT_EQ(closed[0].StartDate, day + "T10:00:00" + offset);
        EXPECT_EQ(closed[0].EndDate.value_or("none"), day + "T10:01:30" + offset);
        EXPECT_EQ(closed[0].Status, tsWorking);
        EXPECT_EQ(closed[0].TaskID, 101);
        const QList<SentLog> next = SentLogs(posted[2]);
        ASSERT_EQ(next.size(), 1);
        EXPECT_EQ(next[0].ID, -1);
        EXPECT_EQ(next[0].Status, tsInterrupt);
        EXPECT_EQ(next[0].StartDate, day + "T10:01:30" + offset);
        EXPECT_FALSE(next[0].EndDate.has_value());
        ASSERT_EQ(state->StatusLogData.size(), 1);
        EXPECT_TRUE(state->StatusLogData[0].Uploaded);
        EXPECT_TRUE(tt.StatusLogRecord().Uploaded);
        tracking.reset();
        worker->Stop();
        worker.reset();
    }
}

// An open period's end may come as nil, left out, empty or a year-0 stand-in; each is the running period,
// taken over with its start read in the service's offset and turned into local time.
TEST_F(TimeTrackingTest, DownloadTakesOverAnOpenPeriodWhateverFormItsEndTakes)
{
    ScopedLocalTimeZone budapest("Europe/Budapest");
    clock.Set(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    const char *const ends[] = {
        "<EndDate xsi:nil='true' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'/>", "",
        "<EndDate>0000-00-00T00:00:00</EndDate>", "<EndDate></EndDate>"};
    for (const char *end : ends) {
        SCOPED_TRACE(end);
        auto rio = std::make_shared<TScriptedTransport>();
        rio->Answer(
            "GetStatusLogs",
            QByteArray("<StatusLogList xmlns=''><ID>501</ID><StartDate>2024-07-01T06:00:00Z</StartDate>"
                       "<EndDate>2024-07-01T06:30:00Z</EndDate><Status>1</Status><TaskID>0</TaskID>"
                       "<Description></Description><TaskTitle></TaskTitle></StatusLogList>"
                       "<StatusLogList xmlns=''><ID>77</ID><StartDate>2024-07-01T07:40:00Z</StartDate>") +
                end +
                "<Status>2</Status><TaskID>103</TaskID><Description></Description>"
                "<TaskTitle>Budget review</TaskTitle></StatusLogList>");
        UseService(std::make_unique<TSystrayCommunicator>(GetVelkoSystrayService(false, "x", rio), rio,
                                                          "anna", "pw", QString()));
        state->StatusLogData.clear();
        TTimeTracking &tt = Make();
        tt.DownloadStatusLogs(false);
        Drain();

        EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttRunning);
        EXPECT_EQ(tt.TimeTrackingStatus(), tsWorking);
        EXPECT_EQ(tt.FocusedTaskData().TaskID, 103);
        EXPECT_EQ(tt.StatusLogRecord().ID, 77);
        EXPECT_EQ(tt.StatusLogRecord().StartDate, EncodeDateTime(QDate(2024, 7, 1), QTime(9, 40)));
        EXPECT_TRUE(tt.StatusLogRecord().Uploaded);
        EXPECT_EQ(tt.View().TimeText, "0:20:00");
        ASSERT_EQ(state->StatusLogData.size(), 1);
        EXPECT_EQ(state->StatusLogData[0].ID, 501);
        EXPECT_EQ(state->StatusLogData[0].StartDate, EncodeDateTime(QDate(2024, 7, 1), QTime(8, 0)));
        EXPECT_EQ(state->StatusLogData[0].EndDate, EncodeDateTime(QDate(2024, 7, 1), QTime(8, 30)));
        EXPECT_EQ(config->LastStatusLogDownload(), Now());
        EXPECT_TRUE(rio->Posted("SetStatusLogs").isEmpty()); // taken over, not sent back
        tracking.reset();
        worker->Stop();
        worker.reset();
    }
}

// A period whose date cannot be read costs only itself: the running period beside it is still taken over and
// the closed one kept, and the download passes on which one was left out, once per answer.
TEST_F(TimeTrackingTest, DownloadKeepsWhatItCanReadAndPassesOnWhatItLeftOut)
{
    ScopedLocalTimeZone budapest("Europe/Budapest");
    clock.Set(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    auto rio = std::make_shared<TScriptedTransport>();
    rio->Answer("GetStatusLogs",
                "<StatusLogList xmlns=''><ID>501</ID><StartDate>2024-07-01T06:00:00Z</StartDate>"
                "<EndDate>2024-07-01T06:30:00Z</EndDate><Status>1</Status><TaskID>0</TaskID></StatusLogList>"
                "<StatusLogList xmlns=''><ID>502</ID><StartDate>yesterday</StartDate>"
                "<EndDate>2024-07-01T07:00:00Z</EndDate><Status>3</Status><TaskID>0</TaskID></StatusLogList>"
                "<StatusLogList xmlns=''><ID>77</ID><StartDate>2024-07-01T07:40:00Z</StartDate>"
                "<EndDate></EndDate><Status>2</Status><TaskID>103</TaskID></StatusLogList>");
    UseService(std::make_unique<TSystrayCommunicator>(GetVelkoSystrayService(false, "x", rio), rio, "anna",
                                                      "pw", QString()));
    state->StatusLogData.clear();
    TTimeTracking &tt = Make();
    QList<QStringList> told;
    QObject::connect(&tt, &TTimeTracking::UnreadablePeriodsLeftOut,
                     [&told](const QStringList &periods) { told.append(periods); });
    bool downloaded = false;
    QObject::connect(&tt, &TTimeTracking::DownloadFinished, [&downloaded](bool ok) { downloaded = ok; });
    tt.DownloadStatusLogs(false);
    Drain();

    EXPECT_TRUE(downloaded);
    EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttRunning);
    EXPECT_EQ(tt.FocusedTaskData().TaskID, 103);
    EXPECT_EQ(tt.StatusLogRecord().ID, 77);
    EXPECT_EQ(tt.StatusLogRecord().StartDate, EncodeDateTime(QDate(2024, 7, 1), QTime(9, 40)));
    ASSERT_EQ(state->StatusLogData.size(), 1);
    EXPECT_EQ(state->StatusLogData[0].ID, 501);
    EXPECT_EQ(told, QList<QStringList>({{"ID 502: StartDate \"yesterday\""}}));
}

// After a crash the service may still show as running a period that was closed here and never sent: it is
// not continued (its time would count twice); the closed period goes out after that first download.
TEST_F(TimeTrackingTest, APeriodClosedHereIsNotContinuedFromTheService)
{
    clock.Set(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    const TStatusLogRecord closed{0,
                                  EncodeDateTime(QDate(2024, 7, 1), QTime(9, 0)),
                                  EncodeDateTime(QDate(2024, 7, 1), QTime(9, 40)),
                                  tsWorking,
                                  101,
                                  "Quarterly report",
                                  "Quarterly report",
                                  0};
    state->StatusLogData = {closed};
    auto rio = std::make_shared<TScriptedTransport>();
    rio->Answer("GetUserID", "<UserID>17</UserID>");
    rio->Answer("SetStatusLogs", "");
    rio->Answer("GetStatusLogs", "<StatusLogList xmlns=''><ID>-1</ID><StartDate>" +
                                     FormatXsdDateTime(ToQDateTime(closed.StartDate)).toUtf8() +
                                     "</StartDate><Status>2</Status><TaskID>101</TaskID><Description/>"
                                     "<TaskTitle/></StatusLogList>");
    UseService(std::make_unique<TSystrayCommunicator>(GetVelkoSystrayService(false, "x", rio), rio, "anna",
                                                      "pw", QString()));
    TTimeTracking &tt = Make();
    tt.DownloadStatusLogs(true);
    Drain();

    EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttStopped);
    const QList<QByteArray> posted = rio->Posted("SetStatusLogs");
    ASSERT_EQ(posted.size(), 1);
    const QList<SentLog> sent = SentLogs(posted[0]);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].ID, 0);
    EXPECT_TRUE(sent[0].EndDate.has_value());
    ASSERT_EQ(state->StatusLogData.size(), 1);
    EXPECT_TRUE(state->StatusLogData[0].Uploaded);
}

// An open period of a task not in the list starts nothing; while stopped its start and id are taken into the
// current record, but a running period of another task keeps its own start (the service's view is older).
TEST_F(TimeTrackingTest, AnOpenPeriodOfAnUnknownTaskNeverMovesARunningPeriod)
{
    clock.Set(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    auto rio = std::make_shared<TScriptedTransport>();
    rio->Answer("GetUserID", "<UserID>17</UserID>");
    rio->Answer("SetStatusLogs", "");
    rio->Answer("GetStatusLogs", "<StatusLogList xmlns=''><ID>-1</ID><StartDate>" +
                                     FormatXsdDateTime(QDateTime(QDate(2024, 7, 1), QTime(9, 0))).toUtf8() +
                                     "</StartDate><Status>2</Status><TaskID>999</TaskID><Description/>"
                                     "<TaskTitle/></StatusLogList>");
    UseService(std::make_unique<TSystrayCommunicator>(GetVelkoSystrayService(false, "x", rio), rio, "anna",
                                                      "pw", QString()));
    TTimeTracking &tt = Make();
    tt.NextTaskClick(0);
    Drain();
    Wait(60);
    tt.DownloadStatusLogs(false);
    Drain();
    EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttRunning);
    EXPECT_EQ(tt.FocusedTaskData().TaskID, 101);
    EXPECT_EQ(tt.StatusLogRecord().StartDate, EncodeDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    EXPECT_EQ(tt.View().TimeText, "0:01:00");

    tt.ModifyStatusClick();
    tt.DownloadStatusLogs(false);
    Drain();
    EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttStopped);
    EXPECT_EQ(tt.StatusLogRecord().StartDate, EncodeDateTime(QDate(2024, 7, 1), QTime(9, 0)));
    EXPECT_EQ(tt.StatusLogRecord().ID, -1);
}

// ---- Away from the desk while the clock runs

class AwayTrackingTest : public TimeTrackingTest {
public:
    // The clock with the question at 10 minutes over two sources (an idle time and a lock).
    TAwayTracking &MakeAway(bool enabled = true)
    {
        config->SetAwayQuestionEnabled(enabled);
        config->SetAwayQuestionMinutes(10);
        away = std::make_unique<TAwayTracking>(tracking ? *tracking : Make(), *config);
        auto idleSource = std::make_unique<ScriptedAwaySource>();
        auto lockSource = std::make_unique<ScriptedAwaySource>();
        idle = idleSource.get();
        lock = lockSource.get();
        away->AddSource(std::move(idleSource));
        away->AddSource(std::move(lockSource));
        QObject::connect(away.get(), &TAwayTracking::QuestionAsked,
                         [this](const TAwayQuestion &q) { asked << q.Text(); });
        QObject::connect(away.get(), &TAwayTracking::QuestionWithdrawn, [this] { ++withdrawn; });
        away->ApplySetting();
        return *away;
    }

    void TearDown() override
    {
        away.reset();
        TimeTrackingTest::TearDown();
    }

    // Closed periods as status, task, start "H:mm" and seconds.
    std::vector<std::tuple<int, int, QString, int>> Periods() const
    {
        std::vector<std::tuple<int, int, QString, int>> periods;
        for (const TStatusLogRecord &r : std::as_const(state->StatusLogData))
            periods.emplace_back(r.Status, r.TaskID, TimeOf(r.StartDate).toString(QStringLiteral("H:mm")),
                                 int(Seconds(r)));
        return periods;
    }

    // Working (or another status) from 9:00, away from 9:05 (told at 9:15) to 9:52, the answer at 9:54.
    void AwayFrom905To952(int statusIndex)
    {
        tracking->StatusChange(statusIndex);
        Wait(15 * 60);
        idle->Leave("9:05");
        Wait(37 * 60);
        idle->Return();
        Wait(2 * 60);
    }

    std::unique_ptr<TAwayTracking> away;
    ScriptedAwaySource *idle = nullptr;
    ScriptedAwaySource *lock = nullptr;
    QStringList asked;
    int withdrawn = 0;
};

struct AwayAnswerCase {
    const char *Name;
    int StatusIndex;
    TAwayAnswer Answer;
    std::vector<std::tuple<int, int, QString, int>> Periods; // closed: status, task, start, seconds
    TTimeTrackingTimerStatus Timer;
    TTimeTrackingStatus Running; // the status running afterwards
    const char *RunningSince;    // "H:mm"
};

class AwayAnswers : public AwayTrackingTest, public ::testing::WithParamInterface<AwayAnswerCase> {};

std::vector<AwayAnswerCase> AwayAnswerCases()
{
    const int A = 101;
    const int away = 47 * 60;
    return {
        {"KeepChangesNothing", 1, TAwayAnswer::Keep, {}, ttRunning, tsWorking, "9:00"},
        {"PauseClosesWorkWhenLeftAndResumesTheTaskOnReturn",
         1,
         TAwayAnswer::BookAsPause,
         {{tsWorking, A, "9:00", 300}, {tsPause, A, "9:05", away}},
         ttRunning,
         tsWorking,
         "9:52"},
        {"StopEndsWorkWhenLeft",
         1,
         TAwayAnswer::StopWhenLeft,
         {{tsWorking, A, "9:00", 300}},
         ttStopped,
         tsWorking,
         nullptr},
        {"PauseDuringAnInterruptGoesBackToTheInterrupt",
         2,
         TAwayAnswer::BookAsPause,
         {{tsInterrupt, A, "9:00", 300}, {tsPause, A, "9:05", away}},
         ttRunning,
         tsInterrupt,
         "9:52"},
        {"StopEndsAnInterruptWithoutResumingWork",
         2,
         TAwayAnswer::StopWhenLeft,
         {{tsInterrupt, A, "9:00", 300}},
         ttStopped,
         tsInterrupt,
         nullptr},
        {"PauseDuringPlanningGoesBackToPlanning",
         0,
         TAwayAnswer::BookAsPause,
         {{tsMorningPlanning, A, "9:00", 300}, {tsPause, A, "9:05", away}},
         ttRunning,
         tsMorningPlanning,
         "9:52"},
    };
}

// Each answer leaves the periods the user's own steps at 9:05 and 9:52 leave, on disk as in memory.
TEST_P(AwayAnswers, LeaveThePeriodsOfTheStepsByHand)
{
    const AwayAnswerCase &c = GetParam();
    selected = 0;
    Make();
    TAwayTracking &at = MakeAway();
    AwayFrom905To952(c.StatusIndex);
    ASSERT_EQ(asked, QStringList{QStringLiteral("You were away from 9:05 to 9:52 (47 minutes)")});

    EXPECT_TRUE(at.Answer(c.Answer));
    EXPECT_FALSE(at.Question());
    EXPECT_EQ(withdrawn, 0);
    EXPECT_EQ(Periods(), c.Periods);
    EXPECT_EQ(tracking->TimeTrackingTimerStatus(), c.Timer);
    EXPECT_EQ(tracking->TimeTrackingStatus(), c.Running);
    if (c.RunningSince) {
        EXPECT_EQ(TimeOf(tracking->StatusLogRecord().StartDate).toString(QStringLiteral("H:mm")),
                  QString::fromLatin1(c.RunningSince));
        EXPECT_EQ(tracking->StatusLogRecord().TaskID, 101);
    }
    EXPECT_EQ(FileRecords(), state->StatusLogData);
    const std::optional<TOpenPeriod> open = FileOpenPeriod();
    ASSERT_EQ(open.has_value(), c.Timer != ttStopped);
    if (open) {
        EXPECT_EQ(open->Record, tracking->StatusLogRecord());
    }
    EXPECT_FALSE(at.Answer(TAwayAnswer::StopWhenLeft)) << "a question is answered once";
    EXPECT_EQ(Periods(), c.Periods);
}

INSTANTIATE_TEST_SUITE_P(Table, AwayAnswers, ::testing::ValuesIn(AwayAnswerCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// Whether a return asks: long enough away, a status other than Pause running through it, the setting on; a
// locked screen counts from the moment it locked, and two sources make one absence.
TEST_F(AwayTrackingTest, AReturnAsksOnlyAfterLongEnoughAwayFromARunningPeriod)
{
    struct Case {
        const char *Name;
        bool Enabled;
        std::function<void(AwayTrackingTest &)> Run;
        QStringList Asked;
    };
    using T = AwayTrackingTest;
    const Case cases[] = {
        {"ten minutes away asks",
         true,
         [](T &t) {
             t.tracking->StatusChange(1);
             t.Wait(60);
             t.idle->Leave("9:01");
             t.Wait(600);
             t.idle->Return();
         },
         {QStringLiteral("You were away from 9:01 to 9:11 (10 minutes)")}},
        {"nine minutes away does not",
         true,
         [](T &t) {
             t.tracking->StatusChange(1);
             t.idle->Leave("9:00");
             t.Wait(540);
             t.idle->Return();
         },
         {}},
        {"a pause running does not",
         true,
         [](T &t) {
             t.tracking->StatusChange(1);
             t.tracking->PauseTimeTracking();
             t.idle->Leave("9:00");
             t.Wait(3600);
             t.idle->Return();
         },
         {}},
        {"a stopped clock does not",
         true,
         [](T &t) {
             t.idle->Leave("9:00");
             t.Wait(3600);
             t.idle->Return();
         },
         {}},
        {"a period started while away does not",
         true,
         [](T &t) {
             t.idle->Leave("9:00");
             t.Wait(60);
             t.tracking->StatusChange(2);
             t.Wait(3600);
             t.idle->Return();
         },
         {}},
        {"the setting off does not",
         false,
         [](T &t) {
             t.tracking->StatusChange(1);
             t.idle->Leave("9:00");
             t.Wait(3600);
             t.idle->Return();
         },
         {}},
        {"a lock counts from the moment it locked",
         true,
         [](T &t) {
             t.tracking->StatusChange(1);
             t.Wait(120);
             t.lock->Leave("9:02");
             t.Wait(300);
             t.idle->Leave("9:03"); // the idle time saw the last input a minute after the lock
             t.Wait(360);
             t.idle->Return();
             t.lock->Return();
         },
         {QStringLiteral("You were away from 9:02 to 9:13 (11 minutes)")}},
        {"a return seen by one source while the other still sees away is no return yet",
         true,
         [](T &t) {
             t.tracking->StatusChange(1);
             t.idle->Leave("9:00");
             t.lock->Leave("9:05");
             t.Wait(300);
             t.lock->Return();
             t.Wait(600);
             EXPECT_TRUE(t.asked.isEmpty());
             t.idle->Return();
         },
         {QStringLiteral("You were away from 9:00 to 9:15 (15 minutes)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        clock.Set(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        state->StatusLogData.clear();
        away.reset();
        tracking.reset();
        asked.clear();
        selected = 0;
        Make();
        MakeAway(c.Enabled);
        EXPECT_EQ(idle->Opened, c.Enabled ? 1 : 0);
        c.Run(*this);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(away->Question().has_value(), !c.Asked.isEmpty());
    }
}

// The setting opens the sources once and closes them when switched off; a source that cannot tell stays
// closed and the feature says it has none.
TEST_F(AwayTrackingTest, TheSettingOpensAndClosesTheSources)
{
    Make();
    TAwayTracking &at = MakeAway(false);
    EXPECT_FALSE(at.Available());
    config->SetAwayQuestionEnabled(true);
    lock->Answers = false;
    at.ApplySetting();
    at.ApplySetting();
    EXPECT_EQ(idle->Opened, 1);
    EXPECT_EQ(lock->Opened, 1);
    EXPECT_TRUE(at.Available());
    config->SetAwayQuestionEnabled(false);
    at.ApplySetting();
    EXPECT_EQ(idle->Closed, 1);
    EXPECT_EQ(lock->Closed, 0);
    EXPECT_FALSE(at.Available());
}

// Away over midnight: the pause spans it; a question left unanswered lapses when the day of the return ends,
// and so does one whose period the user stopped meanwhile.
TEST_F(AwayTrackingTest, AcrossMidnightAndUnanswered)
{
    clock.Set(QDateTime(QDate(2024, 3, 5), QTime(23, 30)));
    selected = 0;
    Make();
    TAwayTracking &at = MakeAway();
    tracking->StatusChange(1);
    Wait(10 * 60);
    const TDateTime left = Now();
    idle->Away(left);
    Wait(45 * 60);
    idle->Return();
    ASSERT_EQ(asked, QStringList{QStringLiteral("You were away from 23:40 to 0:25 (45 minutes)")});
    ASSERT_TRUE(at.Answer(TAwayAnswer::BookAsPause));
    EXPECT_EQ(Periods(), (std::vector<std::tuple<int, int, QString, int>>{{tsWorking, 101, "23:30", 600},
                                                                          {tsPause, 101, "23:40", 2700}}));
    EXPECT_EQ(DateOf(tracking->StatusLogRecord().StartDate), QDate(2024, 3, 6));

    // Unanswered until the next day: kept as it was.
    Wait(20 * 60);
    idle->Leave("0:45");
    Wait(30 * 60);
    idle->Return();
    ASSERT_EQ(asked.size(), 2);
    const StatusLogDataArray before = state->StatusLogData;
    const TStatusLogRecord running = tracking->StatusLogRecord();
    clock.Set(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_FALSE(at.Answer(TAwayAnswer::BookAsPause));
    EXPECT_EQ(withdrawn, 1);
    EXPECT_EQ(state->StatusLogData, before);
    EXPECT_EQ(tracking->StatusLogRecord(), running);

    // Stopped by hand while asked: the question goes away unanswered.
    clock.Set(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
    idle->Leave("8:00");
    idle->Return();
    ASSERT_EQ(asked.size(), 3);
    tracking->ModifyStatusClick();
    EXPECT_EQ(withdrawn, 2);
    EXPECT_FALSE(at.Question());
}

// A crash while the question is open loses nothing: the period runs on in the file as it was (kept); a crash
// just after an answer finds the answer's periods there.
TEST_F(AwayTrackingTest, ACrashKeepsThePeriodsAsTheyWereOrAsAnswered)
{
    selected = 0;
    Make();
    MakeAway();
    AwayFrom905To952(1);
    ASSERT_EQ(asked.size(), 1);
    tracking->OpenPeriodBeatTimerTimer();
    const TStatusLogRecord running = tracking->StatusLogRecord();
    away.reset();
    TTimeTracking &second = Restart(); // the kill: nothing more was written
    const std::optional<TOpenPeriod> open = FileOpenPeriod();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->Record, running);
    EXPECT_EQ(TimeOf(open->LastRun).toString(QStringLiteral("H:mm")), "9:54");
    EXPECT_TRUE(state->StatusLogData.isEmpty());
    EXPECT_EQ(second.TimeTrackingTimerStatus(), ttStopped);

    // The same again, answered before the kill.
    state->StatusLogData.clear();
    state->OpenPeriod.reset();
    state->SaveStatusLogData();
    tracking.reset();
    clock.Set(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    Make();
    TAwayTracking &at = MakeAway();
    AwayFrom905To952(1);
    ASSERT_TRUE(at.Answer(TAwayAnswer::BookAsPause));
    const StatusLogDataArray answered = state->StatusLogData;
    const TStatusLogRecord resumed = tracking->StatusLogRecord();
    away.reset();
    Restart();
    EXPECT_EQ(state->StatusLogData, answered);
    ASSERT_TRUE(state->OpenPeriod);
    EXPECT_EQ(state->OpenPeriod->Record, resumed);
}

// ---- Against the fake service (tests/data/fake/basic.json: anna, with a period running for 20 minutes)

#ifdef ZN_FAKE_SERVICE

class TimeTrackingServiceTest : public FakeServiceSuite<TimeTrackingTest> {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FakeServiceSuite::SetUp());
        // The service's periods are placed around its own clock; ours starts there.
        const QDateTime now = QDateTime::currentDateTime();
        clock.Set(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
        UseService(Client());
    }

    static std::unique_ptr<TSystrayCommunicator> Client()
    {
        return std::make_unique<TSystrayCommunicator>(
            QStringLiteral("anna"), QStringLiteral("s3cret & <pass>"), fake->ServiceUrl(), QString());
    }

    void Control(const char *path, const QJsonObject &body = {})
    {
        ASSERT_TRUE(fake->Control(QString::fromLatin1(path), body).value("ok").toBool()) << path;
    }

    // How many closed periods the service holds with the times, status and task of record.
    static int OnService(const TStatusLogRecord &record)
    {
        const GetStatusLogsResponse answer = Client()->GetStatusLogs(QDate(2000, 1, 1));
        int count = 0;
        for (const TStatusLog &log : answer.StatusLogList)
            if (log.EndDate && log.Status == record.Status && log.TaskID == record.TaskID &&
                std::fabs(FromQDateTime(log.StartDate) - record.StartDate) * 86400 < 1 &&
                std::fabs(FromQDateTime(*log.EndDate) - record.EndDate) * 86400 < 1)
                ++count;
        return count;
    }

    // How many periods the service holds, closed or running, with the start, status and task of record.
    static int Copies(const TStatusLogRecord &record)
    {
        const GetStatusLogsResponse answer = Client()->GetStatusLogs(QDate(2000, 1, 1));
        int count = 0;
        for (const TStatusLog &log : answer.StatusLogList)
            count += log.Status == record.Status && log.TaskID == record.TaskID &&
                     std::fabs(FromQDateTime(log.StartDate) - record.StartDate) * 86400 < 1;
        return count;
    }

    // Another computer closes the period on the service.
    static void CloseElsewhere(const TStatusLogRecord &record, TDateTime end)
    {
        TStatusLog log;
        log.StartDate = ToQDateTime(record.StartDate);
        log.EndDate = ToQDateTime(end);
        log.Status = record.Status;
        log.TaskID = record.TaskID;
        ASSERT_EQ(Client()->SetStatusLogs({log}).Response.Code, 0);
    }

    // The program ends without a word (kill -9, power loss): nothing more is written.
    void Kill()
    {
        tracking.reset();
        worker->Stop();
        worker.reset();
    }

    // Working on the first task, an interrupt and a morning planning, then stop: three closed periods.
    void ThreePeriods(TTimeTracking &tt)
    {
        selected = 0;
        tt.StatusChange(1);
        Wait(40);
        tt.StatusChange(2);
        Wait(50);
        tt.StatusChange(0);
        Wait(35);
        tt.ModifyStatusClick();
    }
};

// However an upload fails, its periods stay queued (in memory and on disk) and the retry is armed; the upload
// that succeeds then brings each of them to the service exactly once.
TEST_F(TimeTrackingServiceTest, FailedUploadsKeepThePeriodsUntilOneSucceedsAndSendEachOnce)
{
    struct Case {
        const char *Name;
        const char *Control;
        QJsonObject Body;
        qint8 Probe;
    };
    const Case cases[] = {
        {"refused", "response-code", {{"operation", "SetStatusLogs"}, {"code", 5}, {"text", "busy"}}, 0},
        {"fault", "fault", {{"operation", "SetStatusLogs"}, {"faultString", "broken"}}, 0},
        {"no answer", "drop", {{"operation", "SetStatusLogs"}}, 0},
        {"not reached", "refuse-login", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Control("reset");
        Control(c.Control, c.Body);
        state->StatusLogData.clear();
        checks.clear();
        TTimeTracking &tt = Make();
        ThreePeriods(tt);
        Drain();

        ASSERT_EQ(state->StatusLogData.size(), 3);
        for (const TStatusLogRecord &r : std::as_const(state->StatusLogData))
            EXPECT_FALSE(r.Uploaded);
        EXPECT_EQ(FileRecords(), state->StatusLogData);
        EXPECT_TRUE(tt.UploadStatusLogTimer->isActive());
        EXPECT_EQ(tt.UploadStatusLogTimer->interval(), 30 * 60 * 1000);
        ASSERT_FALSE(checks.isEmpty());
        EXPECT_EQ(checks.last(), c.Probe);

        Control("reset");
        tt.UploadStatusLogTimerTimer();
        Drain();
        EXPECT_FALSE(tt.UploadStatusLogTimer->isActive());
        for (const TStatusLogRecord &r : std::as_const(state->StatusLogData)) {
            EXPECT_TRUE(r.Uploaded);
            EXPECT_EQ(OnService(r), 1);
        }
        EXPECT_EQ(FileRecords(), state->StatusLogData);
        tt.UploadStatusLogs(); // nothing left to send: nothing is sent twice
        Drain();
        for (const TStatusLogRecord &r : std::as_const(state->StatusLogData))
            EXPECT_EQ(OnService(r), 1);
        tracking.reset();
    }
}

// An upload marks what it carried and nothing else: a period closed while it was under way goes with the
// next.
TEST_F(TimeTrackingServiceTest, APeriodClosedDuringAnUploadGoesWithTheNext)
{
    TTimeTracking &tt = Make();
    selected = 0;
    tt.StatusChange(1);
    Drain();
    Wait(40);
    tt.StatusChange(0); // the work period is closed and its upload posted
    Wait(40);
    tt.ModifyStatusClick(); // the planning is closed before that upload is answered
    Drain();

    ASSERT_EQ(state->StatusLogData.size(), 2);
    for (const TStatusLogRecord &r : std::as_const(state->StatusLogData)) {
        EXPECT_TRUE(r.Uploaded);
        EXPECT_EQ(OnService(r), 1);
    }
}

// A download keeps the periods the service has not taken yet, and once it has them lists each once.
TEST_F(TimeTrackingServiceTest, DownloadKeepsQueuedPeriodsWithoutDoublingThem)
{
    Control("response-code", {{"operation", "SetStatusLogs"}, {"code", 5}, {"text", "busy"}});
    TTimeTracking &tt = Make();
    selected = 2;
    tt.StatusChange(1);
    Wait(40);
    tt.ModifyStatusClick();
    Drain();
    ASSERT_EQ(state->StatusLogData.size(), 1);
    const TStatusLogRecord queued = state->StatusLogData[0];
    ASSERT_FALSE(queued.Uploaded);

    const auto copies = [this](const TStatusLogRecord &r) {
        int n = 0;
        for (const TStatusLogRecord &e : std::as_const(state->StatusLogData))
            n += e.Status == r.Status && e.TaskID == r.TaskID &&
                 std::fabs(e.StartDate - r.StartDate) * 86400 < 1;
        return n;
    };
    tt.DownloadStatusLogs(true);
    Drain();
    EXPECT_EQ(state->StatusLogData.size(), 3); // the service's two and the queued one
    EXPECT_EQ(copies(queued), 1);
    EXPECT_EQ(FileRecords(), state->StatusLogData);
    EXPECT_TRUE(tt.UploadStatusLogTimer->isActive());

    Control("reset");
    tt.UploadStatusLogTimerTimer();
    tt.DownloadStatusLogs(false);
    Drain();
    EXPECT_EQ(OnService(queued), 1);
    EXPECT_EQ(copies(queued), 1);
    for (const TStatusLogRecord &e : std::as_const(state->StatusLogData))
        EXPECT_TRUE(e.Uploaded);
}

// The service's running period is continued here with the service's start.
TEST_F(TimeTrackingServiceTest, DownloadTakesOverTheServicesRunningPeriod)
{
    TTimeTracking &tt = Make();
    tt.DownloadStatusLogs(true);
    Drain();
    EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttRunning);
    EXPECT_EQ(tt.TimeTrackingStatus(), tsWorking);
    EXPECT_EQ(tt.FocusedTaskData().TaskID, 101);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(tt.StatusLogRecord().ID, -1);
    EXPECT_TRUE(tt.StatusLogRecord().Uploaded);
    EXPECT_NEAR((Now() - tt.StatusLogRecord().StartDate) * 1440, 20, 0.2); // minutes
    EXPECT_NEAR(tt.TimeTrackingTime() * 1440, 20, 0.2);
    EXPECT_EQ(state->StatusLogData.size(), 2); // the service's closed periods
}

// A program that starts again continues the period it left running, from the start the service has.
TEST_F(TimeTrackingServiceTest, RestartContinuesTheRunningPeriod)
{
    TTimeTracking &first = Make();
    selected = 2;
    first.StatusChange(1);
    Drain();
    const TDateTime started = first.StatusLogRecord().StartDate;
    Wait(100);

    selected = -1;
    TTimeTracking &second = Restart();
    second.DownloadStatusLogs(false);
    Drain();
    EXPECT_EQ(second.TimeTrackingTimerStatus(), ttRunning);
    EXPECT_EQ(second.TimeTrackingStatus(), tsWorking);
    EXPECT_EQ(second.FocusedTaskData().TaskID, 103);
    EXPECT_EQ(selected, 2);
    EXPECT_NEAR((second.StatusLogRecord().StartDate - started) * 86400, 0, 1);
    EXPECT_EQ(second.View().TimeText, "0:01:40");
}

// A period closed before the program ended (or crashed) while the service refused it reaches the service
// after the restart, once.
TEST_F(TimeTrackingServiceTest, AQueuedPeriodGoesOutAfterARestart)
{
    Control("response-code", {{"operation", "SetStatusLogs"}, {"code", 5}, {"text", "busy"}});
    TTimeTracking &first = Make();
    selected = 0;
    first.StatusChange(1);
    Wait(50);
    first.StatusChange(2);
    Wait(40);
    first.ModifyStatusClick(); // stops the interrupt and goes back to work, which is left running
    Drain();
    ASSERT_EQ(state->StatusLogData.size(), 2);
    const StatusLogDataArray queued = state->StatusLogData;

    Control("reset");
    TTimeTracking &second = Restart();
    ASSERT_EQ(state->StatusLogData.size(), 2) << "the closed periods are on disk";
    second.DownloadStatusLogs(false);
    Drain();
    for (const TStatusLogRecord &r : queued)
        EXPECT_EQ(OnService(r), 1);
    // The service's two and ours, each once, and the work left running, closed where it was last known to
    // run.
    EXPECT_EQ(state->StatusLogData.size(), 5);
    for (const TStatusLogRecord &e : std::as_const(state->StatusLogData))
        EXPECT_TRUE(e.Uploaded);
}

// An upload the service carried out but whose answer was lost leaves its periods queued and unconfirmed:
// later uploads leave them out until a download shows the service has them; the retry then has nothing to
// send. The lost call itself reaches the service once: it is never sent again on a second connection.
TEST_F(TimeTrackingServiceTest, PeriodsOfAnUploadWithoutAnswerAreNotSentAgain)
{
    Control("drop", {{"operation", "SetStatusLogs"}, {"afterServing", true}});
    TTimeTracking &tt = Make();
    ThreePeriods(tt);
    Drain();
    const StatusLogDataArray lost = state->StatusLogData;
    ASSERT_EQ(lost.size(), 3);
    std::vector<int> copies;
    for (const TStatusLogRecord &r : lost) {
        EXPECT_FALSE(r.Uploaded);
        copies.push_back(OnService(r));
        EXPECT_EQ(copies.back(), 1);
    }
    EXPECT_TRUE(tt.UploadStatusLogTimer->isActive());
    const auto startsSent = [](const FakeRequest &request) {
        QStringList starts;
        for (const SentLog &log : SentLogs(request.Body))
            if (log.EndDate)
                starts << log.StartDate;
        return starts;
    };
    const qsizetype seen = fake->Requests().size();

    // Another period closes before any download: its upload carries it alone.
    selected = 2;
    tt.StatusChange(1);
    Wait(45);
    tt.ModifyStatusClick();
    Drain();
    const QList<FakeRequest> later = fake->Requests().mid(seen);
    for (const FakeRequest &request : later) {
        if (request.Operation == u"SetStatusLogs") {
            EXPECT_LE(startsSent(request).size(), 1) << request.Body.constData();
        }
    }

    tt.DownloadStatusLogTimerTimer(); // the periodic download, long before the retry
    Drain();
    for (const TStatusLogRecord &r : lost) {
        for (const TStatusLogRecord &e : std::as_const(state->StatusLogData)) {
            if (e.Status == r.Status && e.TaskID == r.TaskID &&
                std::fabs(e.StartDate - r.StartDate) * 86400 < 1) {
                EXPECT_TRUE(e.Uploaded);
            }
        }
    }
    const qsizetype beforeRetry = fake->Requests().size();
    tt.UploadStatusLogTimerTimer();
    Drain();
    for (const FakeRequest &request : fake->Requests().mid(beforeRetry)) {
        for (const TStatusLogRecord &r : lost) {
            EXPECT_FALSE(startsSent(request).contains(FormatXsdDateTime(ToQDateTime(r.StartDate))));
        }
    }
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(OnService(lost[qsizetype(i)]), copies[i]);
}

// The program may end after the service stored an upload and before the period was marked sent. After the
// restart that period waits for the first download, which shows it on the service (however long ago the last
// download was), even when the user starts work before the download is answered: it is not sent again.
TEST_F(TimeTrackingServiceTest, APeriodTheServiceGotBeforeACrashIsNotSentAgain)
{
    TTimeTracking &first = Make();
    selected = 0;
    first.StatusChange(1);
    Wait(60);
    first.ModifyStatusClick();
    Drain();
    ASSERT_EQ(state->StatusLogData.size(), 1);
    const TStatusLogRecord period = state->StatusLogData[0];
    ASSERT_EQ(OnService(period), 1);
    // The mark did not reach the disk; the last download was on a later day than the period.
    state->StatusLogData[0].Uploaded = 0;
    ASSERT_TRUE(state->SaveStatusLogData());
    config->SetLastStatusLogDownload(Now() + 2);

    TTimeTracking &second = Restart();
    second.DownloadStatusLogs(true);
    Wait(5);
    selected = 2;
    second.StatusChange(1); // its upload is posted before the download's answer is applied
    Drain();
    EXPECT_EQ(OnService(period), 1);
    for (const TStatusLogRecord &e : std::as_const(state->StatusLogData))
        EXPECT_TRUE(e.Uploaded);
}

// The period running here is closed on another computer: the service then shows it closed. The next
// download stops the clock here without closing the period a second time, so the service keeps that one
// period, nothing more is sent for it, and the list here holds it once.
TEST_F(TimeTrackingServiceTest, APeriodClosedElsewhereIsNeitherClosedHereNorSentAgain)
{
    const struct {
        const char *Name;
        bool StartedHere; // else taken over from the service (the scenario's running period)
    } cases[] = {{"started here", true}, {"taken over from the service", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Control("reset");
        state->StatusLogData.clear();
        TTimeTracking &tt = Make();
        if (c.StartedHere) {
            selected = 2;
            tt.StatusChange(1);
        } else {
            tt.DownloadStatusLogs(true);
        }
        Drain();
        ASSERT_EQ(tt.TimeTrackingTimerStatus(), ttRunning);
        const TStatusLogRecord running = tt.StatusLogRecord();
        const auto sameStart = [&running](int status, int taskID, TDateTime start) {
            return status == running.Status && taskID == running.TaskID &&
                   std::fabs(start - running.StartDate) * 86400 < 1;
        };
        const auto onService = [&sameStart] {
            int count = 0;
            for (const TStatusLog &log : Client()->GetStatusLogs(QDate(2000, 1, 1)).StatusLogList)
                count += log.EndDate && sameStart(log.Status, log.TaskID, FromQDateTime(log.StartDate));
            return count;
        };

        Wait(300);
        TStatusLog closed;
        closed.StartDate = ToQDateTime(running.StartDate);
        closed.EndDate = ToQDateTime(Now());
        closed.Status = running.Status;
        closed.TaskID = running.TaskID;
        closed.Description = running.Description;
        closed.TaskTitle = running.TaskTitle;
        ASSERT_EQ(Client()->SetStatusLogs({closed}).Response.Code, 0); // the other computer's upload
        ASSERT_EQ(onService(), 1);

        Wait(60);
        const qsizetype seen = fake->Requests().size();
        tt.DownloadStatusLogTimerTimer();
        Drain();
        tt.UploadStatusLogs(); // whatever waits goes out now
        Drain();

        EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttStopped);
        EXPECT_EQ(onService(), 1);
        for (const FakeRequest &request : fake->Requests().mid(seen)) {
            if (request.Operation != u"SetStatusLogs")
                continue;
            for (const SentLog &log : SentLogs(request.Body)) {
                EXPECT_FALSE(log.StartDate == FormatXsdDateTime(ToQDateTime(running.StartDate)))
                    << "sent again: " << request.Body.constData();
            }
        }
        int here = 0;
        for (const TStatusLogRecord &e : std::as_const(state->StatusLogData)) {
            here += sameStart(e.Status, e.TaskID, e.StartDate);
            EXPECT_TRUE(e.Uploaded);
        }
        EXPECT_EQ(here, 1);
        EXPECT_EQ(FileRecords(), state->StatusLogData);
        tracking.reset();
    }
}

// A period the service never got (unreachable, or its upload refused) is in the file, open, from its first
// moment, and its beat records that it still runs. When the program ends, the next start with the
// service sends it once, closed at the last moment the file recorded it running; a start without the service
// leaves it as it was.
TEST_F(TimeTrackingServiceTest, APeriodTheServiceNeverGotReachesItOnceAfterTheProgramEnds)
{
    struct Case {
        const char *Name;
        bool Refused;     // the service refuses the upload; else it cannot be reached
        bool AwayAtStart; // a start without the service comes between
        bool Exit;        // the program ends through Exit; else it is killed
    };
    const Case cases[] = {
        {"unreachable, killed", false, false, false},
        {"unreachable, killed, started again without the service", false, true, false},
        {"upload refused, killed", true, false, false},
        {"unreachable, Exit", false, false, true},
    };
    const RefusingPort away;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Control("reset");
        if (c.Refused)
            Control("response-code", {{"operation", "SetStatusLogs"}, {"code", 5}, {"text", "busy"}});
        state->StatusLogData.clear();
        state->OpenPeriod.reset();
        UseService(c.Refused ? Client() : away.Client());
        TTimeTracking &tt = Make();
        selected = 0;
        tt.StatusChange(1);
        Drain();
        const TStatusLogRecord period = tt.StatusLogRecord();
        ASSERT_FALSE(period.Uploaded);
        std::optional<TOpenPeriod> open = FileOpenPeriod();
        ASSERT_TRUE(open);
        EXPECT_EQ(open->Record, period);

        Wait(60);
        tt.OpenPeriodBeatTimerTimer();
        Wait(60);
        tt.OpenPeriodBeatTimerTimer();
        Wait(25);
        if (c.Exit)
            state->SaveOnClose();
        const TDateTime lastKnown = c.Exit ? Now() : Now() - 25 * kSecond;
        EXPECT_NEAR((FileOpenPeriod()->LastRun - lastKnown) * 86400, 0, 0.5);
        Kill();

        if (c.AwayAtStart) {
            UseService(away.Client());
            Wait(300);
            Restart().DownloadStatusLogs(true);
            Drain();
            EXPECT_EQ(tracking->TimeTrackingTimerStatus(), ttStopped);
            open = FileOpenPeriod();
            ASSERT_TRUE(open);
            EXPECT_EQ(open->Record, period);
            EXPECT_NEAR((open->LastRun - lastKnown) * 86400, 0, 0.5);
            Kill();
        }

        Control("reset");
        UseService(Client());
        Wait(300);
        Restart().DownloadStatusLogs(false);
        Drain();
        TStatusLogRecord closed = period;
        closed.EndDate = lastKnown;
        EXPECT_EQ(OnService(closed), 1);
        EXPECT_EQ(Copies(period), 1);
        open = FileOpenPeriod();
        EXPECT_FALSE(open && SameStart(open->Record, period));
        for (const TStatusLogRecord &r : std::as_const(state->StatusLogData))
            EXPECT_TRUE(r.Uploaded);
        Kill();
    }
}

// A period the service got while it ran is settled by the first answer after the program ends and starts
// again (however long ago the last download was): continued from its start when the service shows it running
// (as any running period is taken over), left alone when the service shows it closed (on another computer),
// and when work started again here before that answer, sent once, closed at the last moment it was known to
// run.
TEST_F(TimeTrackingServiceTest, APeriodTheServiceGotIsContinuedOrSentOnceAfterTheProgramEnds)
{
    struct Case {
        const char *Name;
        bool Away;            // the service cannot be asked at the start
        bool WorkStarts;      // work starts again here before the first answer
        bool ClosedElsewhere; // meanwhile another computer closed the period
    };
    const Case cases[] = {
        {"running there: continued", false, false, false},
        {"closed elsewhere", false, false, true},
        {"work started before the answer, closed elsewhere", false, true, true},
        {"work started while the service was away", true, true, false},
        {"work started while the service was away, closed elsewhere", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Control("reset");
        state->StatusLogData.clear();
        state->OpenPeriod.reset();
        UseService(Client());
        TTimeTracking &first = Make();
        selected = 0;
        first.StatusChange(1);
        Drain();
        const TStatusLogRecord period = first.StatusLogRecord();
        ASSERT_TRUE(period.Uploaded);
        Wait(60);
        first.OpenPeriodBeatTimerTimer();
        const TDateTime lastKnown = Now();
        Wait(40);
        Kill();

        const TDateTime elsewhere = Now() + 200 * kSecond;
        if (c.Away)
            Control("refuse-login");
        else if (c.ClosedElsewhere)
            CloseElsewhere(period, elsewhere);
        config->SetLastStatusLogDownload(Now() + 2); // on a later day than the period's start
        UseService(Client());
        TTimeTracking &second = Restart();
        second.DownloadStatusLogs(false);
        if (c.WorkStarts) {
            selected = 2;
            second.StatusChange(1); // its upload is posted before the download is answered
        }
        Drain();
        if (c.Away) {
            Control("reset"); // the service is back, without the period running
            if (c.ClosedElsewhere)
                CloseElsewhere(period, elsewhere);
            second.DownloadStatusLogs(false);
            Drain();
            second.UploadStatusLogTimerTimer(); // the retry of the refused upload
            Drain();
        }

        const bool continued = !c.WorkStarts && !c.ClosedElsewhere;
        EXPECT_EQ(second.TimeTrackingTimerStatus() == ttRunning &&
                      SameStart(second.StatusLogRecord(), period),
                  continued);
        if (continued) {
            EXPECT_TRUE(SameStart(FileOpenPeriod()->Record, period));
            Wait(30);
            second.ModifyStatusClick();
            Drain();
        }
        TStatusLogRecord closed = period;
        closed.EndDate = continued ? Now() : c.ClosedElsewhere ? elsewhere : lastKnown;
        EXPECT_EQ(OnService(closed), 1);
        EXPECT_EQ(Copies(period), 1);
        for (const TStatusLogRecord &r : std::as_const(state->StatusLogData))
            EXPECT_TRUE(r.Uploaded);
        Kill();
    }
}

// A period the service shows running that the clock cannot take over yet (today's list lacks its task) waits,
// open in the file: it is continued once the list has the task, or, when other work starts first, closed at
// the last moment it was known to run and sent once.
TEST_F(TimeTrackingServiceTest, APeriodRunningThereThatNothingHereRunsWaitsForItsTurn)
{
    for (const bool workStarts : {false, true}) {
        SCOPED_TRACE(workStarts ? "other work starts" : "the list gets its task");
        Control("reset");
        state->StatusLogData.clear();
        state->OpenPeriod.reset();
        Load(today, AnnasTasks());
        UseService(Client());
        TTimeTracking &first = Make();
        selected = 0;
        first.StatusChange(1);
        Drain();
        const TStatusLogRecord period = first.StatusLogRecord();
        Wait(60);
        first.OpenPeriodBeatTimerTimer();
        const TDateTime lastKnown = Now();
        Wait(40);
        Kill();

        Load(today, {Task(103, "Budget review")});
        selected = -1;
        UseService(Client());
        TTimeTracking &second = Restart();
        second.DownloadStatusLogs(false);
        Drain();
        EXPECT_EQ(second.TimeTrackingTimerStatus(), ttStopped);
        const std::optional<TOpenPeriod> open = FileOpenPeriod();
        ASSERT_TRUE(open);
        EXPECT_EQ(open->Record, period);
        EXPECT_EQ(Copies(period), 1);

        if (workStarts) {
            selected = 0;
            second.StatusChange(1);
        } else {
            Load(today, AnnasTasks());
        }
        second.DownloadStatusLogs(false);
        Drain();
        EXPECT_EQ(second.TimeTrackingTimerStatus() == ttRunning &&
                      SameStart(second.StatusLogRecord(), period),
                  !workStarts);
        if (workStarts) {
            TStatusLogRecord closed = period;
            closed.EndDate = lastKnown;
            EXPECT_EQ(OnService(closed), 1);
        }
        EXPECT_EQ(Copies(period), 1);
        Kill();
    }
}

// The answer's periods reach the service once each; an answer after the service closed the period it asked
// about changes nothing.
TEST_F(TimeTrackingServiceTest, AnAwayAnswerGoesToTheServiceOnlyWhileItsPeriodRuns)
{
    for (const bool closedElsewhere : {false, true}) {
        SCOPED_TRACE(closedElsewhere ? "closed elsewhere" : "still running");
        Control("reset");
        state->StatusLogData.clear();
        config->SetAwayQuestionEnabled(true);
        config->SetAwayQuestionMinutes(10);
        TTimeTracking &tt = Make();
        TAwayTracking at(tt, *config);
        auto owned = std::make_unique<ScriptedAwaySource>();
        ScriptedAwaySource &idle = *owned;
        at.AddSource(std::move(owned));
        at.ApplySetting();
        tt.DownloadStatusLogs(true); // the service's running work on 101
        Drain();
        ASSERT_EQ(tt.TimeTrackingStatus(), tsWorking);
        const TStatusLogRecord worked = tt.StatusLogRecord();
        const TDateTime left = Now();
        idle.Away(left);
        Wait(30 * 60);
        idle.Return();
        ASSERT_TRUE(at.Question());
        const int before = state->StatusLogData.size();

        if (closedElsewhere) {
            CloseElsewhere(worked, left + 60 * kSecond);
            tt.DownloadStatusLogs(false);
            Drain();
            EXPECT_FALSE(at.Question());
            EXPECT_FALSE(at.Answer(TAwayAnswer::BookAsPause));
            Drain();
            EXPECT_EQ(tt.TimeTrackingTimerStatus(), ttStopped);
            EXPECT_EQ(Copies(worked), 1);
            EXPECT_EQ(state->StatusLogData.size(), before + 1); // the service's closed period only
            continue;
        }
        ASSERT_TRUE(at.Answer(TAwayAnswer::BookAsPause));
        Drain();
        ASSERT_EQ(state->StatusLogData.size(), before + 2);
        const TStatusLogRecord work = state->StatusLogData[before];
        const TStatusLogRecord pause = state->StatusLogData[before + 1];
        EXPECT_EQ(work.Status, tsWorking);
        EXPECT_NEAR((work.EndDate - left) * 86400, 0, 1);
        EXPECT_EQ(pause.Status, tsPause);
        EXPECT_NEAR((pause.EndDate - Now()) * 86400, 0, 1);
        for (const TStatusLogRecord &r : {work, pause}) {
            EXPECT_TRUE(r.Uploaded);
            EXPECT_EQ(OnService(r), 1);
            EXPECT_EQ(Copies(r), 1);
        }
        EXPECT_EQ(Copies(tt.StatusLogRecord()), 1);
        tracking.reset();
    }
}

#endif // ZN_FAKE_SERVICE

} // namespace
