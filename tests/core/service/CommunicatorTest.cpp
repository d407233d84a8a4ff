/*
 * Drives the communicator through a TServiceScript holding each operation's answer, an optional
 * Raise hook that throws instead, the list of operations called and the last request of each kind.
 * ScriptedCommunicator wires a script, and optionally a given THTTPRIO, into a communicator. The
 * tests check how answer codes are narrowed to 8 bits, which exceptions are wrapped as code 255,
 * and what every request carries. The exception and response value types and ReplaceEnterToSpace
 * are tested on their own.
 */
#include "CommunicatorScript.h"
#include "USystrayCommunicator.h"
#include "UVelkoResponse.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::shared_ptr<TServiceScript> NewScript()
{
    return std::make_shared<TServiceScript>();
}

struct CheckCase {
    const char *Name;
    std::function<void(TServiceScript &)> Arrange;
    qint8 Result;
    QString Text;
};

TEST(CommunicatorTest, CheckCommunicationTurnsEveryOutcomeIntoASignedCodeAndText)
{
    // Codes are cut to their low 8 bits and read as signed: 0x104 gives 4, -5 stays -5, 255 gives
    // -1, and a nonzero code whose low byte is 0 (256, -256) gives -1.
    const CheckCase cases[] = {
        {"accepted", [](TServiceScript &s) { s.UserID.UserID = 12; }, 0, ""},
        {"credentials refused",
         [](TServiceScript &s) {
             s.UserID.Response = {1, "x"};
         },
         1, "x"},
        {"protocol version",
         [](TServiceScript &s) {
             s.UserID.Response = {2, "old client"};
         },
         2, "old client"},
        {"service code 3",
         [](TServiceScript &s) {
             s.UserID.Response = {3, "busy"};
         },
         3, "busy"},
        {"code reduced to 8 bits",
         [](TServiceScript &s) {
             s.UserID.Response = {0x104, "four"};
         },
         4, "four"},
        {"negative service code",
         [](TServiceScript &s) {
             s.UserID.Response = {-5, "below zero"};
         },
         -5, "below zero"},
        // A refusal whose low 8 bits are 0 must not read as signed in.
        {"service code 256",
         [](TServiceScript &s) {
             s.UserID.Response = {256, "wrapped"};
         },
         -1, "wrapped"},
        {"service code -256",
         [](TServiceScript &s) {
             s.UserID.Response = {-256, "wrapped below"};
         },
         -1, "wrapped below"},
        {"service code 255 reads as -1",
         [](TServiceScript &s) {
             s.UserID.Response = {255, "odd"};
         },
         -1, "odd"},
        {"transport failure",
         [](TServiceScript &s) { s.Raise = [] { throw ESOAPHTTPException("Could not connect to server"); }; },
         -1, "Could not connect to server"},
        {"fault with line breaks",
         [](TServiceScript &s) { s.Raise = [] { throw ERemotableException("a\r\nb", "Server"); }; }, -1,
         "a  b"},
        {"other error with line breaks",
         [](TServiceScript &s) { s.Raise = [] { throw std::runtime_error("line1\nline2\r"); }; }, -1,
         "line1 line2 "},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto script = NewScript();
        c.Arrange(*script);
        auto communicator = ScriptedCommunicator(script);
        // The text starts non-empty to show that even the accepted case overwrites it, with an
        // empty string.
        QString text = "left over";
        EXPECT_EQ(communicator->CheckCommunication(text), c.Result);
        EXPECT_EQ(text, c.Text);
        // Every outcome comes from exactly one GetUserID call and no other request.
        EXPECT_EQ(script->Calls, QStringList{"GetUserID"});
    }
}

TEST(CommunicatorTest, GetUserIDAndDeleteReadLogsRaiseTheServiceCodeInEightBits)
{
    auto script = NewScript();
    script->UserID.UserID = 77;
    auto communicator = ScriptedCommunicator(script);
    EXPECT_EQ(communicator->GetUserID(), 77u);
    // With the script's default answer DeleteReadLogs returns true; a failure code makes it throw
    // rather than return false.
    EXPECT_TRUE(communicator->DeleteReadLogs());

    // 258 is 0x102, so the exception carries 2 while the message is the service's text.
    script->DeleteReadLogs = {{258, "cannot delete"}};
    try {
        communicator->DeleteReadLogs();
        FAIL() << "no exception";
    } catch (const TSystrayCommunicationException &e) {
        EXPECT_EQ(e.Code(), 2);
        EXPECT_EQ(e.Message(), "cannot delete");
    }
}

