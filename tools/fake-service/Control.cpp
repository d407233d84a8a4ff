/*
 * Keeps the scripted misbehaviour and request log that tests set over HTTP, and registers the
 * /control/ endpoints on the httplib server. TControl guards all of its state with one mutex,
 * since the server may run handlers on several threads at once. Stall waits on a condition
 * variable that Reset and Shutdown signal. DropConnection finds a request's socket among the
 * process's open descriptors and shuts it down. RegisterControl registers the behaviour endpoints
 * and then the state endpoints.
 */
#include "Control.h"

#include "Scenario.h"
#include "ServiceState.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <chrono>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

TBehaviour TControl::BehaviourFor(const QString &operation) const
{
    std::lock_guard lock(fMutex);
    // An entry for the operation wins; otherwise the "" entry applies; with neither, value()
    // yields a default TBehaviour, i.e. bkNormal.
    if (fBehaviours.contains(operation))
        return fBehaviours.value(operation);
    return fBehaviours.value(QString());
}

void TControl::SetBehaviour(const QString &operation, const TBehaviour &behaviour)
{
    std::lock_guard lock(fMutex);
    // A later behaviour for the same operation replaces the earlier one; an empty operation name
    // sets the default for every operation.
    fBehaviours.insert(operation, behaviour);
}

void TControl::Stall(int seconds)
{
    std::unique_lock lock(fMutex);
    // A reset count, not a flag, so a reset releases only stalls already waiting; a stall that
    // starts afterwards sees the new count and waits normally.
    const quint64 resetCount = fResetCount;
    const auto released = [&] { return fShutdown || fResetCount != resetCount; };
    // Positive seconds bound the wait, which still ends early on reset or shutdown; zero or less
    // waits until one of them.
    if (seconds > 0)
        fWake.wait_for(lock, std::chrono::seconds(seconds), released);
    else
        fWake.wait(lock, released);
}

void TControl::Reset()
{
    std::lock_guard lock(fMutex);
    fBehaviours.clear();
    fRequests = QJsonArray();
    ++fResetCount;
    fWake.notify_all();
}

void TControl::Shutdown()
{
    std::lock_guard lock(fMutex);
    // Never cleared, so every later Stall returns at once.
    fShutdown = true;
    fWake.notify_all();
}

void TControl::LogRequest(const QString &operation, const QString &soapAction, const QByteArray &body)
{
    // fLogRequests is set only by the constructor, so it is read without the lock.
    if (!fLogRequests)
        return;
    std::lock_guard lock(fMutex);
    fRequests.append(
        QJsonObject{{"operation", operation}, {"soapAction", soapAction}, {"body", QString::fromUtf8(body)}});
}

QJsonArray TControl::Requests() const
{
    std::lock_guard lock(fMutex);
    return fRequests;
}

