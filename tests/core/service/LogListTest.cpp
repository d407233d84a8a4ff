/*
 * Tests how a GetLogs answer from a scripted service becomes a TVelkoLogList through Load. Every
 * event is copied in order with its fields, Created becomes an encoded date-time on the local
 * calendar (0 when the date is invalid), and the unseen flag is copied. The fixture pairs a shared
 * TServiceScript, which each test fills with answers and reads back for the last request, with a
 * communicator built on that script and one list that successive Load calls refill. Further tests
 * cover the SetLogViewLastTime flag across failed and answered loads, out-of-range GetLog, marking
 * an event read, the jump URL and the sentence built for each class and change type.
 */
#include "CommunicatorScript.h"
#include "ListLoad.h"
#include "TestSupport.h"
#include "UDateTime.h"
#include "ULocalState.h"
#include "UOpenUrl.h"

#include <gtest/gtest.h>

namespace {

// Builds a minimal event with a task title so that sentences naming the task have something to
// insert; the defaults give class 1 and change type 1.
TLog MakeLog(int id, int logClass = 1, int changeType = 1)
{
    TLog log;
    log.ID = id;
    log.LogClass = logClass;
    log.ChangeType = changeType;
    log.TaskTitle = "Report";
    return log;
}

// Collects the list's IDs in list order, so a whole list can be compared in one expectation.
QList<int> Ids(const TVelkoLogList &list)
{
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.GetLog(i)->ID();
    return ids;
}

class LogListTest : public ::testing::Test {
protected:
    // The script is shared with the communicator, so changing its fields between Load calls
    // changes what the next call answers and lets the test read the request that was sent.
    std::shared_ptr<TServiceScript> Script = std::make_shared<TServiceScript>();
    std::unique_ptr<TSystrayCommunicator> Communicator = ScriptedCommunicator(Script);
    // One list serves every Load of a test, so a later Load shows what it keeps or replaces from
    // an earlier one.
    TVelkoLogList List;

    // Runs the shared Load helper on the fixture's list and communicator and returns its code and
    // text.
    TVelkoResponse Load() { return ::Load(List, *Communicator); }
};

TEST_F(LogListTest, LoadCopiesEveryEventInOrderAndTheUnseenFlag)
{
    // Local time is fixed so the converted creation time is predictable: 10:00:05.250 at +01:00 is
    // 09:00:05.250 UTC, which is 18:00:05.250 at +09:00.
    ScopedLocalTimeZone tokyo("Asia/Tokyo");
    TLog full;
    full.ID = 31;
    full.Modifier = "Kata";
    full.TaskTitle = "Report";
    full.InfoTitle = "Minutes";
    full.ProjectName = "Apollo";
    full.LogClass = 1;
    full.ChangeType = 7;
    full.ObjectID = 900;
    full.ChangeInfo = "plan.pdf";
    full.Created = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 5, 250), Qt::OffsetFromUTC, 3600);
    full.IsRead = true;
    full.ProjectID = 4;
    full.TaskProjectID = 5;
    full.InfoProjectID = 6;
    // This event's Created is an invalid QDateTime and must come out as 0, not as a converted
    // date.
    TLog undated = MakeLog(32);
    undated.Created = QDateTime(); // the element was empty
    Script->Logs.Response = {0, "ok"};
    // The IDs 31, 32, 30 are not sorted, so the ID check shows the list keeps the answer's order.
    Script->Logs.SetLogList({full, undated, MakeLog(30)});
    Script->Logs.HasUnseen = true;

    const TVelkoResponse response = Load();

    EXPECT_EQ(response.Code(), 0);
    EXPECT_EQ(response.Text(), "ok");
    EXPECT_TRUE(List.HasUnseen());
    EXPECT_EQ(Ids(List), (QList<int>{31, 32, 30}));
    const TVelkoLog &log = *List.GetLog(0);
    EXPECT_EQ(log.Modifier(), "Kata");
    EXPECT_EQ(log.TaskTitle(), "Report");
    EXPECT_EQ(log.InfoTitle(), "Minutes");
    EXPECT_EQ(log.ProjectName(), "Apollo");
    EXPECT_EQ(log.LogClass(), 1);
    EXPECT_EQ(log.ChangeType(), 7);
    EXPECT_EQ(log.ObjectID(), 900);
    EXPECT_EQ(log.ChangeInfo(), "plan.pdf");
    EXPECT_EQ(log.Created(), EncodeDateTime(QDate(2024, 3, 5), QTime(18, 0, 5, 250))); // local, +09:00
    EXPECT_TRUE(log.IsRead());
    EXPECT_EQ(log.ProjectID(), 4);
    EXPECT_EQ(log.TaskProjectID(), 5);
    EXPECT_EQ(log.InfoProjectID(), 6);
    // The undated event gets Created() of 0.
    EXPECT_EQ(List.GetLog(1)->Created(), 0);
}