// Every operation turns the transport's failure into code 255 and lets any other error through unchanged.
TEST(CommunicatorTest, TransportFailuresBecomeCode255AndOtherErrorsPassThrough)
{
    const std::pair<const char *, std::function<void(TSystrayCommunicator &)>> calls[] = {
        {"GetFolderTaskList", [](TSystrayCommunicator &c) { c.GetFolderTaskList(2, true); }},
        {"GetTimedTaskList", [](TSystrayCommunicator &c) { c.GetTimedTaskList(); }},
        {"GetLogList", [](TSystrayCommunicator &c) { c.GetLogList(false); }},
        {"MarkLogRead", [](TSystrayCommunicator &c) { c.MarkLogRead(1, true); }},
        {"SetTaskDone", [](TSystrayCommunicator &c) { c.SetTaskDone(1, true); }},
        {"GetStatusLogs", [](TSystrayCommunicator &c) { c.GetStatusLogs(QDate(2024, 1, 5)); }},
        {"SetStatusLogs", [](TSystrayCommunicator &c) { c.SetStatusLogs({}); }},
        {"GetUserID", [](TSystrayCommunicator &c) { c.GetUserID(); }},
        {"DeleteReadLogs", [](TSystrayCommunicator &c) { c.DeleteReadLogs(); }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        auto script = NewScript();
        auto communicator = ScriptedCommunicator(script);
        // The transport exception becomes code 255 with its own message; the response-parsing
        // exception thrown next comes through unwrapped.
        script->Raise = [] { throw ESOAPHTTPException("Connection refused", 0); };
        try {
            call(*communicator);
            ADD_FAILURE() << "no exception";
        } catch (const TSystrayCommunicationException &e) {
            EXPECT_EQ(e.Code(), 255);
            EXPECT_EQ(e.Message(), "Connection refused");
        }
        script->Raise = [] { throw ESOAPResponseException("no Response element"); };
        EXPECT_THROW(call(*communicator), ESOAPResponseException);
    }
}

TEST(CommunicatorTest, AnswersWithAFailureCodeGoBackToTheCaller)
{
    auto script = NewScript();
    script->FolderTasks.Response = {5, "no folder"};
    script->SetTaskDone = {{3, "delegated"}};
    auto communicator = ScriptedCommunicator(script);
    // Unlike GetUserID and DeleteReadLogs, these operations return a failure code in their result
    // instead of throwing.
    EXPECT_EQ(communicator->GetFolderTaskList(9, false).Response.Code, 5);
    EXPECT_EQ(communicator->SetTaskDone(4, true).Text, "delegated");
}

TEST(CommunicatorTest, RequestsCarryTheAuthenticationBlockAndTheArguments)
{
    auto script = NewScript();
    auto communicator = ScriptedCommunicator(script);

    communicator->GetFolderTaskList(2, false);
    // Each request's Auth block carries the client's protocol version next to the credentials the
    // communicator was made with.
    EXPECT_EQ(script->LastAuth.Version, "1.0.0-beta");
    EXPECT_EQ(script->LastAuth.UserName, "anna");
    EXPECT_EQ(script->LastAuth.Password, "secret");
    EXPECT_EQ(script->LastFolderRequest.FolderID, 2);
    EXPECT_TRUE(script->LastFolderRequest.WithWorkTimes_Specified); // sent even when false
    EXPECT_FALSE(script->LastFolderRequest.WithWorkTimes);

    communicator->GetLogList(true);
    EXPECT_TRUE(script->LastLogsRequest.SetLogViewLastTime);
    communicator->MarkLogRead(7, true);
    EXPECT_EQ(script->LastMarkLogRead.LogID, 7);
    EXPECT_TRUE(script->LastMarkLogRead.Read_);
    communicator->SetTaskDone(41, false);
    EXPECT_EQ(script->LastSetTaskDone.TaskID, 41);
    EXPECT_FALSE(script->LastSetTaskDone.Done);
    communicator->GetStatusLogs(QDate(2024, 2, 29));
    EXPECT_EQ(script->LastGetStatusLogs.DateFrom, QDate(2024, 2, 29));
    communicator->SetStatusLogs({});
    EXPECT_TRUE(script->LastSetStatusLogs.StatusLogList_Specified); // an empty list is still a list
    EXPECT_TRUE(script->LastSetStatusLogs.StatusLogList.empty());
    EXPECT_EQ(script->LastSetStatusLogs.Auth.UserName, "anna");
}

TEST(CommunicatorTest, RefreshAuthenticationChangesTheNextRequestsCredentials)
{
    auto script = NewScript();
    auto communicator = ScriptedCommunicator(script);
    // Only the credentials are checked here; the version stays as it was.
    communicator->RefreshAuthentication("bela", "new pass", "https://elsewhere.example/x/");
    communicator->GetTimedTaskList();
    EXPECT_EQ(script->LastAuth.UserName, "bela");
    EXPECT_EQ(script->LastAuth.Password, "new pass");
    EXPECT_EQ(script->LastAuth.Version, "1.0.0-beta");
}

TEST(CommunicatorTest, ProxyIsTheSoapClientsProxy)
{
    // A shared client shows the communicator reads and writes the client's own proxy setting: a
    // change on either side is seen on the other.
    auto client = std::make_shared<THTTPRIO>();
    auto communicator = ScriptedCommunicator(NewScript(), client);
    communicator->SetProxy("proxy.example:3128");
    EXPECT_EQ(client->Proxy(), "proxy.example:3128");
    client->SetProxy("other:8080");
    EXPECT_EQ(communicator->Proxy(), "other:8080");
    communicator->SetProxy("");
    EXPECT_EQ(client->Proxy(), "");
}

TEST(CommunicatorTest, ProductionCommunicatorStartsWithTheGivenProxy)
{
    // Only the proxy handed to the constructor is read back.
    TSystrayCommunicator communicator("anna", "secret", "https://127.0.0.1:9/app/SOAP_systray_client/",
                                      "proxy.example:3128");
    EXPECT_EQ(communicator.Proxy(), "proxy.example:3128");
}

TEST(CommunicatorTest, ExceptionKeepsCodeAndMessageAndGivesTheMessageAsWhat)
{
    const TSystrayCommunicationException e(255, QString::fromUtf8("Kapcsolódás sikertelen"));
    EXPECT_EQ(e.Code(), 255);
    // The code is kept as given; narrowed to qint8, 255 is the -1 CheckCommunication reports.
    EXPECT_EQ(static_cast<qint8>(e.Code()), -1);
    EXPECT_EQ(e.Message(), QString::fromUtf8("Kapcsolódás sikertelen"));
    // what() gives the message as UTF-8 bytes, so it equals the UTF-8 literal, accents included.
    EXPECT_STREQ(e.what(), "Kapcsolódás sikertelen");
}

TEST(CommunicatorTest, VelkoResponseKeepsCodeAndText)
{
    const TVelkoResponse failed(-1, "m");
    EXPECT_EQ(failed.Code(), -1);
    EXPECT_EQ(failed.Text(), "m");
    // Built from a service TResponse, it takes over that response's code and text.
    const TVelkoResponse fromService(TResponse{6, "no such folder"});
    EXPECT_EQ(fromService.Code(), 6);
    EXPECT_EQ(fromService.Text(), "no such folder");
}

TEST(CommunicatorTest, ReplaceEnterToSpaceReplacesEachLineBreakCharacterByOneSpace)
{
    // One space per line-break character, so a CR LF pair becomes two spaces and a tab stays.
    const std::pair<QString, QString> cases[] = {
        {"a\r\nb", "a  b"},           {"\n", " "}, {"a\rb\nc", "a b c"},
        {"tab\tstays", "tab\tstays"}, {"", ""},    {"\r\n\r\n", "    "},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(ReplaceEnterToSpace(input), expected) << input.toStdString();
}

} // namespace
