#pragma once
// The program's single door to the service: one method per operation, the connection probe, and the
// authentication block that goes into every request.

#include "UCodePage.h" // ReplaceEnterToSpace
#include "UVelkoSystrayService.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

// The protocol version this client speaks; the service answers GetUserID with code 2 when it expects another.
inline constexpr char SystrayProtocolVersion[] = "1.0.0-beta";

// A failed exchange: code 255 when no answer came, else the service's code reduced to its low 8 bits.
class TSystrayCommunicationException : public std::exception {
public:
    TSystrayCommunicationException(quint8 Code, const QString &Message);

    quint8 Code() const { return FCode; }
    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return fWhat.constData(); }

private:
    quint8 FCode;
    QString FMessage;
    QByteArray fWhat;
};

inline constexpr quint8 TransportFailureCode = 255;

class TSystrayCommunicator {
public:
    // Binds to ServiceURL; nothing is sent until the first call.
    TSystrayCommunicator(const QString &PUserName, const QString &PPassword, const QString &ServiceURL,
                         const QString &PProxy);
    // Uses Service, an interface already bound to Client (not null); tests put their own service behind it.
    TSystrayCommunicator(std::unique_ptr<VelkoSystrayService> Service, std::shared_ptr<THTTPRIO> Client,
                         const QString &PUserName, const QString &PPassword, const QString &PProxy);
    ~TSystrayCommunicator();
    TSystrayCommunicator(const TSystrayCommunicator &) = delete;
    TSystrayCommunicator &operator=(const TSystrayCommunicator &) = delete;

    // These hand back the answer as it came; the caller looks at its Response.
    GetTasksOfFolderResponse GetFolderTaskList(int FolderID, bool WithWorkTimes);
    GetTimedTasksResponse GetTimedTaskList();
    GetLogsResponse GetLogList(bool SetLogViewLastTime);
    MarkLogReadResponse MarkLogRead(int LogID, bool IsRead);
    SetTaskDoneResponse SetTaskDone(int TaskID, bool IsDone);
    GetStatusLogsResponse GetStatusLogs(const QDate &DateFrom);
    SetStatusLogsResponse SetStatusLogs(const std::vector<TStatusLog> &StatusLogData);

    // These raise TSystrayCommunicationException when the service's code is not 0.
    quint32 GetUserID();
    bool DeleteReadLogs();

    // New credentials for the next requests; the endpoint stays the one given at creation.
    void RefreshAuthentication(const QString &PUserName, const QString &PPassword, const QString &ServiceURL);

    // 0 when the service accepts us; else the failure's code read as signed (a transport failure reads as -1)
    // and its message in Text.
    qint8 CheckCommunication(QString &Text);

    // "host:port", or empty for a direct connection.
    QString Proxy() const;
    void SetProxy(const QString &Value);

    // Stops the call under way (the only method another thread may call) and makes every later call fail
    // as a transport failure.
    void Abort();

private:
    TAuthType FAuthObject;
    std::shared_ptr<THTTPRIO> SOAP;
    std::unique_ptr<VelkoSystrayService> FVelkoSystrayService;
};

// One run of the connection probe, as the service worker hands it to the window thread.
struct TConnectionProbe {
    qint8 Result = -1; // CheckCommunication's code
    QString Text;
};
TConnectionProbe ProbeConnection(TSystrayCommunicator &Communicator);

// Raises TSystrayCommunicationException with the low 8 bits of the code when the service refused the call.
void RaiseOnServiceFailure(const TResponse &Response);

// The readable message of any exception: the service's or transport's text, else what().
QString ExceptionMessage(const std::exception &Error);
