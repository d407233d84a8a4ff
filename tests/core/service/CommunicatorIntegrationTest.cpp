// The communicator and the lists against the fake service over real HTTPS (tests/data/fake/basic.json).

#include "FakeServiceSuite.h"
#include "ListLoad.h"
#include "TestSupport.h"
#include "UDateTime.h"
#include "USystrayCommunicator.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

#ifdef ZN_FAKE_SERVICE

namespace {

const QString Anna = QStringLiteral("anna");
// The password holds a space, an ampersand and angle brackets, so signing in succeeds only if the
// request escapes them as XML.
const QString AnnasPassword = QStringLiteral("s3cret & <pass>");

// IDs in list order, separator rows included as 0, so one comparison checks both content and
// order.
QList<int> TaskIds(const TVelkoTaskList &list)
{
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.GetTask(i)->ID();
    return ids;
}

QList<int> LogIds(const TVelkoLogList &list)
{
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.GetLog(i)->ID();
    return ids;
}

// Linear search returning the first task with that ID, or nullptr when none matches.
TVelkoTask *TaskById(const TVelkoTaskList &list, int id)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetTask(i)->ID() == id)
            return list.GetTask(i);
    return nullptr;
}

TVelkoLog *LogById(const TVelkoLogList &list, int id)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetLog(i)->ID() == id)
            return list.GetLog(i);
    return nullptr;
}

// Now on the local clock, moved by minutes, as a day count.
TDateTime LocalInMinutes(int minutes)
{
    // Read from the local clock, so under ScopedLocalTimeZone it follows the zone the test set.
    const QDateTime moment = QDateTime::currentDateTime().addSecs(minutes * 60);
    return EncodeDateTime(moment.date(), moment.time());
}

// Two minutes as a fraction of a day, 2/1440 ≈ 0.00139: the tolerance between times the fake
// derived from its own now and this test's now.
constexpr double TwoMinutes = 2.0 / (24 * 60);

class CommunicatorIntegrationTest : public FakeServiceSuite<> {
protected:
    void SetUp() override
    {
        // If the base SetUp fails fatally, this one stops before it reads the fake's URL.
        ASSERT_NO_FATAL_FAILURE(FakeServiceSuite::SetUp());
        // Each test gets a fresh communicator for the scenario user, with the empty last argument
        // meaning no proxy.
        communicator =
            std::make_unique<TSystrayCommunicator>(Anna, AnnasPassword, fake->ServiceUrl(), QString());
    }

    std::unique_ptr<TSystrayCommunicator> communicator;
};

TEST_F(CommunicatorIntegrationTest, SignsInWithTheRightCredentials)
{
    QString text = "left over";
    // 0 means signed in, and the text handed in is cleared on success.
    EXPECT_EQ(communicator->CheckCommunication(text), 0);
    EXPECT_EQ(text, "");
    // 17 is the ID the fake gives this user for these credentials.
    EXPECT_EQ(communicator->GetUserID(), 17u);
}

struct ProbeCase {
    const char *Name;
    const char *Control;
    QJsonObject Body;
    qint8 Result;
    QString Text; // empty: any non-empty text
};

TEST_F(CommunicatorIntegrationTest, CheckCommunicationReportsEachWayOfFailing)
{
    // Result is the signed code CheckCommunication returns; -1 covers a dropped connection, a body
    // that is not XML and a SOAP fault alike.
    const ProbeCase cases[] = {
        {"login refused", "refuse-login", {}, 1, "Invalid username or password"},
        {"version mismatch",
         "response-code",
         {{"operation", "GetUserID"}, {"code", 2}, {"text", "Protocol 1.1 expected"}},
         2,
         "Protocol 1.1 expected"},
        {"service code 3",
         "response-code",
         {{"operation", "GetUserID"}, {"code", 3}, {"text", "Later"}},
         3,
         "Later"},
        {"connection dropped", "drop", {{"operation", "GetUserID"}}, -1, ""},
        {"not XML", "garbage", {{"operation", "GetUserID"}}, -1, ""},
        // XML reads a CR LF as one line feed, so one space is left of it.
        {"fault over two lines",
         "fault",
         {{"operation", "GetUserID"}, {"faultString", "Database down\r\nretry\nlater"}},
         -1,
         "Database down retry later"},
    };
    for (const ProbeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Scripted failures last until reset, so each case resets first to keep the previous
        // case's failure out.
        ASSERT_TRUE(fake->Control("reset").value("ok").toBool());
        ASSERT_TRUE(fake->Control(c.Control, c.Body).value("ok").toBool());
        QString text;
        EXPECT_EQ(communicator->CheckCommunication(text), c.Result);
        if (c.Text.isEmpty())
            EXPECT_FALSE(text.isEmpty());
        else
            EXPECT_EQ(text, c.Text);
        // Whatever the failure, the text comes back on one line.
        EXPECT_FALSE(text.contains('\n') || text.contains('\r'));
    }
}

