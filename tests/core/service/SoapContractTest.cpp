// The service's messages on the wire: requests against XML written by hand, answers as other SOAP stacks
// write them, and every way an answer can fail.

#include "ListLoad.h"
#include "ScriptedTransport.h"
#include "TestSupport.h"
#include "UDateTime.h"
#include "UHosts.h"
#include "USoapXml.h"
#include "UVelkoSystrayService.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <functional>
#include <thread>

// Lets gtest print QString values in failure messages as quoted text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A namespace-aware outline of a document: one line per element ({namespace}name and attributes other than
// namespace declarations), one per non-blank text. Prefixes, declarations and indentation do not show.
void Outline(const xmlNode *node, int depth, QString &out)
{
    // Walks the siblings in document order and recurses into children one level deeper, so two
    // documents give the same outline only when their element trees, namespaces, attributes and
    // non-blank texts match.
    for (; node; node = node->next) {
        const QString indent(depth * 2, u' ');
        // An element is written as {namespace URI} and its local name; an unqualified element gets
        // an empty pair of braces.
        if (node->type == XML_ELEMENT_NODE) {
            out += indent + QStringLiteral("{") +
                   (node->ns ? QString::fromUtf8((const char *)node->ns->href) : QString()) + u'}' +
                   QString::fromUtf8((const char *)node->name);
            // libxml2 keeps namespace declarations off the properties list, so only real
            // attributes are listed, each with its own namespace.
            for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
                // xmlNodeGetContent allocates the value, which is freed once it has been copied
                // into the outline.
                xmlChar *value = xmlNodeGetContent((const xmlNode *)attr);
                out += QStringLiteral(" @{%1}%2=%3")
                           .arg(attr->ns ? QString::fromUtf8((const char *)attr->ns->href) : QString(),
                                QString::fromUtf8((const char *)attr->name),
                                QString::fromUtf8((const char *)value));
                xmlFree(value);
            }
            out += u'\n';
            Outline(node->children, depth + 1, out);
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            const QString text = QString::fromUtf8((const char *)node->content);
            if (!text.trimmed().isEmpty())
                out += indent + u'"' + text + QStringLiteral("\"\n");
        }
    }
}

QString OutlineOf(const QByteArray &xml)
{
    // XML_PARSE_NONET stops the parser from fetching anything over the network.
    xmlDoc *doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    // A document that does not parse gives a fixed marker instead of an outline.
    if (!doc)
        return QStringLiteral("<not well-formed>");
    QString out;
    Outline(xmlDocGetRootElement(doc), 0, out);
    // The tree is freed after the outline has copied what it needs.
    xmlFreeDoc(doc);
    return out;
}

// Puts the service's target namespace in place of every %NS% marker, so expected texts and
// scripted answers follow whatever VelkoSystrayNamespace returns.
QByteArray WithNamespace(const char *xml)
{
    return QByteArray(xml).replace("%NS%", VelkoSystrayNamespace().toUtf8());
}

const TAuthType Auth{"1.0.0-beta", "anna@example.org", "s3cret"};

// How Auth must appear inside a request record: an Auth element with the three fields in this
// order.
const char AuthXml[] = "<Auth><Version>1.0.0-beta</Version><UserName>anna@example.org</UserName>"
                       "<Password>s3cret</Password></Auth>";

// ---- Requests

struct RequestCase {
    const char *Name;
    // Makes one call on the service bound to the scripted transport.
    std::function<void(VelkoSystrayService &)> Call;
    // The SOAPAction the transport must receive for this call.
    const char *SoapAction;
    std::string ExpectedXml; // the whole envelope, %NS% for the target namespace
};

std::string Envelope(const std::string &body)
{
    // Wraps a body in an envelope with soap and schema-instance prefixes; only outlines are
    // compared, so these prefixes need not match the ones the service writes.
    return "<?xml version=\"1.0\"?>\n"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\n"
           "    xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>" +
           body + "</s:Body></s:Envelope>";
}

TStatusLog ClosedInterval()
{
    TStatusLog log;
    log.ID = 0;
    // The +01:00 offsets and the 250 ms on the end check that a closed interval is written in its
    // own offset, with milliseconds only where they are non-zero.
    log.StartDate = QDateTime(QDate(2024, 1, 5), QTime(8, 30, 0), Qt::OffsetFromUTC, 3600);
    log.EndDate = QDateTime(QDate(2024, 1, 5), QTime(9, 15, 30, 250), Qt::OffsetFromUTC, 3600);
    log.Status = 2;
    log.TaskID = 77;
    // The description mixes markup characters, CR LF, a tab and characters XML 1.0 does not allow
    // (U+0001, U+000C, U+FFFF); the expected envelope has the markup escaped, CR as a character
    // reference and the disallowed characters left out.
    log.Description =
        QString("fix <the> \"bug\" & test\r\nnext\tline") + QChar(0x01) + QChar(0x0C) + QChar(0xFFFF);
    // A non-ASCII title checks the UTF-8 output; the expected envelope holds it as raw UTF-8
    // bytes.
    log.TaskTitle = QString::fromUtf8("Árvíztűrő tükörfúrógép");
    return log;
}

TStatusLog RunningInterval()
{
    TStatusLog log;
    // A running interval: ID -1, a UTC start and no end date, which must be written as a nil
    // EndDate.
    log.ID = -1;
    log.StartDate = QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59), Qt::UTC);
    log.Status = 4;
    return log;
}

