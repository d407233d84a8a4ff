/*
 * Wraps the service object's calls behind TSystrayCommunicator, which fills each request with the
 * stored authentication record, makes the call inside Transported, and turns transport failures
 * into TSystrayCommunicationException. The THTTPRIO client is shared with the service object and
 * carries the proxy setting and Abort. Both constructors fill FAuthObject through
 * RefreshAuthentication before anything else, so every call sends the protocol version and
 * credentials. CheckCommunication and ProbeConnection turn a GetUserID round trip into a signed
 * status code with its text.
 */
#include "USystrayCommunicator.h"

#include <utility>

namespace {

// The callers only need to know that no answer came; the SOAP layer's own error type stays inside.
template <class TCall> auto Transported(TCall &&call)
{
    // Only ESOAPHTTPException is mapped; faults and unreadable answers pass through unchanged. The
    // return type is whatever call returns.
    try {
        return call();
    } catch (const ESOAPHTTPException &e) {
        throw TSystrayCommunicationException(TransportFailureCode, e.Message());
    }
}

} // namespace

TSystrayCommunicationException::TSystrayCommunicationException(quint8 Code, const QString &Message)
    : FCode(Code), FMessage(Message), fWhat(Message.toUtf8())
{
}

TSystrayCommunicator::TSystrayCommunicator(const QString &PUserName, const QString &PPassword,
                                           const QString &ServiceURL, const QString &PProxy)
    : SOAP(std::make_shared<THTTPRIO>())
{
    // The service object is created last, with the same client, so the proxy set on it applies to
    // the service's calls.
    RefreshAuthentication(PUserName, PPassword, ServiceURL);
    SetProxy(PProxy);
    FVelkoSystrayService = GetVelkoSystrayService(false, ServiceURL, SOAP);
}

TSystrayCommunicator::TSystrayCommunicator(std::unique_ptr<VelkoSystrayService> Service,
                                           std::shared_ptr<THTTPRIO> Client, const QString &PUserName,
                                           const QString &PPassword, const QString &PProxy)
    : SOAP(std::move(Client)), FVelkoSystrayService(std::move(Service))
{
    // The URL is ignored by RefreshAuthentication, so an empty one is passed.
    RefreshAuthentication(PUserName, PPassword, QString());
    SetProxy(PProxy);
}

TSystrayCommunicator::~TSystrayCommunicator() = default;

GetTasksOfFolderResponse TSystrayCommunicator::GetFolderTaskList(int FolderID, bool WithWorkTimes)
{
    TTaskListRequest request;
    request.Auth = FAuthObject;
    request.FolderID = FolderID;
    request.SetWithWorkTimes(WithWorkTimes);
    // The lambda captures request by reference; it runs inside Transported before request goes out
    // of scope.
    return Transported([&] { return FVelkoSystrayService->GetTasksOfFolder(request); });
}

GetTimedTasksResponse TSystrayCommunicator::GetTimedTaskList()
{
    return Transported([&] { return FVelkoSystrayService->GetTimedTasks(FAuthObject); });
}

GetLogsResponse TSystrayCommunicator::GetLogList(bool SetLogViewLastTime)
{
    TGetLogsRequest request;
    request.Auth = FAuthObject;
    request.SetLogViewLastTime = SetLogViewLastTime;
    return Transported([&] { return FVelkoSystrayService->GetLogs(request); });
}

MarkLogReadResponse TSystrayCommunicator::MarkLogRead(int LogID, bool IsRead)
{
    TMarkLogReadRequest request;
    request.Auth = FAuthObject;
    request.LogID = LogID;
    request.Read_ = IsRead;
    return Transported([&] { return FVelkoSystrayService->MarkLogRead(request); });
}