// An event's id is its creation time, and ids of events created before today (on the local calendar) are
// dropped at Exit: an event from just after local midnight, still yesterday in UTC, is today's.
TEST_F(LogListTest, CreationTimeIsOnTheLocalCalendarForTheSeenList)
{
    // At +09:00, 16:30 at +01:00 is 15:30 UTC on March 4 but 00:30 local on March 5, while 14:30
    // at +01:00 is 22:30 local on March 4.
    ScopedLocalTimeZone tokyo("Asia/Tokyo");
    TLog justAfterMidnight = MakeLog(1);
    justAfterMidnight.Created = QDateTime(QDate(2024, 3, 4), QTime(16, 30), Qt::OffsetFromUTC, 3600);
    TLog yesterday = MakeLog(2);
    yesterday.Created = QDateTime(QDate(2024, 3, 4), QTime(14, 30), Qt::OffsetFromUTC, 3600);
    Script->Logs.SetLogList({justAfterMidnight, yesterday});
    ASSERT_EQ(Load().Code(), 0);
    EXPECT_EQ(List.GetLog(0)->Created(), EncodeDateTime(QDate(2024, 3, 5), QTime(0, 30)));

    // The clock stands at 09:00 local on March 5, so the purge treats March 5 as today.
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::LocalTime));
    // A path that does not exist on disk; the test fills LogIDList by hand.
    TLocalState state(QStringLiteral("/nonexistent"));
    state.LogIDList = {DateToIDString(List.GetLog(0)->Created()), DateToIDString(List.GetLog(1)->Created())};
    // The ID of the 00:30 event, created today, stays; the one from 22:30 the day before is
    // dropped.
    state.PurgeLogIDList();
    EXPECT_EQ(state.LogIDList, QStringList{DateToIDString(List.GetLog(0)->Created())});
}

TEST_F(LogListTest, AnswerWithoutEventsEmptiesTheListAndStillSetsTheUnseenFlag)
{
    Script->Logs.SetLogList({MakeLog(1)});
    Load();
    ASSERT_EQ(List.Count(), 1);
    // A default answer holds no events; HasUnseen is set again afterwards to show the flag is
    // copied even when the list comes back empty.
    Script->Logs = GetLogsResponse();
    Script->Logs.HasUnseen = true;

    EXPECT_EQ(Load().Code(), 0);
    // The earlier event is gone, so Load replaces the list instead of merging into it.
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(List.HasUnseen());
}

TEST_F(LogListTest, SetLogViewLastTimeIsSentOnceAndClearedOnlyByALoadThatGotAnAnswer)
{
    Script->Logs.SetLogList({MakeLog(1)});
    Script->Logs.HasUnseen = true;
    Load();
    // The list is told to ask the service to set the view time on its next request.
    List.SetSetLogViewLastTime(true);

    // Every scripted call now throws a transport error, as with an unreachable host.
    Script->Raise = [] { throw ESOAPHTTPException("Connection refused"); };
    Script->Logs = GetLogsResponse();
    const TVelkoResponse failed = Load();
    // A transport failure comes back as code -1 with the exception's message as text, not as an
    // exception.
    EXPECT_EQ(failed.Code(), -1);
    EXPECT_EQ(failed.Text(), "Connection refused");
    // The request still carried the flag, and the failure leaves it raised so the next attempt
    // sends it again.
    EXPECT_TRUE(Script->LastLogsRequest.SetLogViewLastTime);
    EXPECT_TRUE(List.SetLogViewLastTime());
    // The items and unseen flag from the earlier answer survive a load that got no answer.
    EXPECT_TRUE(List.HasUnseen());
    EXPECT_EQ(Ids(List), QList<int>{1});

    Script->Raise = nullptr;
    // An answered load clears the flag and takes HasUnseen from the default answer, which is
    // false.
    EXPECT_EQ(Load().Code(), 0);
    EXPECT_TRUE(Script->LastLogsRequest.SetLogViewLastTime);
    EXPECT_FALSE(List.SetLogViewLastTime());
    EXPECT_FALSE(List.HasUnseen());

    // With the flag cleared, the next request no longer carries it.
    Load();
    EXPECT_FALSE(Script->LastLogsRequest.SetLogViewLastTime);
}