const std::vector<RequestCase> &RequestCases()
{
    // Built on first use and kept for the whole run, since the test parameters are taken from it.
    static const std::vector<RequestCase> cases = {
        {"MarkLogRead",
         [](VelkoSystrayService &s) {
             // Operations whose input is a request record write Auth as a nested element, followed
             // by the operation's own fields in order.
             s.MarkLogRead(TMarkLogReadRequest{Auth, 7, true});
         },
         "urn:xmethods-delayed-quotes#MarkLogRead",
         Envelope(std::string("<ns1:MarkLogRead xmlns:ns1=\"%NS%\">") + AuthXml +
                  "<LogID>7</LogID><Read>true</Read></ns1:MarkLogRead>")},
        {"GetTasksOfFolderWithoutWorkTimes",
         [](VelkoSystrayService &s) {
             // Without SetWithWorkTimes the WithWorkTimes element is not written at all.
             s.GetTasksOfFolder(TTaskListRequest{Auth, 2});
         },
         "urn:xmethods-delayed-quotes#GetTasksOfFolder",
         Envelope(std::string("<q:GetTasksOfFolder xmlns:q=\"%NS%\">") + AuthXml +
                  "<FolderID>2</FolderID></q:GetTasksOfFolder>")},
        {"GetTasksOfFolderWorkTimesFalse",
         [](VelkoSystrayService &s) {
             // Setting the flag, even to false, makes the element appear; this expected envelope
             // uses a default namespace with xmlns="" on the children, which gives the same
             // outline as the prefixed form.
             TTaskListRequest request{Auth, 2};
             request.SetWithWorkTimes(false);
             s.GetTasksOfFolder(request);
         },
         "urn:xmethods-delayed-quotes#GetTasksOfFolder",
         Envelope(std::string("<GetTasksOfFolder xmlns=\"%NS%\">") +
                  "<Auth xmlns=\"\"><Version>1.0.0-beta</Version><UserName>anna@example.org</UserName>"
                  "<Password>s3cret</Password></Auth><FolderID xmlns=\"\">2</FolderID>"
                  "<WithWorkTimes xmlns=\"\">false</WithWorkTimes></GetTasksOfFolder>")},
        {"GetTimedTasksIsAuthAlone", [](VelkoSystrayService &s) { s.GetTimedTasks(Auth); },
         "urn:xmethods-delayed-quotes#GetTimedTasks",
         Envelope("<ns1:GetTimedTasks xmlns:ns1=\"%NS%\"><Version>1.0.0-beta</Version>"
                  "<UserName>anna@example.org</UserName><Password>s3cret</Password></ns1:GetTimedTasks>")},
        {"GetUserID",
         [](VelkoSystrayService &s) {
             // Operations whose input is the auth record alone write its three fields straight
             // under the operation element. Markup characters in the credentials must arrive as
             // the same text; since outlines compare parsed text, any valid escaping passes.
             s.GetUserID(TAuthType{"1.0.0-beta", "a<b>&c", "p\"'&"});
         },
         "urn:xmethods-delayed-quotes#GetUserID",
         Envelope("<ns1:GetUserID xmlns:ns1=\"%NS%\"><Version>1.0.0-beta</Version>"
                  "<UserName>a&lt;b&gt;&amp;c</UserName><Password>p\"'&amp;</Password></ns1:GetUserID>")},
        {"DeleteReadLogs", [](VelkoSystrayService &s) { s.DeleteReadLogs(Auth); },
         "urn:xmethods-delayed-quotes#DeleteReadLogs",
         Envelope("<ns1:DeleteReadLogs xmlns:ns1=\"%NS%\"><Version>1.0.0-beta</Version>"
                  "<UserName>anna@example.org</UserName><Password>s3cret</Password></ns1:DeleteReadLogs>")},
        {"GetLogs",
         [](VelkoSystrayService &s) {
             // The SetLogViewLastTime flag is written as true or false text.
             s.GetLogs(TGetLogsRequest{Auth, true});
         },
         "urn:xmethods-delayed-quotes#GetLogs",
         Envelope(std::string("<ns1:GetLogs xmlns:ns1=\"%NS%\">") + AuthXml +
                  "<SetLogViewLastTime>true</SetLogViewLastTime></ns1:GetLogs>")},
        {"SetTaskDone",
         [](VelkoSystrayService &s) {
             // Booleans are written as the words true and false.
             s.SetTaskDone(TSetTaskDoneRequest{Auth, 1234, false});
         },
         "urn:xmethods-delayed-quotes#SetTaskDone",
         Envelope(std::string("<ns1:SetTaskDone xmlns:ns1=\"%NS%\">") + AuthXml +
                  "<TaskID>1234</TaskID><Done>false</Done></ns1:SetTaskDone>")},
        {"GetStatusLogsSendsADate",
         [](VelkoSystrayService &s) {
             // A QDate is written as a plain date, with no time or offset.
             s.GetStatusLogs(TGetStatusLogsRequest{Auth, QDate(2024, 2, 29)});
         },
         "urn:xmethods-delayed-quotes#GetStatusLogs",
         Envelope(std::string("<ns1:GetStatusLogs xmlns:ns1=\"%NS%\">") + AuthXml +
                  "<DateFrom>2024-02-29</DateFrom></ns1:GetStatusLogs>")},
        {"SetStatusLogsEmptyListIsAuthAlone",
         [](VelkoSystrayService &s) {
             // A list that was set but is empty writes no StatusLogList element, leaving Auth
             // alone.
             TSetStatusLogsRequest request{Auth};
             request.SetStatusLogList({});
             s.SetStatusLogs(request);
         },
         "urn:xmethods-delayed-quotes#SetStatusLogs",
         Envelope(std::string("<ns1:SetStatusLogs xmlns:ns1=\"%NS%\">") + AuthXml + "</ns1:SetStatusLogs>")},
        {"SetStatusLogsListNotSetIsNotWritten",
         [](VelkoSystrayService &s) {
             // Assigning the vector directly, without SetStatusLogList, leaves the specified flag
             // down, so the entries are not written.
             TSetStatusLogsRequest request{Auth};
             request.StatusLogList = {RunningInterval()}; // flag left down
             s.SetStatusLogs(request);
         },
         "urn:xmethods-delayed-quotes#SetStatusLogs",
         Envelope(std::string("<ns1:SetStatusLogs xmlns:ns1=\"%NS%\">") + AuthXml + "</ns1:SetStatusLogs>")},
        {"SetStatusLogsClosedAndRunning",
         [](VelkoSystrayService &s) {
             TSetStatusLogsRequest request{Auth};
             // Each entry becomes its own repeated StatusLogList element, in order; the running
             // one writes a nil EndDate, empty Description and TaskTitle elements, and TaskID 0.
             request.SetStatusLogList({ClosedInterval(), RunningInterval()});
             s.SetStatusLogs(request);
         },
         "urn:xmethods-delayed-quotes#SetStatusLogs",
         Envelope(std::string("<ns1:SetStatusLogs xmlns:ns1=\"%NS%\">") + AuthXml +
                  "<StatusLogList><ID>0</ID><StartDate>2024-01-05T08:30:00+01:00</StartDate>"
                  "<EndDate>2024-01-05T09:15:30.250+01:00</EndDate><Status>2</Status><TaskID>77</TaskID>"
                  "<Description>fix &lt;the&gt; \"bug\" &amp; test&#13;\nnext\tline</Description>"
                  "<TaskTitle>\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 "
                  "t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p"
                  "</TaskTitle></StatusLogList>"
                  "<StatusLogList><ID>-1</ID><StartDate>2024-07-01T23:59:59Z</StartDate>"
                  "<EndDate xsi:nil=\"true\"/><Status>4</Status><TaskID>0</TaskID><Description/><TaskTitle/>"
                  "</StatusLogList></ns1:SetStatusLogs>")},
    };
    return cases;
}

// Names the case in gtest output instead of printing the whole record.
void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << c.Name;
}

class SoapRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(SoapRequest, WritesTheEnvelopeAndSoapAction)
{
    const RequestCase &c = GetParam();
    auto rio = std::make_shared<TScriptedTransport>();
    rio->AnswerAll({500, QByteArray()}); // the answer does not matter here; a bare 500 makes every call raise
    // Binding by address, without WSDL, so calls go straight through the scripted transport.
    auto service = GetVelkoSystrayService(false, "https://zentrio.test/app/SOAP_systray_client/", rio);
    // The call must raise the HTTP exception after sending, and the sent envelope and SOAPAction
    // stay recorded on the transport.
    EXPECT_THROW(c.Call(*service), ESOAPHTTPException);

