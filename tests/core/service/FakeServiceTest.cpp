// The fake service itself, over real HTTPS with hand-written request XML: the client tests rely on it
// answering like the real service, so its answers are checked here by structure (namespaces, elements).

#include "FakeServiceSuite.h"
#include "HttpExchange.h"
#include "UHosts.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

#ifdef ZN_FAKE_SERVICE

namespace {

// The service namespace, used to build requests and, bound to the z prefix, to match answers.
const char *const Namespace = "https://zentrio.example/app/SOAP_systray_client/wsdl.php";
// Auth children as the fake expects them, with the password's ampersand and angle brackets
// escaped; the fake signs this in as user 17.
const QString Auth = QStringLiteral("<Version>1.0.0-beta</Version><UserName>anna</UserName>"
                                    "<Password>s3cret &amp; &lt;pass&gt;</Password>");

// POSTs with the SOAP content type and action header, trusting caFile; the certificate test passes
// an empty one and expects verification to fail.
THttpReply Post(const QString &url, const QByteArray &soapAction, const QByteArray &body,
                const QString &caFile, long timeoutMs = 20000)
{
    return HttpExchange(url, body,
                        {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + soapAction + "\""},
                        caFile, timeoutMs);
}

// %1 is the operation, %2 its children, %3 the namespace bound to q; passing another ns builds the
// wrong-namespace request.
QByteArray Envelope(const QString &operation, const QString &children, const QString &ns = Namespace)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                          "<soap:Body><q:%1 xmlns:q=\"%3\">%2</q:%1></soap:Body></soap:Envelope>")
        .arg(operation, children, ns)
        .toUtf8();
}

// Deleter that frees the parsed document on every return path of XPath.
struct TDocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