TEST_F(LogListTest, ServiceFailureCodeReplacesTheItemsAndGoesBackToTheCaller)
{
    Script->Logs.SetLogList({MakeLog(1)});
    Load();
    List.SetSetLogViewLastTime(true);
    // A non-zero service code is still an answer: its items replace the list, its code and text
    // come back, and the flag is cleared as after success.
    Script->Logs.Response = {7, "try later"};
    Script->Logs.SetLogList({MakeLog(2), MakeLog(3)});
    Script->Logs.HasUnseen = true;

    const TVelkoResponse response = Load();

    EXPECT_EQ(response.Code(), 7);
    EXPECT_EQ(response.Text(), "try later");
    EXPECT_EQ(Ids(List), (QList<int>{2, 3}));
    EXPECT_TRUE(List.HasUnseen());
    EXPECT_FALSE(List.SetLogViewLastTime());
}

TEST_F(LogListTest, GetLogOutsideTheListGivesNothing)
{
    Script->Logs.SetLogList({MakeLog(1), MakeLog(2)});
    Load();
    // Indexes below 0 or at Count() give a null pointer.
    EXPECT_EQ(List.GetLog(-1), nullptr);
    EXPECT_EQ(List.GetLog(2), nullptr);
    EXPECT_EQ(List.GetLog(1)->ID(), 2);
}

// The log list window's call for a ticked event: a refusal or no answer raises, to the error report.
TEST_F(LogListTest, MarkLogReadRaisesWhenTheServiceRefuses)
{
    // With the default script the call succeeds, so RaiseOnServiceFailure returns without raising;
    // the script records the event ID and read flag that were sent.
    RaiseOnServiceFailure(Communicator->MarkLogRead(7, true));
    EXPECT_EQ(Script->LastMarkLogRead.LogID, 7);
    EXPECT_TRUE(Script->LastMarkLogRead.Read_);

    // The scripted code is 0x105 (261); the exception reports it as 5.
    Script->MarkLogRead = {{0x105, "no such event"}};
    try {
        RaiseOnServiceFailure(Communicator->MarkLogRead(7, false));
        ADD_FAILURE() << "no exception";
    } catch (const TSystrayCommunicationException &e) {
        EXPECT_EQ(e.Code(), 5);
        EXPECT_EQ(e.Message(), "no such event");
    }
    // The request is recorded even though it was refused, so the last request shows the false read
    // flag.
    EXPECT_FALSE(Script->LastMarkLogRead.Read_);

    // A transport error is also raised as the communication exception, not as the transport's own
    // type.
    Script->Raise = [] { throw ESOAPHTTPException("Connection reset"); };
    EXPECT_THROW(RaiseOnServiceFailure(Communicator->MarkLogRead(7, false)), TSystrayCommunicationException);
}

TEST_F(LogListTest, JumpToOpensTheEventPageOnTheServiceHost)
{
    // JumpTo builds its URL on the service host taken from this environment variable.
    ScopedEnvironment host("ZENTRIO_SERVICE_HOST", "svc.example");
    QStringList opened;
    // The opener is replaced by one that records URLs, so nothing is opened; it is reset to an
    // empty function right after the call.
    SetOpenUrlFunction([&](const QString &url) { opened << url; });
    TVelkoLog(MakeLog(1234)).JumpTo();
    SetOpenUrlFunction({});
    // The event ID goes into the query as logid, behind the showlog operation.
    EXPECT_EQ(opened, QStringList{"https://svc.example/app/php/systray.php?operation=showlog&logid=1234"});
}