SetTaskDoneResponse TSystrayCommunicator::SetTaskDone(int TaskID, bool IsDone)
{
    TSetTaskDoneRequest request;
    request.Auth = FAuthObject;
    request.TaskID = TaskID;
    request.Done = IsDone;
    return Transported([&] { return FVelkoSystrayService->SetTaskDone(request); });
}

GetStatusLogsResponse TSystrayCommunicator::GetStatusLogs(const QDate &DateFrom)
{
    TGetStatusLogsRequest request;
    request.Auth = FAuthObject;
    request.DateFrom = DateFrom;
    return Transported([&] { return FVelkoSystrayService->GetStatusLogs(request); });
}

SetStatusLogsResponse TSystrayCommunicator::SetStatusLogs(const std::vector<TStatusLog> &StatusLogData)
{
    TSetStatusLogsRequest request;
    request.Auth = FAuthObject;
    request.SetStatusLogList(StatusLogData);
    return Transported([&] { return FVelkoSystrayService->SetStatusLogs(request); });
}

quint32 TSystrayCommunicator::GetUserID()
{
    const GetUserIDResponse answer =
        Transported([&] { return FVelkoSystrayService->GetUserID(FAuthObject); });
    // The service reports a refusal in the answer's Response; a nonzero code raises here, before
    // UserID is used.
    RaiseOnServiceFailure(answer.Response);
    return static_cast<quint32>(answer.UserID);
}

bool TSystrayCommunicator::DeleteReadLogs()
{
    const DeleteReadLogsResponse answer =
        Transported([&] { return FVelkoSystrayService->DeleteReadLogs(FAuthObject); });
    // Returns only true: every failure raises instead.
    RaiseOnServiceFailure(answer);
    return true;
}

void TSystrayCommunicator::RefreshAuthentication(const QString &PUserName, const QString &PPassword,
                                                 const QString &ServiceURL)
{
    Q_UNUSED(ServiceURL); // the endpoint is fixed at creation; a new one takes effect at the next start
    FAuthObject.Version = QString::fromLatin1(SystrayProtocolVersion);
    FAuthObject.UserName = PUserName;
    FAuthObject.Password = PPassword;
}

qint8 TSystrayCommunicator::CheckCommunication(QString &Text)
{
    Text.clear();
    try {
        GetUserID();
        return 0;
    } catch (const TSystrayCommunicationException &e) {
        Text = e.Message();
        // A refusal whose code has 0 in its low 8 bits (256, -256) is still a refusal, never "signed in".
        return e.Code() == 0 ? qint8(-1) : static_cast<qint8>(e.Code());
    } catch (const std::exception &e) {
        // Line breaks are turned into spaces, and the result below is -1.
        Text = ReplaceEnterToSpace(ExceptionMessage(e));
    }
    return -1;
}

QString TSystrayCommunicator::Proxy() const
{
    return SOAP->Proxy();
}

void TSystrayCommunicator::SetProxy(const QString &Value)
{
    SOAP->SetProxy(Value);
}

void TSystrayCommunicator::Abort()
{
    SOAP->Abort();
}

TConnectionProbe ProbeConnection(TSystrayCommunicator &Communicator)
{
    TConnectionProbe probe;
    probe.Result = Communicator.CheckCommunication(probe.Text);
    return probe;
}

void RaiseOnServiceFailure(const TResponse &Response)
{
    // The code is narrowed to quint8: 3 stays 3, while 256 becomes 0, which CheckCommunication
    // turns into -1.
    if (Response.Code != 0)
        throw TSystrayCommunicationException(static_cast<quint8>(Response.Code), Response.Text);
}

QString ExceptionMessage(const std::exception &Error)
{
    // The two message-carrying types are tried first; any other exception gives its what() text as
    // UTF-8.
    if (const auto *communication = dynamic_cast<const TSystrayCommunicationException *>(&Error))
        return communication->Message();
    if (const auto *soap = dynamic_cast<const ESOAPException *>(&Error))
        return soap->Message();
    return QString::fromUtf8(Error.what());
}
