/*
 * Implements VelkoSystrayService over SOAP. Each operation writes an envelope with the
 * authentication block and its parameters, posts it through THTTPRIO, and decodes the
 * "<operation>Response" element into the answer struct. Call turns a non-2xx status into a raised
 * SOAP fault or HTTP exception. The readers raise when Response or Code is missing, and they keep
 * a list usable when a single date in it is bad. GetVelkoSystrayService binds a THTTPRIO to an
 * endpoint, falling back to the built-in test host when no address is given. Post then passes that
 * endpoint, the proxy, the CA file and the timeouts to the transport on each request.
 */
#include "UVelkoSystrayService.h"

#include "UHosts.h"
#include "USoapXml.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The translation context is "SOAP", the same context that the QT_TRANSLATE_NOOP marks in this
// file use.
QString Tr(const char *text)
{
    return QCoreApplication::translate("SOAP", text);
}

// ---- Requests

void WriteAuthFields(xmlNode *parent, const TAuthType &auth)
{
    // The three fields are written directly under parent. Operations whose whole body is the
    // authentication type (DeleteReadLogs, GetUserID, GetTimedTasks) use this bare form, while
    // WriteAuth wraps the fields in an "Auth" element for requests that carry more parameters.
    AddString(parent, "Version", auth.Version);
    AddString(parent, "UserName", auth.UserName);
    AddString(parent, "Password", auth.Password);
}

void WriteAuth(xmlNode *parent, const TAuthType &auth)
{
    WriteAuthFields(AddElement(parent, "Auth"), auth);
}

void WriteStatusLog(xmlNode *parent, const TStatusLog &log)
{
    // There is no wrapper element: each period becomes its own "StatusLogList" sibling under the
    // body, so three periods give three such elements.
    xmlNode *element = AddElement(parent, "StatusLogList");
    AddInt(element, "ID", log.ID);
    AddDateTime(element, "StartDate", log.StartDate);
    AddDateTime(element, "EndDate", log.EndDate); // nil for the running interval
    AddInt(element, "Status", log.Status);
    AddInt(element, "TaskID", log.TaskID);
    AddString(element, "Description", log.Description);
    AddString(element, "TaskTitle", log.TaskTitle);
}

// ---- Answers

