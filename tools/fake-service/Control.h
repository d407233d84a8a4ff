#pragma once
// Scripted misbehaviour for tests (codes, faults, garbage, stalls, dropped connections), the request log,
// and the /control/ endpoints that set them.

#include <QByteArray>
#include <QJsonArray>
#include <QMap>
#include <QString>

#include <condition_variable>
#include <mutex>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

class TServiceState;

struct TBehaviour {
    enum TKind { bkNormal, bkCode, bkFault, bkGarbage, bkStall, bkDrop, bkDropAfterServing };
    TKind Kind = bkNormal;
    int Code = 0;
    QString Text; // response text or fault string
    int Seconds = 0;
};

class TControl {
public:
    explicit TControl(bool logRequests) : fLogRequests(logRequests) {}

    // The behaviour set for the operation, or else the one set for every operation.
    TBehaviour BehaviourFor(const QString &operation) const;
    void SetBehaviour(const QString &operation, const TBehaviour &behaviour);

    // Holds the caller for the given seconds (0: until reset or shutdown).
    void Stall(int seconds);
    void Reset();
    void Shutdown();

    void LogRequest(const QString &operation, const QString &soapAction, const QByteArray &body);
    QJsonArray Requests() const;

private:
    mutable std::mutex fMutex;
    std::condition_variable fWake;
    QMap<QString, TBehaviour> fBehaviours; // key "" applies to every operation
    quint64 fResetCount = 0;
    bool fShutdown = false;
    bool fLogRequests;
    QJsonArray fRequests;
};

// Ends the request's connection at once, so the client gets no answer at all.
void DropConnection(const httplib::Request &request);

void RegisterControl(httplib::Server &server, TControl &control, TServiceState &state);