TEST_F(CommunicatorIntegrationTest, WrongPasswordIsRefusedAndNewCredentialsGoToTheSameEndpoint)
{
    // A wrong password gives 1 from CheckCommunication, and GetUserID throws with that same code
    // instead of returning.
    TSystrayCommunicator wrong(Anna, "guess", fake->ServiceUrl(), QString());
    QString text;
    EXPECT_EQ(wrong.CheckCommunication(text), 1);
    try {
        wrong.GetUserID();
        FAIL() << "no exception";
    } catch (const TSystrayCommunicationException &e) {
        EXPECT_EQ(e.Code(), 1);
    }

    // The new URL's .invalid host cannot resolve, yet the next check succeeds, so the communicator
    // keeps sending to the endpoint it was built with.
    wrong.RefreshAuthentication(Anna, AnnasPassword, "https://nowhere.invalid/app/SOAP_systray_client/");
    EXPECT_EQ(wrong.CheckCommunication(text), 0) << text.toStdString();
}

TEST_F(CommunicatorIntegrationTest, UnansweredCallRaisesCode255)
{
    // Dropping GetUserID makes the call throw code 255, which read as qint8 is the -1
    // CheckCommunication reports.
    ASSERT_TRUE(fake->Control("drop", {{"operation", "GetUserID"}}).value("ok").toBool());
    try {
        communicator->GetUserID();
        FAIL() << "no exception";
    } catch (const TSystrayCommunicationException &e) {
        EXPECT_EQ(e.Code(), 255);
        EXPECT_FALSE(e.Message().isEmpty());
    }
}

TEST_F(CommunicatorIntegrationTest, ProxyIsUsedUntilItIsCleared)
{
    // The fake's plain-http port is no proxy, so a call sent through it cannot succeed.
    communicator->SetProxy(QStringLiteral("127.0.0.1:%1").arg(fake->HttpPort()));
    QString text;
    EXPECT_EQ(communicator->CheckCommunication(text), -1);
    // An empty string clears the proxy, and the same communicator signs in again.
    communicator->SetProxy(QString());
    EXPECT_EQ(communicator->CheckCommunication(text), 0) << text.toStdString();
}

TEST_F(CommunicatorIntegrationTest, FolderLoadWithWorkTimes)
{
    // Tokyo's offset differs from the fake's +01:00, so a time kept at the sent offset instead of
    // the local one would miss by hours and fail the NEAR checks.
    ScopedLocalTimeZone tokyo("Asia/Tokyo"); // the fake service sends +01:00
    TVelkoTaskList list;
    list.SetFolderID(2);
    list.SetWithWorkTimes(true);

    // false selects the folder's tasks; true, as below, loads the user's timed tasks.
    const TVelkoResponse response = Load(list, *communicator, false);

    ASSERT_EQ(response.Code(), 0) << response.Text().toStdString();
    // 0 is the separator row, kept in the position the service sent it.
    EXPECT_EQ(TaskIds(list), (QList<int>{101, 0, 102, 103}));
    const TVelkoTask &report = *list.GetTask(0);
    EXPECT_EQ(report.Title(), "Quarterly report");
    EXPECT_EQ(report.Description(), "Numbers for Q3");
    EXPECT_EQ(report.WorkSeconds(), 3600);
    EXPECT_EQ(report.TodayWorkSeconds(), 600);
    // Sent with +01:00; stored on the local clock.
    EXPECT_NEAR(report.DueDate(), LocalInMinutes(60), TwoMinutes);
    // The end lies one hour, 1/24 of a day, after the due date.
    EXPECT_NEAR(report.EndDate() - report.DueDate(), 1.0 / 24, 1e-9);
    EXPECT_TRUE(list.GetTask(1)->IsSeparator());
    EXPECT_TRUE(list.GetTask(2)->TaskDone());
    // The done task has no due date, stored as 0.
    EXPECT_EQ(list.GetTask(2)->DueDate(), 0);
    EXPECT_EQ(list.GetTask(3)->DelegatedBy(), QString::fromUtf8("Béla Kovács"));

    // Reloading the same list without work times must replace the earlier 3600 seconds with 0, not
    // keep them.
    list.SetWithWorkTimes(false);
    ASSERT_EQ(Load(list, *communicator, false).Code(), 0);
    EXPECT_EQ(list.GetTask(0)->WorkSeconds(), 0);
}