// Every answer must say how the call went; without its Code the call counts as failed.
TResponse ReadResponseFields(const TSoapElement *element)
{
    // Code is the only field whose presence is checked; a missing Text is left to ReadField.
    if (!FindChild(element, "Code"))
        throw ESOAPResponseException(
            Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer lacks its response code.")));
    TResponse response;
    ReadField(element, "Code", response.Code);
    ReadField(element, "Text", response.Text);
    return response;
}

TResponse ReadResponse(const TSoapElement *output)
{
    // List answers nest their code inside a "Response" child. Bare answers are read from the
    // output element itself (ReadBareResponse).
    const TSoapElement *response = FindChild(output, "Response");
    if (!response)
        throw ESOAPResponseException(
            Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer lacks its Response.")));
    return ReadResponseFields(response);
}

// An odd date-time in one event or task must not cost the whole list: the date is left out, the item kept.
TLog ReadLog(const TSoapElement *element)
{
    TLog log;
    ReadField(element, "ID", log.ID);
    ReadField(element, "Modifier", log.Modifier);
    ReadField(element, "TaskTitle", log.TaskTitle);
    ReadField(element, "InfoTitle", log.InfoTitle);
    ReadField(element, "ProjectName", log.ProjectName);
    ReadField(element, "LogClass", log.LogClass);
    ReadField(element, "ChangeType", log.ChangeType);
    ReadField(element, "ObjectID", log.ObjectID);
    ReadField(element, "ChangeInfo", log.ChangeInfo);
    // Created is the only field read with the NoValue fallback; every other field is read as
    // ReadField does by default.
    ReadField(element, "Created", log.Created, TBadDateTime::NoValue);
    ReadField(element, "IsRead", log.IsRead);
    ReadField(element, "ProjectID", log.ProjectID);
    ReadField(element, "TaskProjectID", log.TaskProjectID);
    ReadField(element, "InfoProjectID", log.InfoProjectID);
    return log;
}

TTask ReadTask(const TSoapElement *element)
{
    TTask task;
    ReadField(element, "ID", task.ID);
    ReadField(element, "Title", task.Title);
    ReadField(element, "Description", task.Description);
    // DueDate and EndDate take the same fallback as a log's Created.
    ReadField(element, "DueDate", task.DueDate, TBadDateTime::NoValue);
    ReadField(element, "EndDate", task.EndDate, TBadDateTime::NoValue);
    ReadField(element, "Done", task.Done);
    ReadField(element, "DelegatedBy", task.DelegatedBy);
    ReadField(element, "IsSeparator", task.IsSeparator);
    ReadField(element, "WorkSeconds", task.WorkSeconds);
    ReadField(element, "TodayWorkSeconds", task.TodayWorkSeconds);
    return task;
}

// How a date element of a period was sent, for the line that tells it was left out.
QString SentDate(const TSoapElement *period, const char *name)
{
    // Whitespace in the content is collapsed, and the result is cut to 60 characters. For example,
    // content "  x   y " gives `StartDate "x y"`, and an absent element gives "StartDate missing".
    const TSoapElement *element = FindChild(period, name);
    QString sent;
    if (!element)
        sent = QStringLiteral("missing");
    else if (IsNil(element))
        sent = QStringLiteral("nil");
    else
        sent = u'"' + QString::fromStdString(element->Content()).simplified().left(60) + u'"';
    return QString::fromUtf8(name) + u' ' + sent;
}

// One unreadable date must not cost the other periods, but a period is not guessed either: a start that
// cannot be read dates it nowhere, and an end guessed away would turn a closed period into the running one.
// So an end that is absent, nil, blank or of year 0 or less means "still running", and a period with any
// other unreadable date is left out, with a line in unreadable.
std::optional<TStatusLog> ReadStatusLog(const TSoapElement *element, QStringList &unreadable)
{
    TStatusLog log;
    ReadField(element, "ID", log.ID);
    std::optional<QDateTime> start;
    // A start counts as read only if it parsed and also holds a value. For the end, a successful
    // TryReadField is enough, so an empty end stays and marks the running period.
    const bool startRead = TryReadField(element, "StartDate", start) && start;
    const bool endRead = TryReadField(element, "EndDate", log.EndDate);
    ReadField(element, "Status", log.Status);
    ReadField(element, "TaskID", log.TaskID);
    ReadField(element, "Description", log.Description);
    ReadField(element, "TaskTitle", log.TaskTitle);
    if (!startRead || !endRead) {
        unreadable.append(QStringLiteral("ID %1: ").arg(log.ID) +
                          SentDate(element, startRead ? "EndDate" : "StartDate"));
        return std::nullopt;
    }
    // StartDate is set only after both dates have passed their checks.
    log.StartDate = *start;
    return log;
}

// A repeated element: every occurrence in order; the flag is up when there was at least one.
template <class Item, class Reader>
void ReadRepeated(const TSoapElement *output, const char *name, std::vector<Item> &items, bool &specified,
                  Reader read)
{
    // Clearing first means that reading into a used struct keeps nothing from before. With zero
    // occurrences the flag is down, so an empty list and an absent list look the same.
    items.clear();
    items.reserve(CountChildren(output, name));
    ForEachChild(output, name, [&](const TSoapElement *element) { items.push_back(read(element)); });
    specified = !items.empty();
}

void ReadTaskList(const TSoapElement *output, TTaskList &list)
{
    list.Response = ReadResponse(output);
    ReadRepeated(output, "TaskList", list.TaskList, list.TaskList_Specified, ReadTask);
}

void ReadStatusLogList(const TSoapElement *output, TStatusLogList &list)
{
    list.Response = ReadResponse(output);
    list.StatusLogList.clear();
    list.UnreadablePeriods.clear();
    // The flag goes up for every element seen, before its dates are checked. It therefore stays up
    // even when every period was moved to UnreadablePeriods.
    ForEachChild(output, "StatusLogList", [&list](const TSoapElement *element) {
        list.StatusLogList_Specified = true;
        if (std::optional<TStatusLog> log = ReadStatusLog(element, list.UnreadablePeriods))
            list.StatusLogList.push_back(std::move(*log));
    });
}

// ---- The interface bound to a SOAP client

class TBoundVelkoSystrayService final : public VelkoSystrayService {
public:
    // The client is shared with whoever created it, such as TSystrayCommunicator.
    explicit TBoundVelkoSystrayService(std::shared_ptr<THTTPRIO> rio) : fRIO(std::move(rio)) {}

    GetLogsResponse GetLogs(const TGetLogsRequest &request) override
    {
        TSoapRequestWriter writer("GetLogs", VelkoSystrayNamespace());
        WriteAuth(writer.BodyElement(), request.Auth);
        // SetLogViewLastTime is always sent, whether true or false. LogList and HasUnseen sit
        // directly in the output, beside the nested Response.
        AddBool(writer.BodyElement(), "SetLogViewLastTime", request.SetLogViewLastTime);
        return Call<GetLogsResponse>(
            "GetLogs", writer, [](const TSoapElement *output, GetLogsResponse &answer) {
                answer.Response = ReadResponse(output);
                ReadRepeated(output, "LogList", answer.LogList, answer.LogList_Specified, ReadLog);
                ReadField(output, "HasUnseen", answer.HasUnseen);
            });
    }

    GetTasksOfFolderResponse GetTasksOfFolder(const TTaskListRequest &request) override
    {
        TSoapRequestWriter writer("GetTasksOfFolder", VelkoSystrayNamespace());
        WriteAuth(writer.BodyElement(), request.Auth);
        AddInt(writer.BodyElement(), "FolderID", request.FolderID);
        // When the flag is not set, no WithWorkTimes element is written at all.
        if (request.WithWorkTimes_Specified)
            AddBool(writer.BodyElement(), "WithWorkTimes", request.WithWorkTimes);
        return Call<GetTasksOfFolderResponse>("GetTasksOfFolder", writer, ReadTaskList);
    }

    MarkLogReadResponse MarkLogRead(const TMarkLogReadRequest &request) override
    {
        TSoapRequestWriter writer("MarkLogRead", VelkoSystrayNamespace());
        WriteAuth(writer.BodyElement(), request.Auth);
        AddInt(writer.BodyElement(), "LogID", request.LogID);
        AddBool(writer.BodyElement(), "Read", request.Read_);
        // The output element of MarkLogRead is itself the code and text.
        return Call<MarkLogReadResponse>("MarkLogRead", writer, ReadBareResponse);
    }

    DeleteReadLogsResponse DeleteReadLogs(const TAuthType &request) override
    {
        TSoapRequestWriter writer("DeleteReadLogs", VelkoSystrayNamespace());
        // The authentication fields go straight into the body, with no Auth wrapper.
        WriteAuthFields(writer.BodyElement(), request);
        return Call<DeleteReadLogsResponse>("DeleteReadLogs", writer, ReadBareResponse);
    }

    GetUserIDResponse GetUserID(const TAuthType &request) override
    {
        TSoapRequestWriter writer("GetUserID", VelkoSystrayNamespace());
        WriteAuthFields(writer.BodyElement(), request);
        return Call<GetUserIDResponse>("GetUserID", writer,
                                       [](const TSoapElement *output, GetUserIDResponse &answer) {
                                           answer.Response = ReadResponse(output);
                                           ReadField(output, "UserID", answer.UserID);
                                       });
    }

    GetTimedTasksResponse GetTimedTasks(const TAuthType &request) override
    {
        TSoapRequestWriter writer("GetTimedTasks", VelkoSystrayNamespace());
        WriteAuthFields(writer.BodyElement(), request);
        return Call<GetTimedTasksResponse>("GetTimedTasks", writer, ReadTaskList);
    }

    SetTaskDoneResponse SetTaskDone(const TSetTaskDoneRequest &request) override
    {
        TSoapRequestWriter writer("SetTaskDone", VelkoSystrayNamespace());
        WriteAuth(writer.BodyElement(), request.Auth);
        AddInt(writer.BodyElement(), "TaskID", request.TaskID);
        AddBool(writer.BodyElement(), "Done", request.Done);
        return Call<SetTaskDoneResponse>("SetTaskDone", writer, ReadBareResponse);
    }

    GetStatusLogsResponse GetStatusLogs(const TGetStatusLogsRequest &request) override
    {
        TSoapRequestWriter writer("GetStatusLogs", VelkoSystrayNamespace());
        WriteAuth(writer.BodyElement(), request.Auth);
        AddDate(writer.BodyElement(), "DateFrom", request.DateFrom);
        return Call<GetStatusLogsResponse>("GetStatusLogs", writer, ReadStatusLogList);
    }

    SetStatusLogsResponse SetStatusLogs(const TSetStatusLogsRequest &request) override
    {
        TSoapRequestWriter writer("SetStatusLogs", VelkoSystrayNamespace());
        WriteAuth(writer.BodyElement(), request.Auth);
        // Periods are written only when the flag is set; otherwise the request carries the
        // authentication block alone.
        if (request.StatusLogList_Specified)
            for (const TStatusLog &log : request.StatusLogList)
                WriteStatusLog(writer.BodyElement(), log);
        // The answer is read with the same reader as GetStatusLogs, so unreadable periods are
        // handled the same way.
        return Call<SetStatusLogsResponse>("SetStatusLogs", writer, ReadStatusLogList);
    }

private:
    static void ReadBareResponse(const TSoapElement *output, TResponse &answer)
    {
        answer = ReadResponseFields(output);
    }

    // Posts the request and decodes the operation's output element; every failure raises.
    template <class Answer, class Reader>
    Answer Call(const char *operation, const TSoapRequestWriter &writer, Reader read)
    {
        // The SOAPAction is SoapActionPrefix followed by the operation name; Post matches on its
        // ending to choose a fresh connection.
        const TSoapHttpAnswer http =
            fRIO->Post(writer.ToUtf8(), QString::fromUtf8(SoapActionPrefix) + QString::fromUtf8(operation));
        if (http.Status < 200 || http.Status > 299) {
            // RaiseIfFault gets the first chance to raise on a body that holds a fault. If it
            // returns, only the status is reported.
            TSoapAnswerReader::RaiseIfFault(http.Body);
            throw ESOAPHTTPException(
                Tr(QT_TRANSLATE_NOOP("SOAP", "The service answered with HTTP status %1.")).arg(http.Status),
                http.Status);
        }
        // The expected output element is the operation name plus "Response", for example
        // "GetLogsResponse", in the service namespace.
        const QByteArray outputName = QByteArray(operation) + "Response";
        const TSoapAnswerReader reader(http.Body, outputName.constData(), VelkoSystrayNamespace());
        Answer answer;
        // Answer starts default-constructed; whatever the reader raises is passed on to the
        // caller.
        read(reader.Output(), answer);
        return answer;
    }

    std::shared_ptr<THTTPRIO> fRIO;
};

QString TestHostEndpoint()
{
    // The test endpoint uses plain http on the built-in test host.
    return QStringLiteral("http://") + BuiltInTestHost() + "/app/SOAP_systray_client";
}

// The WSDL is not fetched: the service is posted to where its description lives, without the "wsdl.php".
QString EndpointOfWsdl(const QString &location)
{
    const QString document = QStringLiteral("wsdl.php");
    // For example, ".../svc/wsdl.php" becomes ".../svc/", keeping the trailing slash; any other
    // location is used unchanged.
    return location.endsWith(document) ? location.chopped(document.size()) : location;
}

} // namespace

QString VelkoSystrayNamespace()
{
    // The namespace is always built on the built-in service host over https, whatever URL the
    // requests are posted to.
    return QStringLiteral("https://") + BuiltInServiceHost() + "/app/SOAP_systray_client/wsdl.php";
}

void THTTPRIO::SetTimeouts(int connectSeconds, int noDataSeconds, int deadlineSeconds)
{
    // Zero would mean "wait for ever" to libcurl.
    fConnectTimeout = std::max(1, connectSeconds);
    fNoDataTimeout = std::max(1, noDataSeconds);
    fDeadline = std::max(1, deadlineSeconds);
}

TSoapHttpAnswer THTTPRIO::Post(const QByteArray &envelope, const QString &soapAction)
{
    // The options are rebuilt on every post, so changes to the URL, proxy or timeouts apply from
    // the next call.
    TSoapPostOptions options;
    options.URL = fURL;
    options.Proxy = fProxy;
    options.ExtraCaFile = ExtraCaFile();
    options.ConnectTimeout = fConnectTimeout;
    options.NoDataTimeout = fNoDataTimeout;
    options.Deadline = fDeadline;
    // This matches on the suffix, so only an action ending in "SetStatusLogs" opens a new
    // connection.
    options.FreshConnection = soapAction.endsWith(QLatin1String("SetStatusLogs")); // it adds periods
    return fTransport.Post(options, envelope, soapAction);
}

std::unique_ptr<VelkoSystrayService> GetVelkoSystrayService(bool UseWSDL, const QString &Addr,
                                                            std::shared_ptr<THTTPRIO> HTTPRIO)
{
    // A null client is replaced by a new THTTPRIO.
    if (!HTTPRIO)
        HTTPRIO = std::make_shared<THTTPRIO>();
    if (UseWSDL) {
        // With an empty address, the test host's wsdl.php is used; EndpointOfWsdl then strips it,
        // leaving TestHostEndpoint() followed by "/".
        const QString location = Addr.isEmpty() ? TestHostEndpoint() + "/wsdl.php" : Addr;
        HTTPRIO->SetWSDLLocation(location);
        HTTPRIO->SetService(QStringLiteral("VelkoSystrayService"));
        HTTPRIO->SetPort(QStringLiteral("VelkoSystrayServiceSOAP"));
        HTTPRIO->SetURL(EndpointOfWsdl(location));
    } else {
        // Without WSDL, the address is used directly as the endpoint, and the test endpoint is
        // used when it is empty.
        HTTPRIO->SetURL(Addr.isEmpty() ? TestHostEndpoint() : Addr);
    }
    return std::make_unique<TBoundVelkoSystrayService>(std::move(HTTPRIO));
}
