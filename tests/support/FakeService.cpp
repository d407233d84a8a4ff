/*
 * Runs the fake service program as a child process and talks to it over HTTPS. The constructor
 * spawns the program with stdout on a pipe and stderr going to a log file in a private temporary
 * folder. It reads stdout until a READY line has followed HTTPS_PORT= and HTTP_PORT= lines, and
 * only then exports the environment variables that point at the program. On failure, both ports
 * stay 0 and StartError holds the reason. Control and Requests exchange JSON with the /control/
 * endpoints, trusting only the certificate the program wrote. The destructor stops the process and
 * drops the environment entries.
 */
#include "FakeService.h"
#include "HttpExchange.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int ReadyTimeoutMs = 10000;
constexpr int StopTimeoutMs = 5000;

// One exchange with the program, trusting only its own certificate: a POST of postBody, or a GET without one.
QJsonObject Exchange(const QString &url, const QString &caFile, const std::optional<QByteArray> &postBody)
{
    // Transport failures become an {"error": ...} object, so callers that check value("ok") simply
    // see false.
    const THttpReply reply = HttpExchange(url, postBody, {"Content-Type: application/json"}, caFile);
    if (reply.Curl != CURLE_OK)
        return {{"error", QString::fromUtf8(curl_easy_strerror(reply.Curl))}};
    const QJsonDocument document = QJsonDocument::fromJson(reply.Body);
    if (!document.isObject())
        return {{"error", QStringLiteral("not a JSON object: ") + QString::fromUtf8(reply.Body.left(200))}};
    return document.object();
}

// The value after "KEY=" in a line of the program's output, or 0.
int PortFrom(const QByteArray &line, const QByteArray &key)
{
    // For example, "HTTPS_PORT=8443" with key "HTTPS_PORT=" gives 8443. Any other line, or text
    // that is not a number, gives 0.
    return line.startsWith(key) ? line.mid(key.size()).trimmed().toInt() : 0;
}

} // namespace

FakeService::FakeService(const QString &program, const QString &scenarioFile)
    : fDir(std::make_unique<QTemporaryDir>())
{
    Start(program, scenarioFile);
    if (!WaitForReady()) {
        // Both ports are zeroed because IsRunning checks only the HTTPS port, and that port may
        // already have been parsed before the failure.
        Stop();
        fHttpsPort = fHttpPort = 0;
        return;
    }
    // Runs only after READY, so the environment never points at a program that is not listening.
    SetEnvironment();
}

FakeService::~FakeService()
{
    Stop();
}

QString FakeService::CaFile() const
{
    return fDir->filePath(QStringLiteral("fake-service-ca.pem"));
}

QString FakeService::LogFile() const
{
    return fDir->filePath(QStringLiteral("fake-service.log"));
}

QString FakeService::ServiceHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(fHttpsPort);
}

QString FakeService::UpgradeHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(fHttpPort);
}

QString FakeService::ServiceUrl() const
{
    return QStringLiteral("https://%1/app/SOAP_systray_client/").arg(ServiceHost());
}

void FakeService::Start(const QString &program, const QString &scenarioFile)
{
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of programs spawned later. The child still gets the write
    // end as stdout through dup2, which clears that flag on the new descriptor.
    if (!fDir->isValid() || pipe2(pipeFds, O_CLOEXEC) != 0) {
        fStartError = QStringLiteral("no temporary folder or pipe");
        return;
    }
    const QList<QByteArray> args = {QFile::encodeName(program),      "--scenario",
                                    QFile::encodeName(scenarioFile), "--cert-out",
                                    QFile::encodeName(CaFile()),     "--log-requests"};
    // argv points into the buffers held by args, so args must outlive the posix_spawn call.
    std::vector<char *> argv;
    for (const QByteArray &arg : args)
        argv.push_back(const_cast<char *>(arg.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The request log would drown the test output; it stays in a file for a failing start.
    const QByteArray logFile = QFile::encodeName(LogFile());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Plain posix_spawn does no PATH search, so program must be a path to the executable.
    const int error = posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's copy of the write end lets read return 0 once the child exits;
    // WaitForReady reports that as "the program ended".
    close(pipeFds[1]);
    fStdout = pipeFds[0];
    // fStdout was already stored, so Stop still closes the read end when spawning failed.
    if (error != 0) {
        fPid = -1;
        fStartError =
            QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(error)));
    }
}