    EXPECT_EQ(rio->LastSoapAction(), QString::fromUtf8(c.SoapAction));
    // Envelopes are compared by outline, so prefixes, declarations and whitespace may differ from
    // the expected text.
    EXPECT_EQ(OutlineOf(rio->LastEnvelope()).toStdString(),
              OutlineOf(WithNamespace(c.ExpectedXml.c_str())).toStdString());
    // The raw envelope must also begin with the XML declaration naming UTF-8, which the outline
    // does not show; its first 60 bytes are printed on failure.
    EXPECT_TRUE(rio->LastEnvelope().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        << rio->LastEnvelope().left(60).constData();
}

// Each case runs as its own test named after its Name field.
INSTANTIATE_TEST_SUITE_P(Operations, SoapRequest, ::testing::ValuesIn(RequestCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(SoapRequestNamespace, IsTheBuiltInHostEvenWhenTheConnectionGoesElsewhere)
{
    auto rio = std::make_shared<TScriptedTransport>();
    QString ns;
    {
        // The host override is in force only inside this block.
        ScopedEnvironment elsewhere("ZENTRIO_SERVICE_HOST", "127.0.0.1:8443");
        rio->AnswerAll(
            {200, WithNamespace("<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
                                "<r:GetUserIDResponse xmlns:r='%NS%'><Response><Code>0</Code>"
                                "</Response></r:GetUserIDResponse></Body></Envelope>")});
        // Any answered call will do; the address passed here plays no part in the namespace.
        GetVelkoSystrayService(false, "x", rio)->GetUserID(Auth);
        // The namespace is read while the override is still set.
        ns = VelkoSystrayNamespace();
    }

    // Even with the override, the namespace is built on the built-in host.
    EXPECT_EQ(ns, QStringLiteral("https://%1/app/SOAP_systray_client/wsdl.php").arg(BuiltInServiceHost()));
    EXPECT_TRUE(rio->LastEnvelope().contains("xmlns:ns1=\"https://" + BuiltInServiceHost().toUtf8() +
                                             "/app/SOAP_systray_client/wsdl.php\""));
    // Nothing in the sent envelope carries the overriding port.
    EXPECT_FALSE(rio->LastEnvelope().contains("8443"));
}

// ---- Answers

TSoapHttpAnswer Ok(const char *xml)
{
    // A 200 answer with the target namespace filled in.
    return {200, WithNamespace(xml)};
}

std::shared_ptr<TScriptedTransport> Answering(const TSoapHttpAnswer &answer)
{
    // Every call through the returned transport gets this same answer.
    auto rio = std::make_shared<TScriptedTransport>();
    rio->AnswerAll(answer);
    return rio;
}

TEST(SoapAnswer, GetUserIDAsAnotherStackWritesIt)
{
    // Default namespace on the envelope, other prefixes, xsi:type, an XML declaration, comments and
    // whitespace.
    auto rio = Answering(Ok(R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
          xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Header/>
  <!-- served by another stack -->
  <Body>
    <tns:GetUserIDResponse xmlns:tns="%NS%" xsi:type="tns:TGetUserIDResponse">
      <Response xmlns="" xsi:type="tns:TResponse"><Code xsi:type="xsd:int"> 0 </Code><Text>Gr)"
                            "\xFC"
                            R"(&#223;e</Text></Response>
      <Unknown><Nested>1</Nested></Unknown>
      <UserID xmlns="" xsi:type="xsd:int">4711</UserID>
    </tns:GetUserIDResponse>
  </Body>
</Envelope>)"));
    // The reader must skip the header, the comment and the unknown element, ignore xsi:type,
    // accept the default envelope namespace and trim the spaces around the code.
    const GetUserIDResponse answer = GetVelkoSystrayService(false, "x", rio)->GetUserID(Auth);
    EXPECT_EQ(answer.Response.Code, 0);
    // The text is decoded by the declared ISO-8859-1 encoding, and the character reference is
    // resolved.
    EXPECT_EQ(answer.Response.Text, QString::fromUtf8("Grüße"));
    EXPECT_EQ(answer.UserID, 4711);
}

TEST(SoapAnswer, TaskListWithoutTasksIsEmpty)
{
    auto rio = Answering(Ok("<SOAP-ENV:Envelope xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'>"
                            "<SOAP-ENV:Body><ns1:GetTimedTasksResponse xmlns:ns1='%NS%'>"
                            "<Response><Code>0</Code><Text></Text></Response>"
                            "</ns1:GetTimedTasksResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
    const GetTimedTasksResponse answer = GetVelkoSystrayService(false, "x", rio)->GetTimedTasks(Auth);
    EXPECT_EQ(answer.Response.Code, 0);
    // No TaskList elements give an empty vector, and the specified flag stays down.
    EXPECT_TRUE(answer.TaskList.empty());
    EXPECT_FALSE(answer.TaskList_Specified);
}

TEST(SoapAnswer, TasksInOrderWithNilAndOffsetDates)
{
    auto rio = Answering(Ok(R"(<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"
        xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><e:Body>
      <m:GetTasksOfFolderResponse xmlns:m="%NS%">
        <Response><Code>0</Code><Text>ok</Text></Response>
        <TaskList><ID>11</ID><Title>first</Title><Description>line 1
line 2</Description><DueDate i:nil="true"/><EndDate>2024-03-31T18:00:00-05:30</EndDate>
          <Done>1</Done><DelegatedBy>boss</DelegatedBy><IsSeparator>0</IsSeparator>
          <WorkSeconds>3600</WorkSeconds><TodayWorkSeconds>60</TodayWorkSeconds><Extra>x</Extra></TaskList>
        <Ignored/>
        <TaskList><ID>12</ID><Title>-- separator --</Title><Description/>
          <DueDate>2024-03-31T08:00:00Z</DueDate><EndDate i:nil="1"></EndDate>
          <Done>false</Done><DelegatedBy/><IsSeparator>true</IsSeparator>
          <WorkSeconds>0</WorkSeconds><TodayWorkSeconds>0</TodayWorkSeconds></TaskList>
        <TaskList><ID>13</ID><Title>no dates at all</Title></TaskList>
      </m:GetTasksOfFolderResponse></e:Body></e:Envelope>)"));
    // Unknown elements between and inside items are skipped, and the items keep document order.
    const GetTasksOfFolderResponse answer =
        GetVelkoSystrayService(false, "x", rio)->GetTasksOfFolder(TTaskListRequest{Auth, 2});
    ASSERT_EQ(answer.TaskList.size(), 3u);
    EXPECT_TRUE(answer.TaskList_Specified);
    EXPECT_EQ(answer.Response.Text, "ok");

    const TTask &first = answer.TaskList[0];
    EXPECT_EQ(first.ID, 11);
    EXPECT_EQ(first.Title, "first");
    EXPECT_EQ(first.Description, "line 1\nline 2");
    // A nil DueDate gives no value.
    EXPECT_FALSE(first.DueDate.has_value());
    ASSERT_TRUE(first.EndDate.has_value());
    // The -05:30 offset is kept as given: 18:00 at -05:30 is 23:30 UTC, 1711927800 seconds since
    // the epoch.
    EXPECT_EQ(first.EndDate->offsetFromUtc(), -(5 * 3600 + 30 * 60));
    EXPECT_EQ(first.EndDate->time(), QTime(18, 0));
    EXPECT_EQ(first.EndDate->toSecsSinceEpoch(), 1711927800);
    // Done accepts 1 and 0 as well as true and false.
    EXPECT_TRUE(first.Done);
    EXPECT_EQ(first.DelegatedBy, "boss");
    EXPECT_FALSE(first.IsSeparator);
    EXPECT_EQ(first.WorkSeconds, 3600);
    EXPECT_EQ(first.TodayWorkSeconds, 60);

    const TTask &second = answer.TaskList[1];
    EXPECT_EQ(second.ID, 12);
    ASSERT_TRUE(second.DueDate.has_value());
    // Z gives a UTC date-time; 1711872000 is 08:00 UTC that day.
    EXPECT_EQ(second.DueDate->timeSpec(), Qt::UTC);
    EXPECT_EQ(second.DueDate->toSecsSinceEpoch(), 1711872000);
    // nil="1" counts as nil too.
    EXPECT_FALSE(second.EndDate.has_value());
    EXPECT_FALSE(second.Done);
    EXPECT_TRUE(second.IsSeparator);

    EXPECT_EQ(answer.TaskList[2].ID, 13);
    // An item with only ID and Title leaves its dates without a value.
    EXPECT_FALSE(answer.TaskList[2].DueDate.has_value());
}

TEST(SoapAnswer, LogsWithEveryField)
{
    auto rio =
        Answering(Ok(R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>
      <GetLogsResponse xmlns="%NS%"><Response xmlns=""><Code>0</Code><Text/></Response>
        <LogList xmlns=""><ID>501</ID><Modifier>Béla</Modifier><TaskTitle>t</TaskTitle><InfoTitle>i</InfoTitle>
          <ProjectName>p</ProjectName><LogClass>1</LogClass><ChangeType>6</ChangeType><ObjectID>900</ObjectID>
          <ChangeInfo>50%</ChangeInfo><Created>2024-01-05T13:04:05</Created><IsRead>false</IsRead>
          <ProjectID>3</ProjectID><TaskProjectID>4</TaskProjectID><InfoProjectID>5</InfoProjectID></LogList>
        <LogList xmlns=""><ID>502</ID><Created>2024-01-05T12:04:05.5+00:00</Created><IsRead>true</IsRead></LogList>
        <HasUnseen xmlns="">true</HasUnseen></GetLogsResponse></soap:Body></soap:Envelope>)"));
    // The output element is in the default namespace while each child is made unqualified by
    // xmlns="".
    const GetLogsResponse answer =
        GetVelkoSystrayService(false, "x", rio)->GetLogs(TGetLogsRequest{Auth, false});
    EXPECT_TRUE(answer.HasUnseen);
    ASSERT_EQ(answer.LogList.size(), 2u);
    const TLog &log = answer.LogList[0];
    EXPECT_EQ(log.ID, 501);
    EXPECT_EQ(log.Modifier, QString::fromUtf8("Béla"));
    EXPECT_EQ(log.TaskTitle, "t");
    EXPECT_EQ(log.InfoTitle, "i");
    EXPECT_EQ(log.ProjectName, "p");
    EXPECT_EQ(log.LogClass, 1);
    EXPECT_EQ(log.ChangeType, 6);
    EXPECT_EQ(log.ObjectID, 900);
    EXPECT_EQ(log.ChangeInfo, "50%");
    // A Created with no offset is read as local time and keeps Qt::LocalTime.
    EXPECT_EQ(log.Created, QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5), Qt::LocalTime));
    EXPECT_EQ(log.Created.timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(log.IsRead);
    EXPECT_EQ(log.ProjectID, 3);
    EXPECT_EQ(log.TaskProjectID, 4);
    EXPECT_EQ(log.InfoProjectID, 5);
    // 12:04:05.5 at +00:00 on 2024-01-05 is 1704456245500 ms since the epoch.
    EXPECT_EQ(answer.LogList[1].Created.toMSecsSinceEpoch(), 1704456245500);
    EXPECT_TRUE(answer.LogList[1].IsRead);
}

TEST(SoapAnswer, StatusLogsRunningIntervalHasNoEnd)
{
    auto rio =
        Answering(Ok("<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
                     "<x:SetStatusLogsResponse xmlns:x='%NS%'><Response xmlns=''><Code>0</Code></Response>"
                     "<StatusLogList xmlns=''><ID>-1</ID><StartDate>2024-01-05T08:00:00+01:00</StartDate>"
                     "<Status>2</Status><TaskID>9</TaskID><Description>d</Description>"
                     "<TaskTitle>tt</TaskTitle></StatusLogList>"
                     "<StatusLogList xmlns=''><ID>88</ID><StartDate>2024-01-05T07:00:00+01:00</StartDate>"
                     "<EndDate>2024-01-05T07:30:00+01:00</EndDate><Status>1</Status></StatusLogList>"
                     "</x:SetStatusLogsResponse></Body></Envelope>"));
    // The request sets no list; the answer still carries the stored intervals.
    const SetStatusLogsResponse answer =
        GetVelkoSystrayService(false, "x", rio)->SetStatusLogs(TSetStatusLogsRequest{Auth});
    ASSERT_EQ(answer.StatusLogList.size(), 2u);
    const TStatusLog &running = answer.StatusLogList[0];
    EXPECT_EQ(running.ID, -1);
    // The start keeps its +01:00 offset, and the missing EndDate gives no value, marking the
    // running interval.
    EXPECT_EQ(running.StartDate.offsetFromUtc(), 3600);
    EXPECT_EQ(running.StartDate.time(), QTime(8, 0));
    EXPECT_FALSE(running.EndDate.has_value());
    EXPECT_EQ(running.Status, 2);
    EXPECT_EQ(running.TaskID, 9);
    EXPECT_EQ(running.Description, "d");
    EXPECT_EQ(running.TaskTitle, "tt");
    ASSERT_TRUE(answer.StatusLogList[1].EndDate.has_value());
    EXPECT_EQ(answer.StatusLogList[1].EndDate->time(), QTime(7, 30));
}

TEST(SoapAnswer, BareResponseOperationsCarryCodeAndText)
{
    auto rio = Answering(
        Ok("<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
           "<SetTaskDoneResponse xmlns='%NS%'><Code xmlns=''>3</Code>"
           "<Text xmlns=''>delegated &lt;by&gt; someone</Text></SetTaskDoneResponse></Body></Envelope>"));
    // Operations answered with Code and Text straight in the output element, without a Response
    // wrapper, fill Code and Text on the answer itself; the escaped markup in Text is unescaped.
    const SetTaskDoneResponse answer =
        GetVelkoSystrayService(false, "x", rio)->SetTaskDone(TSetTaskDoneRequest{Auth, 5, true});
    EXPECT_EQ(answer.Code, 3);
    EXPECT_EQ(answer.Text, "delegated <by> someone");
}

TEST(SoapAnswer, TenMegabyteAnswerDecodes)
{
    QByteArray xml = WithNamespace("<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
                                   "<x:GetLogsResponse xmlns:x='%NS%'><Response><Code>0</Code></Response>");
    // Entries of a little over 1 KB each are appended until the answer passes 10 MiB, which takes
    // close to ten thousand entries.
    const QByteArray filler(1000, 'a');
    int count = 0;
    while (xml.size() < 10 * 1024 * 1024) {
        xml += "<LogList><ID>" + QByteArray::number(++count) + "</ID><ChangeInfo>" + filler +
               "</ChangeInfo></LogList>";
    }
    xml += "<HasUnseen>true</HasUnseen></x:GetLogsResponse></Body></Envelope>";
    auto rio = Answering({200, xml});
    const GetLogsResponse answer =
        GetVelkoSystrayService(false, "x", rio)->GetLogs(TGetLogsRequest{Auth, false});
    // Every entry arrives, the last with the final ID and its full 1000-character ChangeInfo.
    ASSERT_EQ(int(answer.LogList.size()), count);
    EXPECT_EQ(answer.LogList.back().ID, count);
    EXPECT_EQ(answer.LogList.back().ChangeInfo.size(), 1000);
    EXPECT_TRUE(answer.HasUnseen);
}

// ---- Answers that are not an output record

enum class Raises { Fault, BadAnswer, Http };

struct FailureCase {
    const char *Name;
    int Status;
    const char *Body;
    // Which exception family the answer must raise.
    Raises Expected;
    // Text the exception message must contain; for a fault it is the exact fault string, and an
    // empty text matches any message.
    const char *MessagePart;
};

// A SOAP fault with a Server fault code, used with two HTTP statuses.
const char FaultBody[] = "<SOAP-ENV:Envelope xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'>"
                         "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                         "<faultstring>Database is down</faultstring></SOAP-ENV:Fault>"
                         "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// Answers with status 200 that are not a usable output record (HTML, empty bodies, missing parts,
// wrong namespace or element, bad numbers, a DTD with an entity) raise the response exception.
// Non-200 statuses without a fault raise the HTTP exception, redirects included, and a fault
// raises the remotable exception at 200 as at 500.
const FailureCase FailureCases[] = {
    {"FaultWithStatus500", 500, FaultBody, Raises::Fault, "Database is down"},
    {"FaultWithStatus200", 200, FaultBody, Raises::Fault, "Database is down"},
    {"NoResponse", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
     "<UserID>5</UserID></r:GetUserIDResponse></Body></Envelope>",
     Raises::BadAnswer, "Response"},
    {"ResponseWithoutCode", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
     "<Response><Text>hm</Text></Response><UserID>5</UserID></r:GetUserIDResponse></Body></Envelope>",
     Raises::BadAnswer, "code"},
    {"Truncated", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
     "<Response><Code>0</Co",
     Raises::BadAnswer, "XML"},
    {"HtmlPageWith200", 200,
     "<!DOCTYPE html>\n<html><head><title>Maintenance</title></head><body>Back soon</body></html>",
     Raises::BadAnswer, ""},
    {"WellFormedHtmlWith200", 200, "<html><body><p>Proxy login</p></body></html>", Raises::BadAnswer, "SOAP"},
    {"HtmlPageWith502", 502, "<html><body>Bad gateway</body></html>", Raises::Http, "502"},
    {"EmptyWith404", 404, "", Raises::Http, "404"},
    {"RedirectIsNotFollowed", 302, "", Raises::Http, "302"},
    {"EmptyWith200", 200, "", Raises::BadAnswer, ""},
    {"EmptyBody", 200, "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body/></Envelope>",
     Raises::BadAnswer, "SOAP"},
    {"WrongNamespace", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
     "<r:GetUserIDResponse xmlns:r='urn:other'><Response><Code>0</Code></Response></r:GetUserIDResponse>"
     "</Body></Envelope>",
     Raises::BadAnswer, "urn:other"},
    {"UnqualifiedOutput", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
     "<GetUserIDResponse xmlns=''><Response><Code>0</Code></Response></GetUserIDResponse></Body></Envelope>",
     Raises::BadAnswer, "namespace"},
    {"WrongOutputElement", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
     "<r:GetLogsResponse "
     "xmlns:r='%NS%'><Response><Code>0</Code></Response></r:GetLogsResponse></Body></Envelope>",
     Raises::BadAnswer, "GetLogsResponse"},
    {"NotANumber", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
     "<Response><Code>0</Code></Response><UserID>12abc</UserID></r:GetUserIDResponse></Body></Envelope>",
     Raises::BadAnswer, "12abc"},
    {"NumberOutOfRange", 200,
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
     "<Response><Code>4294967296</Code></Response></r:GetUserIDResponse></Body></Envelope>",
     Raises::BadAnswer, "4294967296"},
    {"EntityDeclarationsRefused", 200,
     "<!DOCTYPE Envelope [<!ENTITY secret SYSTEM 'file:///etc/passwd'>]>"
     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
     "<Response><Code>0</Code><Text>&secret;</Text></Response></r:GetUserIDResponse></Body></Envelope>",
     Raises::BadAnswer, ""},
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.Name;
}

class SoapFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SoapFailure, RaisesCleanly)
{
    const FailureCase &c = GetParam();
    // Every case calls GetUserID, so the WrongOutputElement case gives it a GetLogsResponse.
    auto service = GetVelkoSystrayService(false, "x", Answering({c.Status, WithNamespace(c.Body)}));
    const QString part = QString::fromUtf8(c.MessagePart);
    try {
        service->GetUserID(Auth);
        FAIL() << "no exception";
    } catch (const ESOAPResponseException &e) {
        EXPECT_EQ(c.Expected, Raises::BadAnswer) << e.what();
        // An empty part is contained in any message, so the cases without one check only the
        // exception type.
        EXPECT_TRUE(e.Message().contains(part)) << e.what();
    } catch (const ERemotableException &e) {
        EXPECT_EQ(c.Expected, Raises::Fault) << e.what();
        // A fault's message is exactly the fault string, and its fault code keeps the prefix as
        // written.
        EXPECT_EQ(e.Message(), part);
        EXPECT_EQ(e.FaultCode(), "SOAP-ENV:Server");
    } catch (const ESOAPHTTPException &e) {
        EXPECT_EQ(c.Expected, Raises::Http) << e.what();
        // The HTTP exception carries the status, which its message names as well.
        EXPECT_EQ(e.StatusCode(), c.Status);
        EXPECT_TRUE(e.Message().contains(part)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SoapFailure, ::testing::ValuesIn(FailureCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(SoapAnswer, BareResponseWithoutCodeFails)
{
    auto rio =
        Answering(Ok("<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
                     "<r:DeleteReadLogsResponse xmlns:r='%NS%'><Text>?</Text></r:DeleteReadLogsResponse>"
                     "</Body></Envelope>"));
    // A bare-response operation without Code is unusable, like a Response without Code.
    EXPECT_THROW(GetVelkoSystrayService(false, "x", rio)->DeleteReadLogs(Auth), ESOAPResponseException);
}

// Bytes libxml2 cannot read: the reason reaches the caller in the error, and nothing is printed, on the
// thread that called as on any other (the service worker's).
TEST(SoapAnswer, UnreadableBytesGiveTheReasonAndPrintNothing)
{
    const struct {
        const char *Name;
        QByteArray Body;
        const char *Reason;
    } cases[] = {
        {"not UTF-8",
         "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse "
         "xmlns:r='%NS%'><Response><Code>0</Code><Text>\xC3\x28</Text></Response></r:GetUserIDResponse>"
         "</Body></Envelope>",
         "UTF-8"},
        {"not of the declared encoding",
         "<?xml version='1.0' encoding='Shift_JIS'?><Envelope "
         "xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body><r:GetUserIDResponse xmlns:r='%NS%'>"
         "<Response><Code>0</Code><Text>\x81\x20\xFF\xFF</Text></Response></r:GetUserIDResponse>"
         "</Body></Envelope>",
         "input conversion failed"},
        {"an encoding no one knows", "<?xml version='1.0' encoding='x-no-such-encoding'?><Envelope/>",
         "encoding"},
        {"cut short", "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>", "line 1"},
    };
    // Each case runs on the test's thread and again on a new std::thread.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool onOtherThread : {false, true}) {
            QString message;
            auto call = [&] {
                try {
                    GetVelkoSystrayService(false, "x", Answering(Ok(c.Body.constData())))->GetUserID(Auth);
                } catch (const ESOAPResponseException &e) {
                    message = e.Message();
                }
            };
            ::testing::internal::CaptureStderr();
            if (onOtherThread)
                std::thread(call).join();
            else
                call();
            // stderr must stay empty, so libxml2's error text is not printed on either thread.
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            // The message has a common part plus libxml2's reason, such as the line for a document
            // cut short.
            EXPECT_TRUE(message.contains("not readable XML")) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.Reason))) << message.toStdString();
        }
    }
}

// ---- Date-times that cannot be converted

// An answer of the operation whose output element is given, holding Response code 0 and then items.
TSoapHttpAnswer AnswerOf(const char *output, const QString &items)
{
    // %1 names both the opening and the closing tag; the items are inserted as they are, so they
    // must be well-formed fragments.
    return {200, QStringLiteral(
                     "<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
                     "<r:%1 xmlns:r='%2'><Response><Code>0</Code></Response>%3</r:%1></Body></Envelope>")
                     .arg(QString::fromUtf8(output), VelkoSystrayNamespace(), items)
                     .toUtf8()};
}

// The answer goes the program's whole way: reader, communicator and list.
class SoapUnconvertibleDateTime : public ::testing::TestWithParam<const char *> {
protected:
    // The date text of the current parameter.
    QString Odd() const { return QString::fromUtf8(GetParam()); }

    // The dates read on a UTC clock, so that the expected values are the UTC moments.
    ScopedLocalTimeZone Utc{"UTC"};
    // Shared by the service binding and the communicator, so one scripted answer reaches the whole
    // path.
    std::shared_ptr<TScriptedTransport> Rio = std::make_shared<TScriptedTransport>();
    TSystrayCommunicator Communicator{GetVelkoSystrayService(false, "x", Rio), Rio, "anna", "secret",
                                      QString()};
};

TEST_P(SoapUnconvertibleDateTime, LeavesTheEventUndatedAndKeepsEveryEvent)
{
    // Event 2 carries the parameter as Created, between a valid event before and after it.
    Rio->AnswerAll(AnswerOf("GetLogsResponse",
                            "<LogList><ID>1</ID><Created>2024-01-05T13:04:05+01:00</Created></LogList>"
                            "<LogList><ID>2</ID><TaskTitle>t</TaskTitle><Created>" +
                                Odd() +
                                "</Created><IsRead>true</IsRead></LogList>"
                                "<LogList><ID>3</ID><Created>2024-01-05T12:04:05.5Z</Created></LogList>"
                                "<HasUnseen>true</HasUnseen>"));
    TVelkoLogList list;
    const TVelkoResponse response = Load(list, Communicator);
    ASSERT_EQ(response.Code(), 0) << response.Text().toStdString();
    ASSERT_EQ(list.Count(), 3);
    // 13:04:05 at +01:00 is 12:04:05 on the UTC clock.
    EXPECT_EQ(list.GetLog(0)->Created(), EncodeDateTime(QDate(2024, 1, 5), QTime(12, 4, 5)));
    const TVelkoLog &odd = *list.GetLog(1);
    EXPECT_EQ(odd.ID(), 2);
    // The unconvertible date gives 0, while the other fields of the same event are kept.
    EXPECT_EQ(odd.Created(), 0);
    EXPECT_EQ(odd.TaskTitle(), "t");
    EXPECT_TRUE(odd.IsRead()); // read on after the date
    EXPECT_EQ(list.GetLog(2)->ID(), 3);
    // The .5 seconds become 500 ms.
    EXPECT_EQ(list.GetLog(2)->Created(), EncodeDateTime(QDate(2024, 1, 5), QTime(12, 4, 5, 500)));
    EXPECT_TRUE(list.HasUnseen());
}

TEST_P(SoapUnconvertibleDateTime, LeavesThatTaskDateOutAndKeepsEveryTask)
{
    Rio->AnswerAll(
        AnswerOf("GetTimedTasksResponse",
                 "<TaskList><ID>1</ID><DueDate>2024-03-05T10:00:00+02:00</DueDate>"
                 "<EndDate>2024-03-05T11:30:00-01:00</EndDate></TaskList>"
                 "<TaskList><ID>2</ID><DueDate>" +
                     Odd() +
                     "</DueDate><EndDate>2024-03-06T09:00:00Z</EndDate><Done>true</Done></TaskList>"
                     "<TaskList><ID>3</ID><DueDate>2024-03-07T09:00:00Z</DueDate><EndDate>" +
                     Odd() + "</EndDate><Done>true</Done></TaskList>"));
    TVelkoTaskList list;
    const TVelkoResponse response = Load(list, Communicator, true);
    ASSERT_EQ(response.Code(), 0) << response.Text().toStdString();
    ASSERT_EQ(list.Count(), 3);
    const TVelkoTask &valid = *list.GetTask(0);
    // 10:00 at +02:00 is 08:00 UTC, and 11:30 at -01:00 is 12:30 UTC.
    EXPECT_EQ(valid.DueDate(), EncodeDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    EXPECT_EQ(valid.EndDate(), EncodeDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    const TVelkoTask &oddDue = *list.GetTask(1);
    EXPECT_EQ(oddDue.ID(), 2);
    // The bad due date gives 0; the end date and Done of the same task are kept.
    EXPECT_EQ(oddDue.DueDate(), 0);
    EXPECT_EQ(oddDue.EndDate(), EncodeDateTime(QDate(2024, 3, 6), QTime(9, 0)));
    EXPECT_TRUE(oddDue.TaskDone());
    const TVelkoTask &oddEnd = *list.GetTask(2);
    EXPECT_EQ(oddEnd.ID(), 3);
    EXPECT_EQ(oddEnd.DueDate(), EncodeDateTime(QDate(2024, 3, 7), QTime(9, 0)));
    // A bad end date gives 0 in the same way, leaving the due date.
    EXPECT_EQ(oddEnd.EndDate(), 0);
    EXPECT_TRUE(oddEnd.TaskDone());
}

// The texts cover empty and blank, words, out-of-range fields, a day past the month's end, an
// offset of +15:00, a space instead of T, a date alone, year zero and a negative year.
INSTANTIATE_TEST_SUITE_P(Texts, SoapUnconvertibleDateTime,
                         ::testing::Values("", " ", "not a date", "2024-13-45T99:00:00",
                                           "2024-02-30T10:00:00Z", "2024-01-05T13:04:05+15:00",
                                           "2024-01-05 13:04:05", "2024-01-05", "0000-00-00T00:00:00",
                                           "-0001-01-01T00:00:00Z"));

TEST(SoapAnswer, StatusLogEndOfYearZeroOrLessIsOpen)
{
    // Year 0, even with spaces around it, and a negative year mean an open end for a status log
    // rather than a period left out.
    for (const char *end : {"0000-00-00T00:00:00", " 0000-01-01T00:00:00Z ", "-0001-12-31T23:59:59+01:00"}) {
        SCOPED_TRACE(end);
        auto rio = Answering(AnswerOf(
            "GetStatusLogsResponse", QStringLiteral("<StatusLogList><ID>5</ID>"
                                                    "<StartDate>2024-01-05T08:00:00+01:00</StartDate>"
                                                    "<EndDate>%1</EndDate><Status>2</Status></StatusLogList>")
                                         .arg(QString::fromUtf8(end))));
        const GetStatusLogsResponse answer =
            GetVelkoSystrayService(false, "x", rio)
                ->GetStatusLogs(TGetStatusLogsRequest{Auth, QDate(2024, 1, 5)});
        ASSERT_EQ(answer.StatusLogList.size(), 1u);
        const TStatusLog &log = answer.StatusLogList[0];
        EXPECT_FALSE(log.EndDate.has_value());
        // The start keeps its own offset.
        EXPECT_EQ(log.StartDate, QDateTime(QDate(2024, 1, 5), QTime(8, 0), Qt::OffsetFromUTC, 3600));
        EXPECT_EQ(log.Status, 2);
    }
}

// One unreadable date costs only its own period. An end that is absent, nil, blank or of year 0 or less is
// the running period; any other unreadable date leaves its period out, and the answer says which, so that the
// user can be told. The periods around it are kept, in order.
TEST(SoapAnswer, StatusLogsKeepEveryPeriodTheyCanRead)
{
    const QDateTime eight(QDate(2024, 1, 5), QTime(8, 0), Qt::UTC);
    const QDateTime nine(QDate(2024, 1, 5), QTime(9, 0), Qt::UTC);
    const struct {
        int ID;
        const char *Dates; // the period's date elements
        bool Open;
        const char *LeftOutAs; // its line among the unreadable ones; empty for a period kept
    } periods[] = {
        {1, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate>2024-01-05T09:00:00Z</EndDate>", false, ""},
        {2, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate></EndDate>", true, ""},
        {3, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate> </EndDate>", true, ""},
        {4, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate/>", true, ""},
        {5, "<StartDate>2024-01-05T08:00:00Z</StartDate>", true, ""},
        {6, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate>0000-00-00T00:00:00</EndDate>", true, ""},
        {7, "<StartDate>not a date</StartDate><EndDate>2024-01-05T09:00:00Z</EndDate>", false,
         "ID 7: StartDate \"not a date\""},
        {8, "<StartDate>0000-00-00T00:00:00</StartDate>", false, "ID 8: StartDate \"0000-00-00T00:00:00\""},
        {9, "<StartDate></StartDate><EndDate>2024-01-05T09:00:00Z</EndDate>", false, "ID 9: StartDate \"\""},
        {10, "<EndDate>2024-01-05T09:00:00Z</EndDate>", false, "ID 10: StartDate missing"},
        {11, "<StartDate xsi:nil='true' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'/>", false,
         "ID 11: StartDate nil"},
        {12, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate>2024-13-45T99:00:00</EndDate>", false,
         "ID 12: EndDate \"2024-13-45T99:00:00\""},
        {13, "<StartDate>2024-01-05T08:00:00Z</StartDate><EndDate>2024-01-05T09:00:00Z</EndDate>", false, ""},
    };
    QString items;
    // Every period gets the same status, task, description and title, so only the dates differ.
    for (const auto &p : periods)
        items += QStringLiteral("<StatusLogList><ID>%1</ID>%2<Status>2</Status><TaskID>77</TaskID>"
                                "<Description>d</Description><TaskTitle>t</TaskTitle></StatusLogList>")
                     .arg(p.ID)
                     .arg(QString::fromUtf8(p.Dates));
    const GetStatusLogsResponse answer =
        GetVelkoSystrayService(false, "x", Answering(AnswerOf("GetStatusLogsResponse", items)))
            ->GetStatusLogs(TGetStatusLogsRequest{Auth, QDate(2024, 1, 5)});

    std::vector<int> keptIds;
    QStringList leftOut;
    // A period is expected to be kept when its LeftOutAs text is empty; the kept IDs and the
    // left-out lines both follow table order.
    for (const auto &p : periods) {
        if (!*p.LeftOutAs)
            keptIds.push_back(p.ID);
        else
            leftOut.append(QString::fromUtf8(p.LeftOutAs));
    }
    ASSERT_EQ(answer.StatusLogList.size(), keptIds.size());
    EXPECT_TRUE(answer.StatusLogList_Specified);
    // One line per left-out period names its ID and the field, then the text in quotes, or says
    // missing or nil.
    EXPECT_EQ(answer.UnreadablePeriods, leftOut);
    // i walks the answer's list in step with the kept rows, so order is checked as well as
    // content.
    std::size_t i = 0;
    for (const auto &p : periods) {
        if (*p.LeftOutAs)
            continue;
        SCOPED_TRACE(p.ID);
        const TStatusLog &log = answer.StatusLogList[i++];
        EXPECT_EQ(log.ID, p.ID);
        EXPECT_EQ(log.StartDate, eight);
        // Open periods must have no end; closed ones end at 09:00 UTC.
        EXPECT_EQ(log.EndDate, p.Open ? std::nullopt : std::optional<QDateTime>(nine));
        EXPECT_EQ(log.Status, 2);
        EXPECT_EQ(log.TaskID, 77);
        EXPECT_EQ(log.Description, "d");
        EXPECT_EQ(log.TaskTitle, "t");
    }
}

// Whatever the lists forgive, other values that are not of their type still make the answer unusable.
TEST(SoapAnswer, OtherUnreadableValuesStillRaise)
{
    const auto timed = [](VelkoSystrayService &s) { s.GetTimedTasks(Auth); };
    const auto logs = [](VelkoSystrayService &s) { s.GetLogs(TGetLogsRequest{Auth, false}); };
    const auto periods = [](VelkoSystrayService &s) {
        s.GetStatusLogs(TGetStatusLogsRequest{Auth, QDate()});
    };
    struct Case {
        const char *Output;
        const char *Items;
        std::function<void(VelkoSystrayService &)> Call;
        // The offending text, which the message must quote.
        const char *Value;
    } const cases[] = {
        {"GetTimedTasksResponse", "<TaskList><ID>1</ID><Done>maybe</Done></TaskList>", timed, "maybe"},
        {"GetTimedTasksResponse", "<TaskList><ID>1</ID><WorkSeconds>1h</WorkSeconds></TaskList>", timed,
         "1h"},
        {"GetLogsResponse", "<LogList><ID>x7</ID><Created>2024-01-05T13:04:05Z</Created></LogList>", logs,
         "x7"},
        {"GetLogsResponse", "<LogList><ID>1</ID><IsRead>yes</IsRead></LogList>", logs, "yes"},
        {"GetStatusLogsResponse",
         "<StatusLogList><ID>1</ID><StartDate>2024-01-05T08:00:00Z</StartDate><Status>busy</Status>"
         "</StatusLogList>",
         periods, "busy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Items);
        auto service =
            GetVelkoSystrayService(false, "x", Answering(AnswerOf(c.Output, QString::fromUtf8(c.Items))));
        try {
            c.Call(*service);
            ADD_FAILURE() << "no exception";
        } catch (const ESOAPResponseException &e) {
            // Each bad value must raise the response exception, with that value quoted in its
            // message.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Value))) << e.what();
        }
    }
}

// ---- Date-time text

struct DateTimeCase {
    const char *Text;
    QDateTime Expected; // invalid: rejected
};

TEST(XsdDateTime, ParsesKeepingTheOffset)
{
    // Rows with an invalid Expected must be rejected. A fraction longer than milliseconds is cut
    // to 123, not rounded, and 24:00:00 is taken as midnight of the next day.
    const DateTimeCase cases[] = {
        {"2024-01-05T13:04:05+01:00", QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5), Qt::OffsetFromUTC, 3600)},
        {"2024-01-05T13:04:05-05:30",
         QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5), Qt::OffsetFromUTC, -19800)},
        {"2024-01-05T13:04:05Z", QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5), Qt::UTC)},
        {"2024-01-05T13:04:05", QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5), Qt::LocalTime)},
        {" 2024-01-05T13:04:05.5Z\n", QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5, 500), Qt::UTC)},
        {"2024-01-05T13:04:05.123987Z", QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5, 123), Qt::UTC)},
        {"2023-12-31T24:00:00Z", QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)},
        {"2024-02-30T10:00:00Z", QDateTime()},
        {"2024-01-05T25:00:00Z", QDateTime()},
        {"2024-01-05T13:04:05+15:00", QDateTime()},
        {"2024-01-05 13:04:05", QDateTime()},
        {"2024-01-05", QDateTime()},
        {"", QDateTime()},
    };
    for (const DateTimeCase &c : cases) {
        const std::optional<QDateTime> parsed = ParseXsdDateTime(QString::fromUtf8(c.Text));
        if (!c.Expected.isValid()) {
            EXPECT_FALSE(parsed.has_value()) << c.Text;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << c.Text;
        EXPECT_EQ(*parsed, c.Expected) << c.Text;
        // QDateTime equality compares moments only, so spec, offset and wall time are checked one
        // by one to show the given offset is kept.
        EXPECT_EQ(parsed->timeSpec(), c.Expected.timeSpec()) << c.Text;
        EXPECT_EQ(parsed->offsetFromUtc(), c.Expected.offsetFromUtc()) << c.Text;
        EXPECT_EQ(parsed->time(), c.Expected.time()) << c.Text;
    }
}

