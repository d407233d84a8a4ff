// The fake Zentrio service: the SOAP service (and the upgrade service) on loopback, for tests and the demo.
//
// fake-service --scenario FILE [--port N] [--http-port N] [--cert-out FILE] [--log-requests] [--bind ADDRESS]

#include "Certificate.h"
#include "Control.h"
#include "ServiceState.h"
#include "SoapService.h"
#include "UpgradeService.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace {

struct TOptions {
    QString Scenario;
    int Port = 0;
    int HttpPort = 0;
    QString CertOut;
    bool LogRequests = false;
    QString Bind = QStringLiteral("127.0.0.1");
};

bool ParseOptions(const QStringList &args, TOptions &options, QString &error)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--log-requests")) {
            options.LogRequests = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("missing value or unknown option: ") + arg;
            return false;
        }
        const QString value = args.at(++i);
        bool ok = true;
        if (arg == QLatin1String("--scenario"))
            options.Scenario = value;
        else if (arg == QLatin1String("--port"))
            options.Port = value.toInt(&ok);
        else if (arg == QLatin1String("--http-port"))
            options.HttpPort = value.toInt(&ok);
        else if (arg == QLatin1String("--cert-out"))
            options.CertOut = value;
        else if (arg == QLatin1String("--bind"))
            options.Bind = value;
        else
            ok = false;
        if (!ok) {
            error = QStringLiteral("bad option: ") + arg + QLatin1Char(' ') + value;
            return false;
        }
    }
    if (options.Scenario.isEmpty())
        error =
            QStringLiteral("usage: fake-service --scenario FILE [--port N] [--http-port N] [--cert-out FILE] "
                           "[--log-requests] [--bind ADDRESS]");
    return error.isEmpty();
}

bool WriteFile(const QString &path, const std::string &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(content.data(), static_cast<qint64>(content.size())) ==
               static_cast<qint64>(content.size()) &&
           file.commit();
}

// Binds to the given port, or any free one for 0; returns the port or -1.
int Bind(httplib::Server &server, const std::string &host, int port)
{
    if (port == 0)
        return server.bind_to_any_port(host);
    return server.bind_to_port(host, port) ? port : -1;
}

void LogTo(httplib::Server &server, const char *scheme)
{
    server.set_logger([scheme](const httplib::Request &request, const httplib::Response &response) {
        std::fprintf(stderr, "%s %s %s -> %d %s\n", scheme, request.method.c_str(), request.path.c_str(),
                     response.status, request.get_header_value("SOAPAction").c_str());
    });
}

int Fail(const QString &message)
{
    std::fprintf(stderr, "fake-service: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    TOptions options;
    QString error;
    if (!ParseOptions(args, options, error))
        return Fail(error);

    QFile scenarioFile(options.Scenario);
    if (!scenarioFile.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + options.Scenario);
    TServiceState state(scenarioFile.readAll());
    if (!state.Reset(error))
        return Fail(options.Scenario + QStringLiteral(": ") + error);
    TControl control(options.LogRequests);

    TCertificate certificate;
    try {
        certificate = MakeSelfSignedCertificate();
        if (!options.CertOut.isEmpty() && !WriteFile(options.CertOut, CertificatePem(certificate)))
            return Fail(QStringLiteral("cannot write ") + options.CertOut);
    } catch (const std::exception &e) {
        return Fail(QString::fromUtf8(e.what()));
    }

    // Signals are taken by sigwait below, so block them before any server thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    httplib::SSLServer https(certificate.Cert.get(), certificate.Key.get());
    httplib::Server http;
    if (!https.is_valid())
        return Fail(QStringLiteral("TLS set-up failed"));
    RegisterSoapService(https, state, control);
    RegisterControl(https, control, state);
    const QString scenarioFolder = QFileInfo(options.Scenario).absolutePath();
    RegisterUpgradeService(https, state, control, scenarioFolder);
    RegisterUpgradeService(http, state, control, scenarioFolder);
    if (options.LogRequests) {
        LogTo(https, "https");
        LogTo(http, "http");
    }
    for (httplib::Server *server : {static_cast<httplib::Server *>(&https), &http}) {
        // Idle connections close soon, so stopping never waits long for a client that keeps one open.
        server->set_keep_alive_timeout(1);
        // Headers and body go out in separate writes; without this the body waits for the client's delayed
        // acknowledgement (about 40 ms on loopback).
        server->set_tcp_nodelay(true);
        server->set_payload_max_length(256 * 1024 * 1024);
        // Stalled requests hold a worker each; enough workers keep /control/reset reachable meanwhile.
        server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    }
    const std::string host = options.Bind.toStdString();
    const int httpsPort = Bind(https, host, options.Port);
    const int httpPort = Bind(http, host, options.HttpPort);
    if (httpsPort <= 0 || httpPort <= 0)
        return Fail(QStringLiteral("cannot listen on ") + options.Bind);

    std::thread httpsThread([&https] { https.listen_after_bind(); });
    std::thread httpThread([&http] { http.listen_after_bind(); });
    std::printf("HTTPS_PORT=%d\nHTTP_PORT=%d\nREADY\n", httpsPort, httpPort);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    control.Shutdown(); // releases stalled requests so the servers can stop
    https.stop();
    http.stop();
    httpsThread.join();
    httpThread.join();
    return 0;
}
