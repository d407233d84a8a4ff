#pragma once
// Loopback servers for the transport tests: plain HTTP or HTTPS with a throw-away certificate,
// and a forward proxy that demands basic authentication.

#include <httplib.h>

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Runs an httplib server on 127.0.0.1 on a free port until destroyed. Add routes through Http() before
// calling Start().
class TTestServer {
public:
    enum TKind { Plain, Tls };
    // A TLS server's self-signed certificate names subjectAltName (an OpenSSL extension value).
    explicit TTestServer(TKind kind = Plain, const char *subjectAltName = "IP:127.0.0.1,DNS:localhost");
    ~TTestServer();
    TTestServer(const TTestServer &) = delete;
    TTestServer &operator=(const TTestServer &) = delete;

    httplib::Server &Http() { return *fServer; }
    void Start();
    int Port() const { return fPort; }
    QString Url(const QString &path) const;
    // PEM file of the server's certificate (TLS servers only), to be trusted through ZENTRIO_CA_FILE.
    QString CertificateFile() const { return fCertificateFile; }

private:
    TKind fKind;
    std::unique_ptr<httplib::Server> fServer;
    std::thread fThread;
    int fPort = 0;
    QTemporaryDir fDir;
    QString fCertificateFile;
};

// A minimal HTTP/1.1 server that hands the handler the request exactly as it arrived (httplib would parse a
// multipart body itself and refuses one that ends without a line end). One connection at a time; every
// answer closes its connection.
struct TRawRequest {
    std::string Method;
    std::string Target;
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Body;
    std::string Header(const std::string &name) const;
};
struct TRawResponse {
    int Status = 200;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
};
using TRawHandler = std::function<TRawResponse(const TRawRequest &)>;

class TRawServer {
public:
    explicit TRawServer(TRawHandler handler);
    ~TRawServer();
    TRawServer(const TRawServer &) = delete;
    TRawServer &operator=(const TRawServer &) = delete;

    int Port() const { return fPort; }
    QString Url(const QString &path) const;
    // Requests served so far.
    int Requests() const { return fRequests; }

private:
    void Serve();
    void ServeOne(int connection);

    TRawHandler fHandler;
    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStop{false};
    std::atomic<int> fRequests{0};
    std::thread fThread;
};

// A forward proxy for http:// targets. Without the expected Proxy-Authorization it answers 407; with it,
// it forwards the request and relays the answer.
class TTestProxy {
public:
    TTestProxy(const std::string &user, const std::string &password);
    int Port() const { return fServer.Port(); }
    int Refusals() const { return fRefusals; }
    int Forwarded() const { return fForwarded; }

private:
    TRawResponse Forward(const TRawRequest &request);

    std::string fExpected;
    std::atomic<int> fRefusals{0};
    std::atomic<int> fForwarded{0};
    TRawServer fServer; // last: its thread uses the members above
};