TEST_F(CommunicatorIntegrationTest, TimedLoadGivesTheUsersTimedTasks)
{
    ScopedLocalTimeZone tokyo("Asia/Tokyo"); // the fake service sends +01:00
    TVelkoTaskList list;
    ASSERT_EQ(Load(list, *communicator, true).Code(), 0);
    EXPECT_EQ(TaskIds(list), (QList<int>{201, 202, 203}));
    const TVelkoTask &deadlineOnly = *list.GetTask(1);
    // The fake sends task 202 with a nil DueDate, which becomes 0, while its EndDate, 300 minutes
    // ahead, stays set.
    EXPECT_EQ(deadlineOnly.DueDate(), 0);
    EXPECT_NEAR(deadlineOnly.EndDate(), LocalInMinutes(300), TwoMinutes);
}

TEST_F(CommunicatorIntegrationTest, DelegatedTaskCannotBeSetDoneHere)
{
    TVelkoTaskList list;
    list.SetFolderID(2);
    ASSERT_EQ(Load(list, *communicator, false).Code(), 0);

    const TVelkoTask *delegated = TaskById(list, 103);
    ASSERT_NE(delegated, nullptr);
    // SetTaskDoneJob gives a callable run against the communicator; the fake refuses task 103 with
    // code 3, which Delegated() recognises.
    const TTaskDoneOutcome refused = delegated->SetTaskDoneJob(true)(*communicator);
    EXPECT_TRUE(refused.Refused);
    EXPECT_EQ(refused.Code, 3);
    EXPECT_TRUE(refused.Delegated());

    EXPECT_FALSE(TaskById(list, 101)->SetTaskDoneJob(true)(*communicator).Refused);
    // The list is reloaded to read the done flags the service now holds; 101 changed, 103 did not.
    ASSERT_EQ(Load(list, *communicator, false).Code(), 0);
    EXPECT_TRUE(TaskById(list, 101)->TaskDone());
    EXPECT_FALSE(TaskById(list, 103)->TaskDone());

    // And back: un-ticked, the service has it open again.
    EXPECT_FALSE(TaskById(list, 101)->SetTaskDoneJob(false)(*communicator).Refused);
    ASSERT_EQ(Load(list, *communicator, false).Code(), 0);
    EXPECT_FALSE(TaskById(list, 101)->TaskDone());
}

