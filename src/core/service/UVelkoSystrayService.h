#pragma once
// The contract of the Zentrio service: the records of its nine operations, the interface, and the SOAP client
// that carries them over the transport (whose errors a call may raise instead of answering).
//
// Use: auto rio = std::make_shared<THTTPRIO>(); auto service = GetVelkoSystrayService(false, url, rio);
//      GetUserIDResponse r = service->GetUserID(auth);  // rio->SetProxy("host:3128") applies to later calls

#include "USoapTransport.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The namespace URI of every record and element of the interface (built from the built-in host, always).
QString VelkoSystrayNamespace();
// The SOAPAction of an operation is this prefix followed by the operation's name.
inline constexpr char SoapActionPrefix[] = "urn:xmethods-delayed-quotes#";

// ---- Records. Optional fields keep a _Specified flag that their setter raises; a writer leaves the element
// out while the flag is down, a reader raises it when the element is present.

struct TAuthType {
    QString Version;
    QString UserName;
    QString Password;
};

struct TResponse {
    int Code = 0;
    QString Text;
};

struct TGetLogsRequest {
    TAuthType Auth;
    bool SetLogViewLastTime = false;
};

struct TLog {
    int ID = 0;
    QString Modifier;
    QString TaskTitle;
    QString InfoTitle;
    QString ProjectName;
    int LogClass = 0;
    int ChangeType = 0;
    int ObjectID = 0;
    QString ChangeInfo;
    QDateTime Created; // with the offset it was sent with; local time when it had none
    bool IsRead = false;
    int ProjectID = 0;
    int TaskProjectID = 0;
    int InfoProjectID = 0;
};

struct TLogList {
    TResponse Response;
    std::vector<TLog> LogList{};
    bool LogList_Specified = false;
    bool HasUnseen = false;

    void SetLogList(std::vector<TLog> value)
    {
        LogList = std::move(value);
        LogList_Specified = true;
    }
};

struct TTaskListRequest {
    TAuthType Auth;
    int FolderID = 0;
    bool WithWorkTimes = false;
    bool WithWorkTimes_Specified = false;

    void SetWithWorkTimes(bool value)
    {
        WithWorkTimes = value;
        WithWorkTimes_Specified = true;
    }
};

struct TTask {
    int ID = 0;
    QString Title;
    QString Description;
    std::optional<QDateTime> DueDate; // no value when sent as nil or left out
    std::optional<QDateTime> EndDate;
    bool Done = false;
    QString DelegatedBy;
    bool IsSeparator = false;
    int WorkSeconds = 0;
    int TodayWorkSeconds = 0;
};

struct TTaskList {
    TResponse Response;
    std::vector<TTask> TaskList{};
    bool TaskList_Specified = false;

    void SetTaskList(std::vector<TTask> value)
    {
        TaskList = std::move(value);
        TaskList_Specified = true;
    }
};

struct TMarkLogReadRequest {
    TAuthType Auth;
    int LogID = 0;
    bool Read_ = false; // the element is named "Read"
};

struct TSetTaskDoneRequest {
    TAuthType Auth;
    int TaskID = 0;
    bool Done = false;
};

struct TGetUserIDResponse {
    TResponse Response;
    int UserID = 0;
};

struct TGetStatusLogsRequest {
    TAuthType Auth;
    QDate DateFrom;
};

struct TStatusLog {
    int ID = 0; // 0 for a record sent new, -1 for the interval still running
    QDateTime StartDate;
    std::optional<QDateTime> EndDate; // no value for the running interval (written as nil)
    int Status = 0;
    int TaskID = 0;
    QString Description;
    QString TaskTitle;
};

struct TSetStatusLogsRequest {
    TAuthType Auth;
    std::vector<TStatusLog> StatusLogList{};
    bool StatusLogList_Specified = false;

    void SetStatusLogList(std::vector<TStatusLog> value)
    {
        StatusLogList = std::move(value);
        StatusLogList_Specified = true;
    }
};

struct TStatusLogList {
    TResponse Response;
    std::vector<TStatusLog> StatusLogList{};
    bool StatusLogList_Specified = false;
    // Not on the wire: the periods of an answer that were left out because a date could not be read, one
    // line each ("ID 7: StartDate \"not a date\""), so that the caller can say so.
    QStringList UnreadablePeriods;

    void SetStatusLogList(std::vector<TStatusLog> value)
    {
        StatusLogList = std::move(value);
        StatusLogList_Specified = true;
    }
};

// ---- The element types: each message element is a record named after it, adding no fields.
// Inside a class that declares a method of the same name, refer to them as ::GetUserID and so on.