TEST(XsdDateTime, FormatsInTheValuesOwnOffset)
{
    EXPECT_EQ(FormatXsdDateTime(QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5), Qt::OffsetFromUTC, 3600)),
              "2024-01-05T13:04:05+01:00");
    // Milliseconds are written with three digits when non-zero, and -34200 seconds is written as
    // -09:30.
    EXPECT_EQ(FormatXsdDateTime(QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0, 7), Qt::OffsetFromUTC, -34200)),
              "1999-12-31T00:00:00.007-09:30");
    // UTC is written as Z.
    EXPECT_EQ(FormatXsdDateTime(QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59), Qt::UTC)),
              "2024-07-01T23:59:59Z");
    // Local time carries the offset in force at that moment.
    const QDateTime local(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime);
    const QString text = FormatXsdDateTime(local);
    // 25 characters are 19 for date and time plus 6 for a ±hh:mm offset, so local time is written
    // neither as Z nor without an offset.
    ASSERT_EQ(text.size(), 25) << text.toStdString();
    EXPECT_TRUE(text.startsWith("2024-07-01T12:00:00")) << text.toStdString();
    // Parsing the text back gives the same moment.
    EXPECT_EQ(ParseXsdDateTime(text)->toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
}

// ---- Binding

TEST(GetVelkoSystrayService, BindsUrlOrWsdlWithTheTestHostFallback)
{
    // The host used when no address is given.
    const QString testHost = BuiltInTestHost();
    struct Case {
        bool UseWSDL;
        QString Addr;
        QString URL;
        // The WSDL document the binding is to read, empty when binding by address alone.
        QString WSDLLocation;
    } const cases[] = {
        {false, "https://zentrio.test/app/SOAP_systray_client/",
         "https://zentrio.test/app/SOAP_systray_client/", ""},
        {false, "", "http://" + testHost + "/app/SOAP_systray_client", ""},
        {true, "https://zentrio.test/app/SOAP_systray_client/wsdl.php",
         "https://zentrio.test/app/SOAP_systray_client/",
         "https://zentrio.test/app/SOAP_systray_client/wsdl.php"},
        {true, "", "http://" + testHost + "/app/SOAP_systray_client/",
         "http://" + testHost + "/app/SOAP_systray_client/wsdl.php"},
    };
    for (const Case &c : cases) {
        // A plain THTTPRIO suffices, since only the binding it records is checked and no call is
        // made.
        auto rio = std::make_shared<THTTPRIO>();
        auto service = GetVelkoSystrayService(c.UseWSDL, c.Addr, rio);
        ASSERT_TRUE(service);
        // With no address the URL falls back to the test host, without a trailing slash when not
        // using WSDL and with one when using it.
        EXPECT_EQ(rio->URL(), c.URL) << c.Addr.toStdString();
        EXPECT_EQ(rio->WSDLLocation(), c.WSDLLocation) << c.Addr.toStdString();
        // Service and port names are set only when binding by WSDL.
        EXPECT_EQ(rio->Service(), c.UseWSDL ? "VelkoSystrayService" : "");
        EXPECT_EQ(rio->Port(), c.UseWSDL ? "VelkoSystrayServiceSOAP" : "");
    }
}

TEST(GetVelkoSystrayService, CallsGoThroughTheClientItWasGiven)
{
    auto rio = std::make_shared<TScriptedTransport>();
    // The transport gets its answer only after binding.
    auto service = GetVelkoSystrayService(false, "x", rio);
    rio->AnswerAll(Ok("<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'><Body>"
                      "<r:GetUserIDResponse xmlns:r='%NS%'><Response><Code>1</Code><Text>x</Text></Response>"
                      "</r:GetUserIDResponse></Body></Envelope>"));
    EXPECT_EQ(service->GetUserID(Auth).Response.Code, 1); // answered after binding: not a copy
    // The call used GetUserID's SOAPAction.
    EXPECT_EQ(rio->LastSoapAction(), "urn:xmethods-delayed-quotes#GetUserID");
}

} // namespace
