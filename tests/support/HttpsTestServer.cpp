/*
 * Provides three loopback servers for tests. TTestServer wraps an httplib server, either plain or
 * TLS. For TLS it generates a fresh P-256 key and a self-signed certificate for the given
 * subjectAltName, and writes the certificate as PEM so a client can trust just it. Start binds a
 * free port and runs listen on a thread; the destructor stops and joins it. TRawServer is a
 * minimal hand-written HTTP/1.1 server that serves one connection at a time and answers each
 * request through a handler callback, always with Connection: close. TTestProxy builds on
 * TRawServer: it demands Basic proxy credentials and forwards accepted requests with httplib's
 * client.
 */
#include "HttpsTestServer.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

namespace {

// These deleters let unique_ptr free the OpenSSL objects on every path, including when an
// exception is thrown.
struct TKeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct TCertFree {
    void operator()(X509 *cert) const { X509_free(cert); }
};
struct TBioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};

void AddExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // X509_add_ext stores its own copy, so the extension built here is freed right after adding.
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Self-signed P-256 certificate for the given names, valid for a day.
std::unique_ptr<X509, TCertFree> MakeCertificate(EVP_PKEY *key, const char *subjectAltName)
{
    std::unique_ptr<X509, TCertFree> cert(X509_new());
    // The value 2 means X.509 version 3, which is required for the extensions added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour before now until a day after.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer equals subject, and the certificate is signed with its own key at X509_sign, which
    // makes it self-signed.
    X509_set_issuer_name(cert.get(), name);
    // CA:TRUE lets the same certificate serve as the trust anchor when a client loads it as a CA
    // file.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_subject_alt_name, subjectAltName);
    if (X509_sign(cert.get(), key, EVP_sha256()) == 0)
        throw std::runtime_error("certificate signature");
    return cert;
}

QByteArray ToPem(X509 *cert)
{
    std::unique_ptr<BIO, TBioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The BIO owns data; the QByteArray copies the bytes before the BIO is freed.
    return QByteArray(data, int(size));
}

} // namespace

TTestServer::TTestServer(TKind kind, const char *subjectAltName) : fKind(kind)
{
    // A plain server has no key or certificate, so fCertificateFile stays empty.
    if (kind == Plain) {
        fServer = std::make_unique<httplib::Server>();
        return;
    }
    std::unique_ptr<EVP_PKEY, TKeyFree> key(EVP_EC_gen("P-256"));
    if (!key)
        throw std::runtime_error("key generation");
    auto cert = MakeCertificate(key.get(), subjectAltName);
    fServer = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    fCertificateFile = fDir.filePath(QStringLiteral("server.pem"));
    QFile file(fCertificateFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToPem(cert.get())) < 0)
        throw std::runtime_error("certificate file");
}