struct GetLogs : TGetLogsRequest {};
struct GetLogsResponse : TLogList {};
struct GetTasksOfFolder : TTaskListRequest {};
struct GetTasksOfFolderResponse : TTaskList {};
struct MarkLogRead : TMarkLogReadRequest {};
struct MarkLogReadResponse : TResponse {};
struct DeleteReadLogs : TAuthType {};
struct DeleteReadLogsResponse : TResponse {};
struct GetUserID : TAuthType {};
struct GetUserIDResponse : TGetUserIDResponse {};
struct GetTimedTasks : TAuthType {};
struct GetTimedTasksResponse : TTaskList {};
struct SetTaskDone : TSetTaskDoneRequest {};
struct SetTaskDoneResponse : TResponse {};
struct GetStatusLogs : TGetStatusLogsRequest {};
struct GetStatusLogsResponse : TStatusLogList {};
struct SetStatusLogs : TSetStatusLogsRequest {};
struct SetStatusLogsResponse : TStatusLogList {};

// ---- The SOAP client object: where calls go and how.

class THTTPRIO {
public:
    THTTPRIO() = default;
    virtual ~THTTPRIO() = default;
    THTTPRIO(const THTTPRIO &) = delete;
    THTTPRIO &operator=(const THTTPRIO &) = delete;

    // The endpoint every call is posted to.
    const QString &URL() const { return fURL; }
    void SetURL(const QString &value) { fURL = value; }

    // Kept for a client bound through a WSDL location; the WSDL itself is never fetched.
    const QString &WSDLLocation() const { return fWSDLLocation; }
    void SetWSDLLocation(const QString &value) { fWSDLLocation = value; }
    const QString &Service() const { return fService; }
    void SetService(const QString &value) { fService = value; }
    const QString &Port() const { return fPort; }
    void SetPort(const QString &value) { fPort = value; }

    // "host:port"; empty means a direct connection, whatever the environment says.
    const QString &Proxy() const { return fProxy; }
    void SetProxy(const QString &value) { fProxy = value; }

    // Seconds to wait for a connection, for the next byte once connected, and for the whole call (15, 30 and
    // 60 by default).
    void SetTimeouts(int connectSeconds, int noDataSeconds, int deadlineSeconds = 60);
    int ConnectTimeout() const { return fConnectTimeout; }
    int NoDataTimeout() const { return fNoDataTimeout; }
    int Deadline() const { return fDeadline; }

    // Posts one envelope to URL() with the given SOAPAction (unquoted) and returns the status and body of
    // whatever HTTP answer came back. Raises ESOAPHTTPException when no answer arrived.
    virtual TSoapHttpAnswer Post(const QByteArray &envelope, const QString &soapAction);

    // Stops the call under way (from any thread) and refuses later ones: the client is being given up.
    void Abort() { fTransport.Abort(); }

private:
    QString fURL;
    QString fWSDLLocation;
    QString fService;
    QString fPort;
    QString fProxy;
    int fConnectTimeout = 15;
    int fNoDataTimeout = 30;
    int fDeadline = 60;
    TSoapTransport fTransport;
};

// ---- The interface. Each call is synchronous and returns the decoded output record, owned by the caller.
// Raises ESOAPHTTPException when no answer arrived, ERemotableException for a fault, ESOAPResponseException
// for an answer that is not the operation's output.

class VelkoSystrayService {
public:
    virtual ~VelkoSystrayService() = default;

    virtual GetLogsResponse GetLogs(const TGetLogsRequest &request) = 0;
    virtual GetTasksOfFolderResponse GetTasksOfFolder(const TTaskListRequest &request) = 0;
    virtual MarkLogReadResponse MarkLogRead(const TMarkLogReadRequest &request) = 0;
    virtual DeleteReadLogsResponse DeleteReadLogs(const TAuthType &request) = 0;
    virtual GetUserIDResponse GetUserID(const TAuthType &request) = 0;
    virtual GetTimedTasksResponse GetTimedTasks(const TAuthType &request) = 0;
    virtual SetTaskDoneResponse SetTaskDone(const TSetTaskDoneRequest &request) = 0;
    virtual GetStatusLogsResponse GetStatusLogs(const TGetStatusLogsRequest &request) = 0;
    virtual SetStatusLogsResponse SetStatusLogs(const TSetStatusLogsRequest &request) = 0;
};

// Binds the interface to a SOAP client (made here when none is given). UseWSDL false: Addr is the endpoint.
// UseWSDL true: Addr is the WSDL location and the endpoint is that address without its "wsdl.php".
// An empty Addr falls back to the test host over plain http.
std::unique_ptr<VelkoSystrayService> GetVelkoSystrayService(bool UseWSDL, const QString &Addr,
                                                            std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);