bool FakeService::WaitForReady()
{
    if (fPid < 0)
        return false;
    const auto logText = [this] {
        QFile log(LogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(2000)) : QString();
    };
    // The deadline is fixed once, and each poll waits only for the time still left, so the whole
    // wait is capped at 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadyTimeoutMs);
    QByteArray output;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{fStdout, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            fStartError =
                QStringLiteral("no READY within 10 s; output: ") + QString::fromLocal8Bit(output) + logText();
            return false;
        }
        char buffer[256];
        const ssize_t count = read(fStdout, buffer, sizeof buffer);
        if (count <= 0) {
            fStartError =
                QStringLiteral("the program ended; output: ") + QString::fromLocal8Bit(output) + logText();
            return false;
        }
        output.append(buffer, count);
        // The whole accumulated output is scanned again after each read, so a READY line split
        // across two reads is found once it is complete.
        for (const QByteArray &line : output.split('\n')) {
            fHttpsPort = fHttpsPort ? fHttpsPort : PortFrom(line, "HTTPS_PORT=");
            fHttpPort = fHttpPort ? fHttpPort : PortFrom(line, "HTTP_PORT=");
            if (line.trimmed() == "READY")
                return fHttpsPort > 0 && fHttpPort > 0;
        }
    }
}

void FakeService::Stop()
{
    if (fStdout >= 0)
        close(fStdout);
    fStdout = -1;
    if (fPid < 0)
        return;
    // SIGTERM first. The process is then polled every 20 ms, up to 250 times (5000 ms). If it is
    // still alive, it gets SIGKILL and a blocking wait, so no zombie is left.
    kill(fPid, SIGTERM);
    // Bounded: a program that ignores SIGTERM is killed.
    for (int waited = 0; waited < StopTimeoutMs; waited += 20) {
        if (waitpid(fPid, nullptr, WNOHANG) == fPid) {
            fPid = -1;
            return;
        }
        usleep(20 * 1000);
    }
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
    fPid = -1;
}

void FakeService::SetEnvironment()
{
    // The entries are held in fEnvironment, so they go away when the FakeService is destroyed.
    fEnvironment.emplace_back("ZENTRIO_SERVICE_HOST", QFile::encodeName(ServiceHost()));
    fEnvironment.emplace_back("ZENTRIO_UPGRADE_HOST", QFile::encodeName(UpgradeHost()));
    fEnvironment.emplace_back("ZENTRIO_CA_FILE", QFile::encodeName(CaFile()));
}

QJsonObject FakeService::Control(const QString &path, const QJsonObject &body) const
{
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return Exchange(QStringLiteral("https://%1/control/%2").arg(ServiceHost(), path), CaFile(), json);
}

QList<FakeRequest> FakeService::Requests() const
{
    QList<FakeRequest> requests;
    const QJsonObject answer =
        Exchange(QStringLiteral("https://%1/control/requests").arg(ServiceHost()), CaFile(), std::nullopt);
    // A failed exchange carries no "requests" key, which gives an empty list.
    for (const QJsonValue &value : answer.value("requests").toArray()) {
        const QJsonObject request = value.toObject();
        requests.append({request.value("operation").toString(), request.value("soapAction").toString(),
                         request.value("body").toString().toUtf8()});
    }
    return requests;
}

QString FakeRequest::Field(const QString &element) const
{
    // For "TaskID", the pattern <TaskID[^>]*>([^<]*)</TaskID> matches <TaskID a="x">42</TaskID>
    // and captures 42. Only the first match counts, and an element holding child elements does not
    // match, giving an empty string.
    const QRegularExpression pattern(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(element));
    return pattern.match(QString::fromUtf8(Body)).captured(1);
}