void TTestServer::Start()
{
    // The operating system picks a free port, and its number is returned; a value of 0 or less
    // means binding failed.
    fPort = fServer->bind_to_any_port("127.0.0.1");
    if (fPort <= 0)
        throw std::runtime_error("bind");
    fThread = std::thread([this] { fServer->listen_after_bind(); });
    // Waits at most 500 × 10 ms = 5 s for the thread to start listening, then returns either way.
    for (int i = 0; i < 500 && !fServer->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TTestServer::~TTestServer()
{
    // stop makes listen_after_bind return, so the join below can finish.
    fServer->stop();
    if (fThread.joinable())
        fThread.join();
}

QString TTestServer::Url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(fKind == Tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(fPort)
        .arg(path);
}

std::string TRawRequest::Header(const std::string &name) const
{
    // ServeOne stores header names in lower case, so name must be lower case too, such as
    // "content-length". An absent header gives an empty string.
    const auto it = Headers.find(name);
    return it == Headers.end() ? std::string() : it->second;
}

TRawServer::TRawServer(TRawHandler handler) : fHandler(std::move(handler))
{
    fListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0 so the kernel picks a free one, which getsockname then reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fListener, 8) != 0 ||
        ::getsockname(fListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("raw server socket");
    fPort = ntohs(address.sin_port);
    // The thread starts last, after fPort and the listener are ready.
    fThread = std::thread([this] { Serve(); });
}

TRawServer::~TRawServer()
{
    // Serve checks fStop between 50 ms polls, so the join waits for at most one poll interval plus
    // any request in progress.
    fStop = true;
    if (fThread.joinable())
        fThread.join();
    ::close(fListener);
}

QString TRawServer::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(fPort).arg(path);
}

void TRawServer::Serve()
{
    while (!fStop) {
        pollfd waiting{fListener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = ::accept(fListener, nullptr, nullptr);
        if (connection < 0)
            continue;
        // Connections are served one after another on this single thread.
        ServeOne(connection);
        ::close(connection);
    }
}

void TRawServer::ServeOne(int connection)
{
    std::string data;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    TRawRequest request;
    for (;;) {
        pollfd readable{connection, POLLIN, 0};
        // If no data arrives for 5 s, the connection is dropped without an answer.
        if (::poll(&readable, 1, 5000) <= 0)
            return;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        data.append(buffer, size_t(got));
        if (headEnd == std::string::npos) {
            // The head is parsed only once, when the blank line first appears; later reads only
            // add body bytes.
            headEnd = data.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                continue;
            std::istringstream head(data.substr(0, headEnd));
            std::string line;
            std::getline(head, line);
            std::istringstream requestLine(line);
            requestLine >> request.Method >> request.Target;
            while (std::getline(head, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                const size_t colon = line.find(':');
                if (colon == std::string::npos)
                    continue;
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(), ::tolower);
                // When a header name appears more than once, the later value replaces the earlier
                // one.
                request.Headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            }
            // The "0" prefix makes a missing header parse as 0; for example, "0" + "12" gives
            // "012", which is 12. wanted is the head length, plus 4 for the blank line, plus the
            // body length.
            wanted = headEnd + 4 + std::stoul("0" + request.Header("content-length"));
        }
        if (data.size() >= wanted)
            break;
    }
    // The body is everything after the blank line, including any bytes beyond Content-Length.
    request.Body = data.substr(headEnd + 4);
    ++fRequests;
    const TRawResponse response = fHandler(request);
    // The reason phrase is always "Test". The handler's headers come first, then Content-Length
    // and Connection: close.
    std::string answer = "HTTP/1.1 " + std::to_string(response.Status) + " Test\r\n";
    for (const auto &[name, value] : response.Headers)
        answer += name + ": " + value + "\r\n";
    answer += "Content-Length: " + std::to_string(response.Body.size()) + "\r\nConnection: close\r\n\r\n";
    answer += response.Body;
    for (size_t sent = 0; sent < answer.size();) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return instead of SIGPIPE. The
        // loop resends after a partial send.
        const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

// The expected header is computed once; for example, user "u" and password "p" give "Basic " plus
// the base64 of "u:p", which is "Basic dTpw".
TTestProxy::TTestProxy(const std::string &user, const std::string &password)
    : fExpected("Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString()),
      fServer([this](const TRawRequest &request) { return Forward(request); })
{
}

TRawResponse TTestProxy::Forward(const TRawRequest &request)
{
    // The comparison is exact, so any other spelling or a missing header is refused and counted in
    // fRefusals.
    if (request.Header("proxy-authorization") != fExpected) {
        ++fRefusals;
        return {407, "proxy says no", {{"Proxy-Authenticate", "Basic realm=\"test\""}}};
    }
    // The request line carries the absolute target: http://host:port/path
    const QUrl target(QString::fromStdString(request.Target));
    // Port 80 is used when the target URL names none.
    httplib::Client client(target.host().toStdString(), target.port(80));
    // Only User-Agent and, for a POST, the content type are passed on to the target.
    httplib::Headers headers{{"User-Agent", request.Header("user-agent")}};
    const std::string type = request.Header("content-type");
    auto answer = request.Method == "POST"
                      ? client.Post(target.path().toStdString(), headers, request.Body, type)
                      : client.Get(target.path().toStdString(), headers);
    // No answer from the target gives 502, and the request is not counted as forwarded.
    if (!answer)
        return {502, "", {}};
    ++fForwarded;
    // Only the target's status, body and Content-Type header are passed back to the client.
    return {answer->status, answer->body, {{"Content-Type", answer->get_header_value("Content-Type")}}};
}