// One expected sentence for a log class and change type pair.
struct SentenceCase {
    int LogClass;
    int ChangeType;
    const char *Expected;
};

// The event's fields are distinct, so each sentence shows which of them it took.
TEST(LogSentenceTest, EveryClassAndChangeTypeHasItsSentence)
{
    // The last rows cover pairs with no sentence, change type 0, gaps such as class 2 type 6,
    // past-the-end types and unknown classes, which all give the placeholder text.
    const SentenceCase cases[] = {
        {1, 1, "New comment submitted to task Report."},
        {1, 2, "Task Report delegated."},
        {1, 3, "Progress of task Report changed to plan.pdf%."},
        {1, 4, "Task Report set done."},
        {1, 5, "Date of task Report changed."},
        {1, 6, "Description of task Report changed."},
        {1, 7, "New file plan.pdf attached to task Report."},
        {1, 8, "Attached file plan.pdf is updated of task Report."},
        {1, 9, "New e-mail task Report."},
        {1, 10, "Delegated task Report has been accepted."},
        {1, 11, "Delegated task Report has been unlinked."},
        {1, 12, "New subtask has been added to this task: Report."},
        {1, 13, "Some subtasks have been modified for this task: Report."},
        {1, 14, "Some subtasks have been deleted for this task: Report."},
        {1, 15, "Status of one or more subtasks has been changed for the following task: Report."},
        {1, 16, "Task Report has been removed from shared project."},
        {2, 1, "Shared project Apollo has new task Report."},
        {2, 2, "Project Apollo shared with you."},
        {2, 3, "Shared project Apollo has new info Minutes."},
        {2, 4, "Shared project (Apollo) has been unlinked."},
        {2, 5, "You became owner of a shared project (Apollo)."},
        {2, 7, "You have been promoted to Admin of the Apollo project."},
        {2, 8, "You have been removed as Admin from the Apollo project."},
        {2, 9, "Shared project is archived (Apollo)."},
        {2, 10, "Shared project is dearchived (Apollo)."},
        {3, 1, "New file plan.pdf attached to info Minutes."},
        {3, 2, "Attached file plan.pdf is updated of info Minutes."},
        {3, 3, "New comment at the following information: Minutes"},
        {3, 4, "Information (Minutes) has been removed from shared project."},
        {4, 1, "Partner is registered: Kata"},
        {1, 0, "n./a."},
        {1, 17, "n./a."},
        {2, 6, "n./a."},
        {2, 11, "n./a."},
        {3, 5, "n./a."},
        {4, 2, "n./a."},
        {5, 1, "n./a."},
        {0, 0, "n./a."},
    };
    // Every case gets the same field values, so only class and change type vary; the trace names
    // the failing pair.
    for (const SentenceCase &c : cases) {
        TLog log;
        log.LogClass = c.LogClass;
        log.ChangeType = c.ChangeType;
        log.Modifier = "Kata";
        log.TaskTitle = "Report";
        log.InfoTitle = "Minutes";
        log.ProjectName = "Apollo";
        log.ChangeInfo = "plan.pdf";
        EXPECT_EQ(TVelkoLog(log).Text(), QString::fromUtf8(c.Expected))
            << "class " << c.LogClass << ", change type " << c.ChangeType;
    }
}

TEST(LogSentenceTest, ValuesAreInsertedAsTheyAre)
{
    // Change type 3 puts ChangeInfo right before a literal percent sign.
    TLog log = MakeLog(1, 1, 3);
    log.ChangeInfo = "50";
    EXPECT_EQ(TVelkoLog(log).Text(), "Progress of task Report changed to 50%.");

    // Texts that look like format directives are inserted unchanged, and placeholders inside
    // inserted values are not expanded.
    log.TaskTitle = "100%% done %1:s";
    log.ChangeInfo = "%0:s";
    EXPECT_EQ(TVelkoLog(log).Text(), "Progress of task 100%% done %1:s changed to %0:s%.");
}

} // namespace
