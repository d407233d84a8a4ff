/*
 * Tests loading and using the task list against a TServiceScript served through
 * ScriptedCommunicator. Each test sets the script's answers (FolderTasks, TimedTasks, SetTaskDone)
 * or an exception to raise (Raise), calls Load or a task method, and then reads back the list
 * through GetTask and the requests the script recorded (Calls, LastFolderRequest,
 * LastSetTaskDone). Dates are checked under a fixed local zone set by ScopedLocalTimeZone, and the
 * alert state under a FakeClock. Opening a task's page is checked with a replaced open-URL
 * function.
 */
#include "CommunicatorScript.h"
#include "ListLoad.h"
#include "TestSupport.h"
#include "UDateTime.h"
#include "UOpenUrl.h"
#include "UWatcherLogic.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Expected stored dates as TDateTime values built from local date and time parts.
TDateTime At(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    return EncodeDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

// The offset is in seconds east of UTC, e.g. 2 * 3600 for +02:00 or -5 * 3600 for -05:00.
QDateTime WithOffset(int y, int m, int d, int h, int min, int offsetSeconds, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::OffsetFromUTC, offsetSeconds);
}

// What the reader gives for a value without an offset.
QDateTime Unzoned(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// Title "Task <id>"; every other field keeps the TTask default.
TTask MakeTask(int id, std::optional<QDateTime> due, bool done = false)
{
    TTask task;
    task.ID = id;
    task.Title = QStringLiteral("Task %1").arg(id);
    task.DueDate = std::move(due);
    task.Done = done;
    return task;
}

// IDs in list order, so that loads and sorts can be compared as one list.
QList<int> Ids(const TVelkoTaskList &list)
{
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.GetTask(i)->ID();
    return ids;
}

class TaskListTest : public ::testing::Test {
protected:
    // Declared before Communicator, which is built from it, because members are initialized in
    // declaration order.
    std::shared_ptr<TServiceScript> Script = std::make_shared<TServiceScript>();
    std::unique_ptr<TSystrayCommunicator> Communicator = ScriptedCommunicator(Script);
    TVelkoTaskList List;

    // ::Load is qualified because this member's own name hides the free function.
    TVelkoResponse Load(bool TimedTask) { return ::Load(List, *Communicator, TimedTask); }
};

TEST_F(TaskListTest, FolderLoadCopiesEveryTaskInTheServicesOrder)
{
    TTask full;
    full.ID = 17;
    full.Title = "Write report";
    full.Description = "two pages";
    full.DueDate = Unzoned(2024, 3, 5, 10, 0); // offsets: DatesBecomeLocalTimeWithFractionsDropped
    full.EndDate = Unzoned(2024, 3, 5, 11, 30);
    full.Done = true;
    full.DelegatedBy = "Kata";
    full.IsSeparator = true;
    full.WorkSeconds = 3600;
    full.TodayWorkSeconds = 600;
    Script->FolderTasks.Response = {0, "ok"};
    Script->FolderTasks.SetTaskList({full, MakeTask(3, std::nullopt), MakeTask(9, std::nullopt)});
    // The folder ID and the work-times flag are both passed on in the request, as the checks on
    // LastFolderRequest show.
    List.SetFolderID(2);
    List.SetWithWorkTimes(true);

    const TVelkoResponse response = Load(false);

    EXPECT_EQ(response.Code(), 0);
    EXPECT_EQ(response.Text(), "ok");
    EXPECT_EQ(Script->Calls, QStringList{"GetTasksOfFolder"});
    EXPECT_EQ(Script->LastFolderRequest.FolderID, 2);
    EXPECT_TRUE(Script->LastFolderRequest.WithWorkTimes);
    EXPECT_EQ(Ids(List), (QList<int>{17, 3, 9}));
    const TVelkoTask &task = *List.GetTask(0);
    EXPECT_EQ(task.Title(), "Write report");
    EXPECT_EQ(task.Description(), "two pages");
    EXPECT_EQ(task.DueDate(), At(2024, 3, 5, 10, 0));
    EXPECT_EQ(task.EndDate(), At(2024, 3, 5, 11, 30));
    EXPECT_TRUE(task.TaskDone());
    EXPECT_EQ(task.DelegatedBy(), "Kata");
    EXPECT_TRUE(task.IsSeparator());
    EXPECT_EQ(task.WorkSeconds(), 3600);
    EXPECT_EQ(task.TodayWorkSeconds(), 600);
}

TEST_F(TaskListTest, TimedLoadAsksForTheTimedTasksWhateverTheFolder)
{
    // Folder 2 is set, yet only GetTimedTasks is called.
    Script->TimedTasks.SetTaskList({MakeTask(5, std::nullopt)});
    List.SetFolderID(2);
    EXPECT_EQ(Load(true).Code(), 0);
    EXPECT_EQ(Script->Calls, QStringList{"GetTimedTasks"});
    EXPECT_EQ(Ids(List), QList<int>{5});
}

// Budapest is at +01:00 in winter and +02:00 from the last Sunday of March: a value with an offset becomes
// the local clock's reading of that moment, one without is the local time it says.
TEST_F(TaskListTest, DatesBecomeLocalTimeWithFractionsDropped)
{
    // Worked cases: 10:00 UTC on 5 March is 11:00 in Budapest, and on 5 July 12:00. 22:15 at
    // -05:00 on 31 December is 03:15 UTC on 1 January, so 04:15 local. 31 March 2024 is the day
    // the clock skips 02:00 to 03:00, yet an unzoned 02:30 is kept as written.
    ScopedLocalTimeZone budapest("Europe/Budapest");
    struct Case {
        const char *Name;
        std::optional<QDateTime> Sent;
        TDateTime Stored;
    };
    const Case cases[] = {
        {"offset +02:00 read on the local clock (+01:00)", WithOffset(2024, 3, 5, 10, 0, 2 * 3600),
         At(2024, 3, 5, 9, 0)},
        {"no offset is taken as written", Unzoned(2024, 3, 5, 10, 0), At(2024, 3, 5, 10, 0)},
        {"no offset, in the hour the local clock skips", Unzoned(2024, 3, 31, 2, 30), At(2024, 3, 31, 2, 30)},
        {"UTC", WithOffset(2024, 3, 5, 10, 0, 0), At(2024, 3, 5, 11, 0)},
        {"UTC in summer time", WithOffset(2024, 7, 5, 10, 0, 0), At(2024, 7, 5, 12, 0)},
        {"over midnight", WithOffset(2024, 2, 29, 23, 30, 0), At(2024, 3, 1, 0, 30)},
        {"negative offset", WithOffset(2023, 12, 31, 22, 15, -5 * 3600), At(2024, 1, 1, 4, 15)},
        {"seconds kept, fraction dropped", WithOffset(2024, 3, 5, 10, 0, 3600, 7, 750),
         At(2024, 3, 5, 10, 0, 7)},
        {"nil", std::nullopt, 0},
        {"invalid", QDateTime(), 0},
    };
    std::vector<TTask> tasks;
    for (const Case &c : cases)
        tasks.push_back(MakeTask(static_cast<int>(tasks.size()), c.Sent));
    Script->FolderTasks.SetTaskList(tasks);

    ASSERT_EQ(Load(false).Code(), 0);
    ASSERT_EQ(List.Count(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < List.Count(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(List.GetTask(i)->DueDate(), cases[i].Stored);
    }
}

// The alert check compares a task's moments with the local Now(): a user in Tokyo (+09:00) whose task the
// service sends at +01:00 gets the alert in the minutes before that moment, not hours off.
TEST_F(TaskListTest, AlertStateOfAServiceTaskAwayFromUtc)
{
    // 10:00 at +01:00 is 09:00 UTC, so 18:00 at +09:00.
    ScopedLocalTimeZone tokyo("Asia/Tokyo");
    // 10:00 at +01:00 is 18:00 in Tokyo; the task ends an hour later.
    TTask task = MakeTask(1, WithOffset(2024, 3, 5, 10, 0, 3600));
    task.EndDate = WithOffset(2024, 3, 5, 11, 0, 3600);
    Script->TimedTasks.SetTaskList({task});
    ASSERT_EQ(Load(true).Code(), 0);
    const TVelkoTask &loaded = *List.GetTask(0);
    EXPECT_EQ(loaded.DueDate(), At(2024, 3, 5, 18, 0));

    const struct {
        QTime LocalNow;
        TVelkoTaskState State;
    } cases[] = {
        {QTime(17, 20), tsDefault},  {QTime(17, 45), tsAlert}, {QTime(18, 0), tsProgress},
        {QTime(18, 59), tsProgress}, {QTime(19, 1), tsOld},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.LocalNow.toString().toStdString());
        // Now() reads this fixed local moment for the scope.
        FakeClock clock(QDateTime(QDate(2024, 3, 5), c.LocalNow, Qt::LocalTime));
        EXPECT_EQ(CheckVelkoTask(loaded.TaskDone(), loaded.DueDate(), loaded.EndDate(), Now(), 30), c.State);
    }
}

TEST_F(TaskListTest, NilDueDateLeavesZeroAndKeepsTheEndDate)
{
    ScopedLocalTimeZone budapest("Europe/Budapest");
    TTask task = MakeTask(1, std::nullopt);
    // Budapest is at +01:00 in March, so 18:00 at +01:00 is stored as 18:00.
    task.EndDate = WithOffset(2024, 3, 5, 18, 0, 3600);
    Script->FolderTasks.SetTaskList({task});
    Load(false);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.GetTask(0)->DueDate(), 0);
    EXPECT_EQ(List.GetTask(0)->EndDate(), At(2024, 3, 5, 18, 0));
}

TEST_F(TaskListTest, FailureBeforeTheAnswerGivesMinusOneAndKeepsTheItems)
{
    Script->FolderTasks.SetTaskList({MakeTask(1, std::nullopt), MakeTask(2, std::nullopt)});
    ASSERT_EQ(Load(false).Code(), 0);

    const std::pair<const char *, std::function<void()>> failures[] = {
        {"transport", [] { throw ESOAPHTTPException("Connection timed out"); }},
        {"fault", [] { throw ERemotableException("Internal error"); }},
        {"no Response", [] { throw ESOAPResponseException("Response missing"); }},
    };
    // In each round the script holds task 8, but the failure comes first. The list keeps tasks 1
    // and 2, and the code is -1 with the exception's text.
    for (const auto &[name, raise] : failures) {
        SCOPED_TRACE(name);
        Script->Raise = raise;
        Script->FolderTasks.SetTaskList({MakeTask(8, std::nullopt)});
        const TVelkoResponse response = Load(false);
        EXPECT_EQ(response.Code(), -1);
        EXPECT_FALSE(response.Text().isEmpty());
        EXPECT_EQ(Ids(List), (QList<int>{1, 2}));
    }
}

// A non-zero code from the service is still an answer: the list is replaced, here by an empty one.
TEST_F(TaskListTest, ServiceFailureCodeStillReplacesTheItems)
{
    Script->FolderTasks.SetTaskList({MakeTask(1, std::nullopt)});
    Load(false);
    Script->FolderTasks.Response = {4, "folder gone"};
    Script->FolderTasks.SetTaskList({});

    const TVelkoResponse response = Load(false);

    EXPECT_EQ(response.Code(), 4);
    EXPECT_EQ(response.Text(), "folder gone");
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(TaskListTest, GetTaskOutsideTheListGivesNothing)
{
    Script->FolderTasks.SetTaskList({MakeTask(1, std::nullopt), MakeTask(2, std::nullopt)});
    Load(false);
    // Both below zero and at Count() are outside the list.
    EXPECT_EQ(List.GetTask(-1), nullptr);
    EXPECT_EQ(List.GetTask(List.Count()), nullptr);
    ASSERT_NE(List.GetTask(1), nullptr);
    EXPECT_EQ(List.GetTask(1)->ID(), 2);
}

// Open tasks come first: 3 (no date), then 4 (9:00), 1 (10:00) and 6 (11:00). Done tasks follow: 5
// (no date), then 7 (4 March) and 2 (5 March, 9:00).
TEST_F(TaskListTest, SortPutsOpenTasksFirstEachByDueMomentWithUndatedFirst)
{
    const QDateTime nine = WithOffset(2024, 3, 5, 9, 0, 0);
    const QDateTime ten = WithOffset(2024, 3, 5, 10, 0, 0);
    const QDateTime eleven = WithOffset(2024, 3, 5, 11, 0, 0);
    Script->FolderTasks.SetTaskList({
        MakeTask(1, ten),
        MakeTask(2, nine, true),
        MakeTask(3, std::nullopt),
        MakeTask(4, nine),
        MakeTask(5, std::nullopt, true),
        MakeTask(6, eleven),
        MakeTask(7, WithOffset(2024, 3, 4, 23, 0, 0), true),
    });
    Load(false);
    EXPECT_EQ(Ids(List), (QList<int>{1, 2, 3, 4, 5, 6, 7})); // the load itself does not sort

    List.SortByDoneDuedate();

    EXPECT_EQ(Ids(List), (QList<int>{3, 4, 1, 6, 5, 7, 2}));
}

// The program's way of setting a task done: the job on the worker's client, its outcome to the window.
TEST_F(TaskListTest, SetTaskDoneJobBringsBackTheRefusalOrNoAnswer)
{
    struct Case {
        const char *Name;
        TResponse Answer;
        std::function<void()> Raise;
        bool Refused;
        int Code;
        QString Message;
        bool Delegated;
    };
    const auto noAnswer = [] { throw ESOAPHTTPException("Connection refused"); };
    // 0x203 keeps only its low 8 bits, 3, and counts as delegated just like code 3. With no answer
    // at all, the code is 255 and the message is the exception's text.
    const Case cases[] = {
        {"accepted", {0, ""}, nullptr, false, 0, "", false},
        {"delegated by someone else", {3, "delegated"}, nullptr, true, 3, "delegated", true},
        {"code reduced to 8 bits", {0x203, "odd"}, nullptr, true, 3, "odd", true},
        {"other refusal", {5, "locked"}, nullptr, true, 5, "locked", false},
        {"no answer", {0, ""}, noAnswer, true, 255, "Connection refused", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the TResponse part of SetTaskDone is replaced.
        static_cast<TResponse &>(Script->SetTaskDone) = c.Answer;
        Script->Raise = c.Raise;
        // Reset in each round, so the checks below show that this round's job sent task 12 as
        // done.
        Script->LastSetTaskDone = {};
        const TVelkoTask task(MakeTask(12, std::nullopt));

        // SetTaskDoneJob returns a job that is run with a communicator; here it runs at once on
        // the test's thread.
        const TTaskDoneOutcome outcome = task.SetTaskDoneJob(true)(*Communicator);

        EXPECT_EQ(outcome.Refused, c.Refused);
        EXPECT_EQ(outcome.Code, c.Code);
        EXPECT_EQ(outcome.Message, c.Message);
        EXPECT_EQ(outcome.Delegated(), c.Delegated);
        EXPECT_EQ(Script->LastSetTaskDone.TaskID, 12);
        EXPECT_TRUE(Script->LastSetTaskDone.Done);
    }
}

// Such a failure reaches the application's error report instead of a message of the window.
TEST_F(TaskListTest, SetTaskDoneJobLetsAnUnreadableAnswerRaise)
{
    Script->Raise = [] { throw ESOAPResponseException("Response missing"); };
    EXPECT_THROW(TVelkoTask(MakeTask(1, std::nullopt)).SetTaskDoneJob(false)(*Communicator),
                 ESOAPResponseException);
}

// Installs an open-URL function for the scope and clears it with an empty one on exit, so no later
// test sees it.
class ScopedOpener {
public:
    explicit ScopedOpener(TOpenUrlFunction function) { SetOpenUrlFunction(std::move(function)); }
    ~ScopedOpener() { SetOpenUrlFunction({}); }
};

TEST_F(TaskListTest, JumpToOpensTheTaskPageOnTheServiceHost)
{
    QStringList opened;
    {
        // The page is built on the host named by ZENTRIO_SERVICE_HOST, with https and the task's
        // ID.
        ScopedEnvironment host("ZENTRIO_SERVICE_HOST", "svc.example:8443");
        ScopedOpener opener([&](const QString &url) { opened << url; });
        TVelkoTask(MakeTask(42, std::nullopt)).JumpTo();
    }
    EXPECT_EQ(opened,
              QStringList{"https://svc.example:8443/app/php/systray.php?operation=showtask&taskid=42"});
}

TEST_F(TaskListTest, JumpToIgnoresAFailingOpenerAndWorksWithoutOne)
{
    {
        ScopedOpener opener([](const QString &) { throw std::runtime_error("no browser"); });
        // An opener that throws is ignored, and so is having no opener at all, the state after the
        // ScopedOpener ends.
        EXPECT_NO_THROW(TVelkoTask().JumpTo());
    }
    EXPECT_NO_THROW(TVelkoTask().JumpTo());
}

} // namespace