// Text of every node the expression selects; prefixes s (envelope), z (service) and xsi are bound.
QStringList XPath(const QByteArray &xml, const char *expression)
{
    std::unique_ptr<xmlDoc, TDocFree> doc(
        xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        return {QStringLiteral("<not XML>")};
    xmlXPathContext *context = xmlXPathNewContext(doc.get());
    xmlXPathRegisterNs(context, BAD_CAST "s", BAD_CAST "http://schemas.xmlsoap.org/soap/envelope/");
    xmlXPathRegisterNs(context, BAD_CAST "z", BAD_CAST Namespace);
    xmlXPathRegisterNs(context, BAD_CAST "xsi", BAD_CAST "http://www.w3.org/2001/XMLSchema-instance");
    xmlXPathObject *found = xmlXPathEvalExpression(BAD_CAST expression, context);
    QStringList texts;
    // An expression that selects nothing, or fails to evaluate, leaves found or its node set null
    // and gives an empty list.
    for (int i = 0; found && found->nodesetval && i < found->nodesetval->nodeNr; ++i) {
        // The node's text content, for an attribute its value; libxml2 allocates the copy, so it
        // is freed after conversion.
        xmlChar *text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
        texts.append(QString::fromUtf8(reinterpret_cast<const char *>(text)));
        xmlFree(text);
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return texts;
}

QString First(const QByteArray &xml, const char *expression)
{
    const QStringList texts = XPath(xml, expression);
    return texts.isEmpty() ? QStringLiteral("<none>") : texts.first();
}

QString UtcText(const QDateTime &value)
{
    // Whole seconds in UTC with a Z suffix, the form the status-log request sends.
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

class FakeServiceTest : public FakeServiceSuite<> {
protected:
    // The action header is "urn:xmethods-delayed-quotes#" plus the operation; an action naming
    // another operation draws a client fault.
    static THttpReply Call(const QString &operation, const QString &children, long timeoutMs = 20000)
    {
        return Post(fake->ServiceUrl(), "urn:xmethods-delayed-quotes#" + operation.toUtf8(),
                    Envelope(operation, children), fake->CaFile(), timeoutMs);
    }
};

TEST_F(FakeServiceTest, SignInAnswersByCredentialsAndVersion)
{
    struct TCase {
        QString Auth;
        QString Code;
        QString UserID;
    };
    // Only the escaped password signs in. The unescaped one and an unknown user get 1, an old
    // version gets 2, each with UserID 0, and a second known user gets 18.
    const TCase cases[] = {
        {Auth, "0", "17"},
        {"<Version>1.0.0-beta</Version><UserName>anna</UserName><Password>s3cret</Password>", "1", "0"},
        {"<Version>1.0.0-beta</Version><UserName>nobody</UserName><Password>x</Password>", "1", "0"},
        {"<Version>1.0.0-beta</Version><UserName>bob@example.com</UserName><Password>pw</Password>", "0",
         "18"},
        {"<Version>0.9</Version><UserName>anna</UserName><Password>s3cret &amp; &lt;pass&gt;</Password>", "2",
         "0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Auth.toStdString());
        const THttpReply answer = Call("GetUserID", c.Auth);
        ASSERT_EQ(answer.Curl, CURLE_OK);
        EXPECT_EQ(answer.Status, 200);
        // Output element qualified, its children unqualified.
        EXPECT_EQ(First(answer.Body, "/s:Envelope/s:Body/z:GetUserIDResponse/Response/Code"), c.Code);
        EXPECT_EQ(First(answer.Body, "/s:Envelope/s:Body/z:GetUserIDResponse/UserID"), c.UserID);
    }
    const THttpReply refused = Call("GetUserID", cases[1].Auth);
    EXPECT_EQ(First(refused.Body, "//Response/Text"), "Invalid username or password");
}

TEST_F(FakeServiceTest, RefusedLoginAndResponseCodeLastUntilReset)
{
    // A scripted code affects only the named operation and comes without a task list; other
    // operations answer normally.
    fake->Control("response-code", {{"operation", "GetTimedTasks"}, {"code", 9}, {"text", "Maintenance"}});
    const THttpReply timed = Call("GetTimedTasks", Auth);
    EXPECT_EQ(First(timed.Body, "//z:GetTimedTasksResponse/Response/Code"), "9");
    EXPECT_EQ(First(timed.Body, "//z:GetTimedTasksResponse/Response/Text"), "Maintenance");
    EXPECT_TRUE(XPath(timed.Body, "//TaskList").isEmpty());
    EXPECT_EQ(First(Call("GetUserID", Auth).Body, "//Response/Code"), "0") << "other operations unchanged";

    // refuse-login lasts across calls until reset, which clears it and the scripted code alike.
    fake->Control("refuse-login");
    EXPECT_EQ(First(Call("GetUserID", Auth).Body, "//Response/Code"), "1");

    fake->Control("reset");
    EXPECT_EQ(First(Call("GetUserID", Auth).Body, "//Response/Code"), "0");
    EXPECT_EQ(XPath(Call("GetTimedTasks", Auth).Body, "//TaskList/ID"), QStringList({"201", "202", "203"}));
}

TEST_F(FakeServiceTest, ScriptedFailures)
{
    struct TCase {
        const char *Path;
        QJsonObject Body;
        CURLcode Curl;
        long Status;
        QString Check; // expected faultstring ("<not XML>" when the body does not parse), or empty
    };
    const TCase cases[] = {
        {"fault", {{"operation", "GetUserID"}, {"faultString", "Boom <now>"}}, CURLE_OK, 500, "Boom <now>"},
        {"garbage", {{"operation", "GetUserID"}}, CURLE_OK, 200, "<not XML>"},
        {"drop", {}, CURLE_GOT_NOTHING, 0, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path);
        fake->Control("reset");
        ASSERT_TRUE(fake->Control(c.Path, c.Body).value("ok").toBool());
        const THttpReply answer = Call("GetUserID", Auth);
        EXPECT_EQ(answer.Curl, c.Curl) << curl_easy_strerror(answer.Curl);
        EXPECT_EQ(answer.Status, c.Status);
        if (!c.Check.isEmpty()) {
            EXPECT_EQ(First(answer.Body, "/s:Envelope/s:Body/s:Fault/faultstring"), c.Check);
        }
    }
}

TEST_F(FakeServiceTest, StallIsBoundedAndReleasedByReset)
{
    // GetUserID is held for one second: a 300 ms client times out, and the next call, with the
    // default timeout, gets its answer once the second is over.
    fake->Control("stall", {{"operation", "GetUserID"}, {"seconds", 1}});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Call("GetUserID", Auth, 300).Curl, CURLE_OPERATION_TIMEDOUT);
    const THttpReply late = Call("GetUserID", Auth);
    // At least 1000 ms since the first call began, so the second call waited out the stall.
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_EQ(First(late.Body, "//Response/Code"), "0") << "answers normally once the stall is over";

    // Seconds 0 with no operation still holds calls long enough for a 500 ms client to time out;
    // reset ends it, and the last call must answer well inside ten seconds.
    fake->Control("stall", {{"seconds", 0}});
    timer.restart();
    EXPECT_EQ(Call("GetUserID", Auth, 500).Curl, CURLE_OPERATION_TIMEDOUT);
    fake->Control("reset");
    EXPECT_EQ(First(Call("GetUserID", Auth).Body, "//Response/Code"), "0");
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(FakeServiceTest, CertificateIsTrustedOnlyThroughTheCaFile)
{
    const QByteArray body = Envelope("GetUserID", Auth);
    const QByteArray action = "urn:xmethods-delayed-quotes#GetUserID";
    // Without the CA file the fake's certificate fails verification; with it the same request
    // succeeds.
    EXPECT_EQ(Post(fake->ServiceUrl(), action, body, QString()).Curl, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(Post(fake->ServiceUrl(), action, body, fake->CaFile()).Curl, CURLE_OK);
    // The environment points the program at this instance.
    EXPECT_EQ(ServiceHost(), fake->ServiceHost());
    EXPECT_EQ(ExtraCaFile(), fake->CaFile());
    EXPECT_EQ(UpgradeHost(), fake->UpgradeHost());
}

TEST_F(FakeServiceTest, MalformedRequestsGetAClientFault)
{
    struct TCase {
        const char *Name;
        QByteArray Action;
        QByteArray Body;
    };
    // Each case breaks one rule the fake enforces: matching action, service namespace, unqualified
    // children, child order, known children, required children, well-formed XML.
    const TCase cases[] = {
        {"action of another operation", "urn:xmethods-delayed-quotes#GetLogs", Envelope("GetUserID", Auth)},
        {"wrong namespace", "urn:xmethods-delayed-quotes#GetUserID",
         Envelope("GetUserID", Auth, "urn:other")},
        {"qualified child", "urn:xmethods-delayed-quotes#GetUserID",
         Envelope("GetUserID",
                  "<q:Version>1.0.0-beta</q:Version><UserName>anna</UserName><Password>x</Password>")},
        {"children out of order", "urn:xmethods-delayed-quotes#MarkLogRead",
         Envelope("MarkLogRead", "<Auth>" + Auth + "</Auth><Read>true</Read><LogID>2</LogID>")},
        {"unknown child", "urn:xmethods-delayed-quotes#GetTimedTasks",
         Envelope("GetTimedTasks", Auth + "<FolderID>2</FolderID>")},
        {"missing password", "urn:xmethods-delayed-quotes#GetUserID",
         Envelope("GetUserID", "<Version>1.0.0-beta</Version><UserName>anna</UserName>")},
        {"not XML", "urn:xmethods-delayed-quotes#GetUserID", "<soap:Envelope"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const THttpReply answer = Post(fake->ServiceUrl(), c.Action, c.Body, fake->CaFile());
        EXPECT_EQ(answer.Status, 500);
        // Every malformed request gets status 500 and a SOAP fault naming the client as the cause.
        EXPECT_EQ(First(answer.Body, "/s:Envelope/s:Body/s:Fault/faultcode"), "SOAP-ENV:Client");
    }
}

TEST_F(FakeServiceTest, LogEventsUnseenReadAndDeleted)
{
    const QString noView = "<Auth>" + Auth + "</Auth><SetLogViewLastTime>false</SetLogViewLastTime>";
    // SetLogViewLastTime true records the view, so later calls, with or without the flag, report
    // nothing unseen.
    const QString view = "<Auth>" + Auth + "</Auth><SetLogViewLastTime>true</SetLogViewLastTime>";
    THttpReply logs = Call("GetLogs", noView);
    EXPECT_EQ(XPath(logs.Body, "//z:GetLogsResponse/LogList/LogClass"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(First(logs.Body, "//z:GetLogsResponse/HasUnseen"), "true");
    EXPECT_EQ(First(Call("GetLogs", view).Body, "//HasUnseen"), "false")
        << "the viewing call records the view";
    EXPECT_EQ(First(Call("GetLogs", noView).Body, "//HasUnseen"), "false");

    // The control answer returns the new event's ID; the ampersand in changeInfo checks that the
    // answer escapes it.
    const QJsonObject added = fake->Control("log-event", {{"user", "anna"},
                                                          {"logClass", 1},
                                                          {"changeType", 7},
                                                          {"taskTitle", "Report"},
                                                          {"changeInfo", "a&b.pdf"}});
    logs = Call("GetLogs", noView);
    EXPECT_EQ(First(logs.Body, "//HasUnseen"), "true");
    // A new event is listed last.
    EXPECT_EQ(First(logs.Body, "//LogList[last()]/ID"), QString::number(added.value("id").toInt()));
    EXPECT_EQ(First(logs.Body, "//LogList[last()]/ChangeInfo"), "a&b.pdf");

    const QString mark = "<Auth>" + Auth + "</Auth><LogID>2</LogID><Read>true</Read>";
    EXPECT_EQ(First(Call("MarkLogRead", mark).Body, "//z:MarkLogReadResponse/Code"), "0");
    EXPECT_EQ(First(Call("DeleteReadLogs", Auth).Body, "//z:DeleteReadLogsResponse/Code"), "0");
    logs = Call("GetLogs", noView);
    EXPECT_EQ(XPath(logs.Body, "//LogList/ID"),
              QStringList({"3", "4", QString::number(added.value("id").toInt())}))
        << "event 1 was read in the scenario, event 2 just now";
}

TEST_F(FakeServiceTest, TasksWorkTimesAndDone)
{
    const QString folder = "<Auth>" + Auth + "</Auth><FolderID>2</FolderID>";
    THttpReply tasks = Call("GetTasksOfFolder", folder);
    // The separator row has ID 0 and IsSeparator true.
    EXPECT_EQ(XPath(tasks.Body, "//TaskList/ID"), QStringList({"101", "0", "102", "103"}));
    EXPECT_EQ(XPath(tasks.Body, "//TaskList/IsSeparator"), QStringList({"false", "true", "false", "false"}));
    // Without WithWorkTimes the work seconds are sent as 0, not left out.
    EXPECT_EQ(First(tasks.Body, "//TaskList[ID=101]/WorkSeconds"), "0") << "work times only when asked";
    tasks = Call("GetTasksOfFolder", folder + "<WithWorkTimes>true</WithWorkTimes>");
    EXPECT_EQ(First(tasks.Body, "//TaskList[ID=101]/WorkSeconds"), "3600");
    EXPECT_EQ(First(tasks.Body, "//TaskList[ID=101]/TodayWorkSeconds"), "600");
    // Folder 3 yields no tasks at all.
    EXPECT_EQ(
        XPath(Call("GetTasksOfFolder", "<Auth>" + Auth + "</Auth><FolderID>3</FolderID>").Body, "//TaskList"),
        QStringList());

    const THttpReply timed = Call("GetTimedTasks", Auth);
    // Missing dates are sent as nil elements: DueDate for 202, EndDate for 203.
    EXPECT_EQ(XPath(timed.Body, "//TaskList[ID=202]/DueDate/@xsi:nil"), QStringList({"true"}));
    EXPECT_EQ(XPath(timed.Body, "//TaskList[ID=203]/EndDate/@xsi:nil"), QStringList({"true"}));
    const QDateTime due = QDateTime::fromString(First(timed.Body, "//TaskList[ID=201]/DueDate"), Qt::ISODate);
    // The fake's dates are relative to its own clock: 201 falls due about 12 minutes from now,
    // within a minute.
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(due), 12 * 60, 60) << "due in 12 minutes";

    const auto setDone = [](int id) {
        return Call("SetTaskDone",
                    QStringLiteral("<Auth>%1</Auth><TaskID>%2</TaskID><Done>true</Done>").arg(Auth).arg(id));
    };
    // 103 was delegated by another user, so SetTaskDone is refused with 3; 101 then reads done,
    // and 102 was done already.
    EXPECT_EQ(First(setDone(103).Body, "//z:SetTaskDoneResponse/Code"), "3") << "delegated by someone else";
    EXPECT_EQ(First(setDone(101).Body, "//z:SetTaskDoneResponse/Code"), "0");
    tasks = Call("GetTasksOfFolder", folder);
    EXPECT_EQ(XPath(tasks.Body, "//TaskList/Done"), QStringList({"true", "false", "true", "false"}));
}

TEST_F(FakeServiceTest, StatusLogsStoredAndReturned)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A finished period from an hour to ten minutes ago sent with ID 0, and a running one with ID
    // -1 and a nil end from ten minutes ago on.
    const QString records =
        QStringLiteral(
            "<StatusLogList><ID>0</ID><StartDate>%1</StartDate><EndDate>%2</EndDate><Status>2</Status>"
            "<TaskID>101</TaskID><Description>d</Description><TaskTitle>Quarterly report</TaskTitle>"
            "</StatusLogList>"
            "<StatusLogList><ID>-1</ID><StartDate>%2</StartDate><EndDate xsi:nil=\"true\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><Status>3</Status><TaskID>0</TaskID>"
            "<Description></Description><TaskTitle></TaskTitle></StatusLogList>")
            .arg(UtcText(now.addSecs(-3600)), UtcText(now.addSecs(-600)));
    const THttpReply stored = Call("SetStatusLogs", "<Auth>" + Auth + "</Auth>" + records);
    const QStringList ids = XPath(stored.Body, "//z:SetStatusLogsResponse/StatusLogList/ID");
    ASSERT_EQ(ids.size(), 2);
    // ID 0 asks for a new record and gets an ID above 502; -1 is echoed back unchanged.
    EXPECT_GT(ids[0].toInt(), 502) << "a new id for a record sent with 0";
    EXPECT_EQ(ids[1], "-1");

    // The start's day as seen at +01:00, the offset the fake writes with, so the query from that
    // day includes the stored record.
    const QDate day = now.addSecs(-3600).toOffsetFromUtc(3600).date();
    const auto statusLogs = [](const QDate &from) {
        return Call("GetStatusLogs",
                    "<Auth>" + Auth + "</Auth><DateFrom>" + from.toString(Qt::ISODate) + "</DateFrom>");
    };
    const THttpReply today = statusLogs(day);
    EXPECT_TRUE(XPath(today.Body, "//StatusLogList/ID").contains(ids[0]));
    const QString end =
        First(today.Body, QStringLiteral("//StatusLogList[ID=%1]/EndDate").arg(ids[0]).toUtf8().constData());
    EXPECT_TRUE(end.endsWith("+01:00")) << end.toStdString() << ": written with the service's offset";
    // Compared as instants: the +01:00 text must be the same moment as the UTC end that was sent.
    EXPECT_EQ(QDateTime::fromString(end, Qt::ISODate),
              QDateTime::fromString(UtcText(now.addSecs(-600)), Qt::ISODate));
    const THttpReply tomorrow = statusLogs(day.addDays(1));
    // From tomorrow on only the running period is returned, with status 3 and a nil end.
    EXPECT_EQ(XPath(tomorrow.Body, "//StatusLogList/ID"), QStringList({"-1"})) << "only the running period";
    EXPECT_EQ(XPath(tomorrow.Body, "//StatusLogList/Status"), QStringList({"3"}));
    EXPECT_EQ(XPath(tomorrow.Body, "//StatusLogList/EndDate/@xsi:nil"), QStringList({"true"}));
}

TEST_F(FakeServiceTest, RequestsAreLogged)
{
    Call("GetUserID", Auth);
    const QList<FakeRequest> requests = fake->Requests();
    ASSERT_EQ(requests.size(), 1) << "reset clears the log";
    EXPECT_EQ(requests[0].Operation, "GetUserID");
    EXPECT_EQ(requests[0].SoapAction, "urn:xmethods-delayed-quotes#GetUserID");
    // The log keeps the request body exactly as sent, so it equals a freshly built envelope byte
    // for byte.
    EXPECT_EQ(requests[0].Body, Envelope("GetUserID", Auth));
}

TEST(FakeServiceStart, ABadScenarioIsReportedNotWaitedFor)
{
    QElapsedTimer timer;
    timer.start();
    // The scenario file does not exist: the start must fail quickly and record why, instead of
    // waiting for a server that never comes up.
    const FakeService fake(FakeServiceProgram(), QStringLiteral(ZN_TEST_DATA "/fake/no-such-scenario.json"));
    EXPECT_FALSE(fake.IsRunning());
    EXPECT_TRUE(fake.StartError().contains("no-such-scenario.json")) << fake.StartError().toStdString();
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace

#endif