TEST_F(CommunicatorIntegrationTest, LogEventsWithTheUnseenFlagAndTheirSentences)
{
    ScopedLocalTimeZone tokyo("Asia/Tokyo"); // the fake service sends +01:00
    TVelkoLogList list;
    ASSERT_EQ(Load(list, *communicator).Code(), 0);
    EXPECT_EQ(LogIds(list), (QList<int>{1, 2, 3, 4}));
    // True until a load asks the service to record that the user has looked.
    EXPECT_TRUE(list.HasUnseen());
    EXPECT_EQ(list.GetLog(0)->Text(), "Progress of task Quarterly report changed to 50%.");
    EXPECT_EQ(list.GetLog(1)->Text(), "Shared project Office move has new task Boxes.");
    EXPECT_EQ(list.GetLog(2)->Text(), "New file plan.pdf attached to info Floor plan.");
    EXPECT_EQ(list.GetLog(3)->Text(), "Partner is registered: Partner Ltd.");
    EXPECT_TRUE(list.GetLog(0)->IsRead());
    EXPECT_NEAR(list.GetLog(3)->Created(), LocalInMinutes(-5), TwoMinutes);

    // With the flag set the next load records the view, and afterwards the flag reads false, so it
    // covers one load only.
    list.SetSetLogViewLastTime(true);
    ASSERT_EQ(Load(list, *communicator).Code(), 0);
    EXPECT_FALSE(list.HasUnseen());
    EXPECT_FALSE(list.SetLogViewLastTime());

    // createdMinutesAgo -1 puts the event one minute after now, later than the view just recorded,
    // so the next load reports unseen again.
    const QJsonObject added = fake->Control("log-event", {{"user", Anna},
                                                          {"logClass", 1},
                                                          {"changeType", 4},
                                                          {"taskTitle", "Invoice"},
                                                          {"createdMinutesAgo", -1}});
    ASSERT_TRUE(added.contains("id"));
    ASSERT_EQ(Load(list, *communicator).Code(), 0);
    EXPECT_TRUE(list.HasUnseen());
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(LogById(list, added.value("id").toInt())->Text(), "Task Invoice set done.");
}

TEST_F(CommunicatorIntegrationTest, MarkReadThenDeleteReadLogs)
{
    TVelkoLogList list;
    ASSERT_EQ(Load(list, *communicator).Code(), 0);
    ASSERT_FALSE(LogById(list, 3)->IsRead());
    RaiseOnServiceFailure(communicator->MarkLogRead(3, true));
    ASSERT_EQ(Load(list, *communicator).Code(), 0);
    EXPECT_TRUE(LogById(list, 3)->IsRead());

    // Removes every read event: 1 was read in the scenario and 3 was marked just now.
    EXPECT_TRUE(communicator->DeleteReadLogs());

    ASSERT_EQ(Load(list, *communicator).Code(), 0);
    EXPECT_EQ(LogIds(list), (QList<int>{2, 4})); // 1 was read already
}

TEST_F(CommunicatorIntegrationTest, StatusLogsAreStoredAndListed)
{
    // From yesterday on: the scenario's stored periods and the running one, three records in all.
    const GetStatusLogsResponse before = communicator->GetStatusLogs(QDate::currentDate().addDays(-1));
    ASSERT_EQ(before.Response.Code, 0);
    ASSERT_EQ(before.StatusLogList.size(), 3u);
    EXPECT_EQ(before.StatusLogList[0].ID, 501);
    EXPECT_EQ(before.StatusLogList[2].ID, -1); // the running period
    EXPECT_FALSE(before.StatusLogList[2].EndDate.has_value());

    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-600);
    TStatusLog period;
    // Seconds and milliseconds are dropped, so the start and end sent are values the service's
    // text form carries back exactly.
    period.StartDate = QDateTime(start.date(), QTime(start.time().hour(), start.time().minute()), Qt::UTC);
    period.EndDate = period.StartDate.addSecs(300);
    period.Status = tsInterrupt;
    // Non-ASCII text checks that the description survives encoding both ways.
    period.Description = QString::fromUtf8("Telefon – ügyfél");
    const SetStatusLogsResponse stored = communicator->SetStatusLogs({period});
    ASSERT_EQ(stored.Response.Code, 0);
    ASSERT_EQ(stored.StatusLogList.size(), 1u);
    // The answer lists the stored record with the ID the service assigned to it.
    const int id = stored.StatusLogList[0].ID;
    EXPECT_GT(id, 0);

    const GetStatusLogsResponse after = communicator->GetStatusLogs(QDate::currentDate().addDays(-1));
    // Looked up by ID, since the answer also holds the scenario's periods and the running one.
    const auto found = std::find_if(after.StatusLogList.begin(), after.StatusLogList.end(),
                                    [id](const TStatusLog &log) { return log.ID == id; });
    ASSERT_NE(found, after.StatusLogList.end());
    EXPECT_EQ(found->StartDate, period.StartDate);
    EXPECT_EQ(found->EndDate, period.EndDate);
    EXPECT_EQ(found->Status, tsInterrupt);
    EXPECT_EQ(found->Description, period.Description);
}

} // namespace

#endif