namespace {

int PortOf(const sockaddr_storage &address)
{
    // Ports are stored in network byte order; other families give -1, which matches no request
    // port.
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// The server does not hand the socket to a handler; find it by its two port numbers.
bool IsConnection(int fd, int localPort, int remotePort)
{
    sockaddr_storage local{}, remote{};
    socklen_t localSize = sizeof local, remoteSize = sizeof remote;
    // getsockname or getpeername fails on descriptors that are not connected sockets, so those are
    // skipped.
    return getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) == 0 &&
           getpeername(fd, reinterpret_cast<sockaddr *>(&remote), &remoteSize) == 0 &&
           PortOf(local) == localPort && PortOf(remote) == remotePort;
}

void Reply(httplib::Response &response, const QJsonObject &object, int status = 200)
{
    response.status = status;
    response.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

QJsonObject BodyOf(const httplib::Request &request)
{
    // A malformed or non-object body gives an empty object, so every field reads as its default; a
    // missing "operation" then targets every operation.
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

// Registers POST /control/<name> for a behaviour taken from the posted JSON.
void BehaviourEndpoint(httplib::Server &server, TControl &control, const std::string &name,
                       TBehaviour (*make)(const QJsonObject &))
{
    // The handler keeps a reference to control, which must outlive the server; the captureless
    // lambdas passed in convert to the plain function pointer make.
    server.Post("/control/" + name,
                [&control, make](const httplib::Request &request, httplib::Response &response) {
                    const QJsonObject body = BodyOf(request);
                    control.SetBehaviour(body.value("operation").toString(), make(body));
                    Reply(response, {{"ok", true}});
                });
}

void RegisterBehaviours(httplib::Server &server, TControl &control)
{
    BehaviourEndpoint(server, control, "response-code", [](const QJsonObject &body) {
        return TBehaviour{TBehaviour::bkCode, body.value("code").toInt(), body.value("text").toString(), 0};
    });
    BehaviourEndpoint(server, control, "fault", [](const QJsonObject &body) {
        return TBehaviour{TBehaviour::bkFault, 0, body.value("faultString").toString("Internal server error"),
                          0};
    });
    BehaviourEndpoint(server, control, "garbage", [](const QJsonObject &) {
        return TBehaviour{TBehaviour::bkGarbage, 0, QString(), 0};
    });
    BehaviourEndpoint(server, control, "stall", [](const QJsonObject &body) {
        // Negative seconds become 0, which Stall treats as waiting until reset or shutdown; e.g.
        // {"seconds": -5} stalls indefinitely.
        return TBehaviour{TBehaviour::bkStall, 0, QString(), std::max(0, body.value("seconds").toInt())};
    });
    // "afterServing": true carries the call out first, so only its answer is lost.
    BehaviourEndpoint(server, control, "drop", [](const QJsonObject &body) {
        return TBehaviour{body.value("afterServing").toBool() ? TBehaviour::bkDropAfterServing
                                                              : TBehaviour::bkDrop,
                          0, QString(), 0};
    });
}

void RegisterState(httplib::Server &server, TControl &control, TServiceState &state)
{
    server.Post("/control/reset", [&](const httplib::Request &, httplib::Response &response) {
        // Behaviours, the request log and waiting stalls are cleared before the state reset, so
        // they are reset even when state.Reset fails and 500 is answered.
        control.Reset();
        QString error;
        if (state.Reset(error))
            Reply(response, {{"ok", true}});
        else
            Reply(response, {{"error", error}}, 500);
    });
    server.Post("/control/refuse-login", [&](const httplib::Request &, httplib::Response &response) {
        state.SetRefuseLogin(true);
        Reply(response, {{"ok", true}});
    });
    server.Post("/control/log-event", [&](const httplib::Request &request, httplib::Response &response) {
        const QJsonObject body = BodyOf(request);
        const int id =
            state.AddLog(body.value("user").toString(), LogFromJson(body, QDateTime::currentDateTimeUtc()));
        // AddLog answers a negative id for a user it does not know.
        if (id < 0)
            Reply(response, {{"error", QStringLiteral("unknown user")}}, 400);
        else
            Reply(response, {{"ok", true}, {"id", id}});
    });
    server.Post("/control/folder-task", [&](const httplib::Request &request, httplib::Response &response) {
        const QJsonObject body = BodyOf(request);
        // "position" is passed as -1 when absent.
        if (state.AddFolderTask(body.value("user").toString(),
                                TaskFromJson(body, QDateTime::currentDateTimeUtc()),
                                body.value("position").toInt(-1)))
            Reply(response, {{"ok", true}});
        else
            Reply(response, {{"error", QStringLiteral("unknown user")}}, 400);
    });
    server.Post("/control/upgrade", [&](const httplib::Request &request, httplib::Response &response) {
        state.SetUpgrade(BodyOf(request));
        Reply(response, {{"ok", true}});
    });
    server.Get("/control/requests", [&](const httplib::Request &, httplib::Response &response) {
        Reply(response, {{"ok", true}, {"requests", control.Requests()}});
    });
}

} // namespace

void DropConnection(const httplib::Request &request)
{
    rlimit limit{};
    // The scan is capped at 65536 descriptors, or 1024 when the limit cannot be read.
    const int maxFd = getrlimit(RLIMIT_NOFILE, &limit) == 0
                          ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536))
                          : 1024;
    // Starts at 3 to skip the standard streams. The connection is identified by its port pair,
    // e.g. local 8443 and remote 51234, and only the first match is shut down.
    for (int fd = 3; fd < maxFd; ++fd) {
        if (IsConnection(fd, request.local_port, request.remote_port)) {
            // shutdown rather than close ends the connection while the descriptor stays open for
            // the server to close as usual.
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

void RegisterControl(httplib::Server &server, TControl &control, TServiceState &state)
{
    RegisterBehaviours(server, control);
    RegisterState(server, control, state);
}
