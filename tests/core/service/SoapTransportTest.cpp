// The SOAP transport against servers on the loopback: headers, TLS verification, time-outs, size limit,
// proxies and refused URLs.

#include "SilentServer.h"
#include "TestSupport.h"
#include "UVelkoSystrayService.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

const TAuthType Auth{"1.0.0-beta", "anna", "pw"};

std::string UserIDAnswer(int userID)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
           "<ns1:GetUserIDResponse xmlns:ns1=\"" +
           VelkoSystrayNamespace().toStdString() +
           "\"><Response><Code>0</Code><Text></Text></Response><UserID>" + std::to_string(userID) +
           "</UserID></ns1:GetUserIDResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A cpp-httplib server on a free loopback port, run on its own thread for one test.
class LocalServer {
public:
    explicit LocalServer(std::unique_ptr<httplib::Server> server) : fServer(std::move(server))
    {
        fPort = fServer->bind_to_any_port("127.0.0.1");
        fThread = std::thread([this] { fServer->listen_after_bind(); });
        while (!fServer->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The server is stopped first, then the thread is joined. listen_after_bind only returns after
    // stop(), so joining first would block for good.
    ~LocalServer()
    {
        fServer->stop();
        fThread.join();
    }
    // Copies are deleted because the thread's lambda captures this, and a copy would leave that
    // thread using the old object.
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    int Port() const { return fPort; }
    // This is the path that PostsTheEnvelopeWithSoapHeaders expects the client to post to. Pass
    // "https" for servers made by TlsServer.
    QString Url(const char *scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2/app/SOAP_systray_client/").arg(scheme).arg(fPort);
    }

private:
    // The server is owned here and is destroyed only after the destructor has stopped it and
    // joined the thread that runs it.
    std::unique_ptr<httplib::Server> fServer;
    int fPort = 0;
    std::thread fThread;
};

// Answers every POST with a GetUserID answer carrying userID and remembers what it was sent.
struct TRecorder {
    // Handlers push under this lock because cpp-httplib runs them on its own threads, not on the
    // test's thread.
    std::mutex Lock;
    std::vector<httplib::Request> Requests;
};

// Registers one POST handler for every path (".*") and hands the server back, ready to wrap in
// LocalServer. The recorder is captured by reference, so it must outlive the server. Every test
// declares it before its LocalServer, so it is destroyed after the server.
std::unique_ptr<httplib::Server> Answering(std::unique_ptr<httplib::Server> server, int userID,
                                           TRecorder &recorder)
{
    server->Post(".*", [userID, &recorder](const httplib::Request &request, httplib::Response &response) {
        {
            std::lock_guard<std::mutex> guard(recorder.Lock);
            recorder.Requests.push_back(request);
        }
        response.set_content(UserIDAnswer(userID), "text/xml; charset=utf-8");
    });
    return server;
}

// Each call gets a fresh THTTPRIO, so no connection, abort or proxy setting carries over from an
// earlier call. An empty proxy is the default. Only the UserID of the answer is returned, e.g.
// 4711 for UserIDAnswer(4711).
int CallGetUserID(const QString &url, const QString &proxy = QString())
{
    auto rio = std::make_shared<THTTPRIO>();
    rio->SetProxy(proxy);
    return GetVelkoSystrayService(false, url, rio)->GetUserID(Auth).UserID;
}

TEST(SoapTransport, PostsTheEnvelopeWithSoapHeaders)
{
    TRecorder recorder;
    LocalServer server(Answering(std::make_unique<httplib::Server>(), 4711, recorder));
    EXPECT_EQ(CallGetUserID(server.Url()), 4711);

    ASSERT_EQ(recorder.Requests.size(), 1u);
    const httplib::Request &request = recorder.Requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/app/SOAP_systray_client/");
    EXPECT_EQ(request.get_header_value("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(request.get_header_value("SOAPAction"), "\"urn:xmethods-delayed-quotes#GetUserID\"");
    // The count is checked as well because get_header_value reads only the first value, so a
    // header sent twice would still pass the check above.
    EXPECT_EQ(request.get_header_value_count("SOAPAction"), 1u);
    EXPECT_NE(request.body.find("<UserName>anna</UserName>"), std::string::npos) << request.body;
}

// The server answers with HTTP status 500 and a SOAP Fault body. The client must report this as an
// ERemotableException carrying the faultstring, not as a transport error.
TEST(SoapTransport, FaultWithStatus500ReachesTheCallerAsFault)
{
    auto http = std::make_unique<httplib::Server>();
    http->Post(".*", [](const httplib::Request &, httplib::Response &response) {
        response.status = 500;
        response.set_content("<SOAP-ENV:Envelope xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/'>"
                             "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                             "<faultstring>Unknown operation</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body>"
                             "</SOAP-ENV:Envelope>",
                             "text/xml");
    });
    LocalServer server(std::move(http));
    try {
        CallGetUserID(server.Url());
        FAIL() << "no exception";
    } catch (const ERemotableException &e) {
        EXPECT_EQ(e.Message(), "Unknown operation");
    }
}

// ---- TLS

class SoapTransportTls : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fDir = std::make_unique<QTemporaryDir>();
        MakeCertificate("loopback", "IP:127.0.0.1");
        MakeCertificate("renewed", "IP:127.0.0.1");
        MakeCertificate("otherhost", "DNS:other.example");
    }
    static void TearDownTestSuite() { fDir.reset(); }

    static QString Path(const QString &name) { return fDir->filePath(name); }

    // Returned as the base type so that it fits Answering and LocalServer like a plain HTTP
    // server.
    static std::unique_ptr<httplib::Server> TlsServer(const char *name)
    {
        return std::make_unique<httplib::SSLServer>(Path(QString(name) + ".crt").toLocal8Bit().constData(),
                                                    Path(QString(name) + ".key").toLocal8Bit().constData());
    }

private:
    // Runs the openssl command line to make a self-signed P-256 key and certificate, valid for 2
    // days, with the given subjectAltName. The ASSERTs here only leave this helper, so a failure
    // shows up as a failed test, with openssl's error output attached.
    static void MakeCertificate(const QString &name, const QString &subjectAltName)
    {
        QProcess openssl;
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-days", "2", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + subjectAltName,
                       "-keyout", Path(name + ".key"), "-out", Path(name + ".crt")});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    }

    static std::unique_ptr<QTemporaryDir> fDir;
};

std::unique_ptr<QTemporaryDir> SoapTransportTls::fDir;

// Only the test's own certificate is offered, so verification must fail. Status 0 means that no
// HTTP answer was read, and an empty recorder shows that no request got past the handshake.
TEST_F(SoapTransportTls, UntrustedCertificateIsRefused)
{
    // The variable is given no value for this scope, so nothing set in the environment of the run
    // can make the certificate trusted.
    ScopedEnvironment noExtraCa("ZENTRIO_CA_FILE", std::nullopt);
    TRecorder recorder;
    LocalServer server(Answering(TlsServer("loopback"), 1, recorder));
    try {
        CallGetUserID(server.Url("https"));
        FAIL() << "an untrusted certificate was accepted";
    } catch (const ESOAPHTTPException &e) {
        EXPECT_EQ(e.StatusCode(), 0);
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_TRUE(recorder.Requests.empty());
}

// A self-signed certificate is its own issuer, so naming it as the extra CA file is enough for the
// call to pass.
TEST_F(SoapTransportTls, ExtraCaFileIsTrusted)
{
    const QByteArray caFile = Path("loopback.crt").toLocal8Bit();
    ScopedEnvironment extraCa("ZENTRIO_CA_FILE", caFile);
    TRecorder recorder;
    LocalServer server(Answering(TlsServer("loopback"), 7, recorder));
    EXPECT_EQ(CallGetUserID(server.Url("https")), 7);
}

// The extra CA file may be replaced while the program runs (a test service restarted with a new certificate):
// the next connection trusts what the file holds then.
TEST_F(SoapTransportTls, ReplacedExtraCaFileIsReadAgain)
{
    const QString caFile = Path("current.crt");
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    const auto trust = [&](const char *name) {
        QFile::remove(caFile);
        ASSERT_TRUE(QFile::copy(Path(QString(name) + ".crt"), caFile));
    };
    ScopedEnvironment extraCa("ZENTRIO_CA_FILE", caFile.toLocal8Bit());
    // The same rio serves both calls. The renewed server uses another key, so trust kept from the
    // first read of the file would refuse it.
    auto rio = std::make_shared<THTTPRIO>();
    TRecorder recorder;
    trust("loopback");
    {
        // This server is destroyed at the end of the block, before the file is replaced and the
        // renewed server starts.
        LocalServer server(Answering(TlsServer("loopback"), 1, recorder));
        EXPECT_EQ(GetVelkoSystrayService(false, server.Url("https"), rio)->GetUserID(Auth).UserID, 1);
    }
    trust("renewed");
    LocalServer server(Answering(TlsServer("renewed"), 2, recorder));
    EXPECT_EQ(GetVelkoSystrayService(false, server.Url("https"), rio)->GetUserID(Auth).UserID, 2);
}

// A connection the server keeps open carries the next call too: no new handshake per call.
TEST_F(SoapTransportTls, CallsReuseTheOpenConnection)
{
    TRecorder recorder;
    LocalServer server(Answering(TlsServer("loopback"), 7, recorder));
    const QByteArray caFile = Path("loopback.crt").toLocal8Bit();
    ScopedEnvironment extraCa("ZENTRIO_CA_FILE", caFile);
    auto rio = std::make_shared<THTTPRIO>();
    auto service = GetVelkoSystrayService(false, server.Url("https"), rio);
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(service->GetUserID(Auth).UserID, 7);
    ASSERT_EQ(recorder.Requests.size(), 3u);
    EXPECT_EQ(recorder.Requests[1].remote_port, recorder.Requests[0].remote_port);
    EXPECT_EQ(recorder.Requests[2].remote_port, recorder.Requests[0].remote_port);
}

TEST_F(SoapTransportTls, TrustedCertificateForAnotherHostIsRefused)
{
    const QByteArray caFile = Path("otherhost.crt").toLocal8Bit();
    ScopedEnvironment extraCa("ZENTRIO_CA_FILE", caFile);
    TRecorder recorder;
    LocalServer server(Answering(TlsServer("otherhost"), 1, recorder));
    EXPECT_THROW(CallGetUserID(server.Url("https")), ESOAPHTTPException);
    EXPECT_TRUE(recorder.Requests.empty());
}

// The CA file does not exist. The error must name the path so that the user can find the file.
TEST_F(SoapTransportTls, UnreadableExtraCaFileFailsTheCall)
{
    const QByteArray caFile = Path("missing.crt").toLocal8Bit();
    ScopedEnvironment extraCa("ZENTRIO_CA_FILE", caFile);
    TRecorder recorder;
    LocalServer server(Answering(TlsServer("loopback"), 1, recorder));
    try {
        CallGetUserID(server.Url("https"));
        FAIL() << "no exception";
    } catch (const ESOAPHTTPException &e) {
        EXPECT_TRUE(e.Message().contains("missing.crt")) << e.what();
    }
}

// ---- Waiting and size

TEST(SoapTransport, SilentServerIsAbandonedAfterTheNoDataTime)
{
    // The client is given a no-data time of 1 second.
    SilentServer silent;
    auto rio = std::make_shared<THTTPRIO>();
    // The test name calls the second value the no-data time. The bounds below bracket that 1
    // second, with room for a slow machine.
    rio->SetTimeouts(5, 1);
    auto service =
        GetVelkoSystrayService(false, QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port()), rio);
    QElapsedTimer timer;
    timer.start();
    try {
        service->GetUserID(Auth);
        FAIL() << "no exception";
    } catch (const ESOAPHTTPException &e) {
        EXPECT_TRUE(e.Message().contains("time-out")) << e.what();
    }
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 3500);
}

// Given up from another thread (the program is ending): the call stops within about a second, and so does
// every later one, at once.
TEST(SoapTransport, AbortedCallStopsSoonAndLaterCallsFailAtOnce)
{
    // A second thread starts the timer and calls Abort after 300 ms, once the call is already
    // waiting. The call must then end within 1.5 s of the abort.
    SilentServer silent;
    auto rio = std::make_shared<THTTPRIO>();
    auto service =
        GetVelkoSystrayService(false, QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port()), rio);
    QElapsedTimer timer;
    std::thread caller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        timer.start();
        rio->Abort();
    });
    EXPECT_THROW(service->GetUserID(Auth), ESOAPHTTPException);
    caller.join();
    // The timer was started on the other thread; reading it here comes after join, which orders
    // the two.
    EXPECT_LT(timer.elapsed(), 1500);

    // The abort sticks to this THTTPRIO: a later call on it fails at once, under 100 ms, and says
    // "aborted".
    timer.restart();
    try {
        service->GetUserID(Auth);
        FAIL() << "no exception";
    } catch (const ESOAPHTTPException &e) {
        EXPECT_TRUE(e.Message().contains("aborted")) << e.what();
    }
    EXPECT_LT(timer.elapsed(), 100);
}

TEST(SoapTransport, SlowAnswerThatKeepsComingIsWaitedFor)
{
    // Captured by reference by the handler; it outlives the server, which is declared after it and
    // so is destroyed first.
    const std::string answer = UserIDAnswer(12);
    auto http = std::make_unique<httplib::Server>();
    http->Post(".*", [&answer](const httplib::Request &, httplib::Response &response) {
        // Each piece is size/5+1 bytes, so the answer takes 5 pieces. There is a 600 ms wait
        // before the first and 400 ms before each of the other four, about 2.2 s in all. Every gap
        // stays under the 1 s no-data time, so the client keeps waiting.
        response.set_chunked_content_provider("text/xml", [&answer](size_t offset, httplib::DataSink &sink) {
            if (offset >= answer.size()) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(offset == 0 ? 600 : 400));
            return sink.write(answer.data() + offset,
                              std::min<size_t>(answer.size() / 5 + 1, answer.size() - offset));
        });
    });
    LocalServer server(std::move(http));
    auto rio = std::make_shared<THTTPRIO>();
    rio->SetTimeouts(5, 1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(GetVelkoSystrayService(false, server.Url(), rio)->GetUserID(Auth).UserID, 12);
    EXPECT_GT(timer.elapsed(), 1500); // longer in all than the no-data time
}

// A few bytes now and then never let the no-data time pass, but the whole call still ends at its deadline.
TEST(SoapTransport, DrippingAnswerEndsAtTheDeadline)
{
    std::atomic<bool> serving{true};
    auto http = std::make_unique<httplib::Server>();
    http->Post(".*", [&serving](const httplib::Request &, httplib::Response &response) {
        // Writes one "<" every 200 ms, well inside the 1 s no-data time. Only the 2-second
        // deadline, the third value of SetTimeouts, can end the call.
        response.set_chunked_content_provider("text/xml", [&serving](size_t, httplib::DataSink &sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return serving && sink.write("<", 1);
        });
    });
    LocalServer server(std::move(http));
    auto rio = std::make_shared<THTTPRIO>();
    rio->SetTimeouts(5, 1, 2);
    // Without the deadline the drip would hold the call until the test run's time-out; the watchdog ends it
    // well after the deadline, so that this test fails by name.
    CallWatchdog watchdog(std::chrono::seconds(6), [&rio] { rio->Abort(); });
    QElapsedTimer timer;
    timer.start();
    try {
        GetVelkoSystrayService(false, server.Url(), rio)->GetUserID(Auth);
        ADD_FAILURE() << "no exception";
    } catch (const ESOAPHTTPException &e) {
        EXPECT_TRUE(e.Message().contains("within 2 seconds: time-out")) << e.what();
    }
    watchdog.Finish();
    EXPECT_FALSE(watchdog.Fired()) << "no deadline: the drip held the call until the test ended it";
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_LT(timer.elapsed(), 3500);
    // Once serving is false, the provider's next write is skipped and it returns false, which ends
    // the response. That lets the LocalServer destructor stop the server without waiting on an
    // endless stream.
    serving = false;
}

TEST(SoapTransport, OversizedAnswerIsAbandoned)
{
    // The body is 17 MiB plus 7 bytes, above the 16 MB that the expected message names.
    const std::string huge = std::string("<x>") + std::string(17 * 1024 * 1024, 'a') + "</x>";
    auto http = std::make_unique<httplib::Server>();
    http->Post("/sized/", [&huge](const httplib::Request &, httplib::Response &response) {
        response.set_content(huge, "text/xml");
    });
    http->Post("/chunked/", [&huge](const httplib::Request &, httplib::Response &response) {
        response.set_chunked_content_provider("text/xml", [&huge](size_t offset, httplib::DataSink &sink) {
            if (offset >= huge.size()) {
                sink.done();
                return true;
            }
            const size_t piece = std::min<size_t>(64 * 1024, huge.size() - offset);
            return sink.write(huge.data() + offset, piece);
        });
    });
    LocalServer server(std::move(http));
    // The same body is sent once with a length ("sized/") and once in 64 KiB chunks ("chunked/"),
    // so the limit must hold for both ways of reading an answer.
    for (const char *path : {"sized/", "chunked/"}) {
        try {
            CallGetUserID(QStringLiteral("http://127.0.0.1:%1/%2").arg(server.Port()).arg(path));
            ADD_FAILURE() << path << ": no exception";
        } catch (const ESOAPHTTPException &e) {
            EXPECT_TRUE(e.Message().contains("16 MB")) << path << ": " << e.what();
        }
    }
}

// ---- Proxy

TEST(SoapTransport, EmptyProxyIsDirectAndASetProxyIsAlwaysUsed)
{
    // Both servers just answer GetUserID, the target with 1 and the proxy with 99. The number
    // returned therefore shows which server got the request.
    TRecorder target;
    TRecorder proxy;
    LocalServer targetServer(Answering(std::make_unique<httplib::Server>(), 1, target));
    LocalServer proxyServer(Answering(std::make_unique<httplib::Server>(), 99, proxy));
    const QByteArray proxyUrl = QStringLiteral("http://127.0.0.1:%1").arg(proxyServer.Port()).toLatin1();
    // Every usual proxy variable points at the proxy server, while no_proxy names the loopback
    // host.
    ScopedEnvironment httpProxy("http_proxy", proxyUrl);
    ScopedEnvironment httpsProxy("https_proxy", proxyUrl);
    ScopedEnvironment allProxy("ALL_PROXY", proxyUrl);
    ScopedEnvironment noProxy("no_proxy", "127.0.0.1,localhost");

    EXPECT_EQ(CallGetUserID(targetServer.Url()), 1);
    EXPECT_TRUE(proxy.Requests.empty());

    // An explicit proxy is used even for 127.0.0.1. The proxy receives the request in absolute
    // form, with the full target URL, and the target keeps only the earlier direct request.
    EXPECT_EQ(CallGetUserID(targetServer.Url(), QStringLiteral("127.0.0.1:%1").arg(proxyServer.Port())), 99);
    ASSERT_EQ(proxy.Requests.size(), 1u);
    EXPECT_EQ(proxy.Requests.front().target, targetServer.Url().toStdString()); // absolute form: proxied
    EXPECT_EQ(target.Requests.size(), 1u);
}

TEST(SoapTransport, OnlyHttpAndHttpsUrlsAreUsed)
{
    // Schemes other than http and https, a bare host:port and an empty string must all fail before
    // any HTTP answer, with status 0 and some message.
    for (const char *url : {"file:///etc/hostname", "ftp://127.0.0.1:1/", "dict://127.0.0.1:1/",
                            "gopher://127.0.0.1:1/", "127.0.0.1:1", ""}) {
        try {
            CallGetUserID(QString::fromUtf8(url));
            ADD_FAILURE() << url << ": no exception";
        } catch (const ESOAPHTTPException &e) {
            EXPECT_EQ(e.StatusCode(), 0) << url;
            EXPECT_FALSE(e.Message().isEmpty()) << url;
        }
    }
}

TEST(SoapTransport, ClosedPortIsATransportError)
{
    int port = 0;
    {
        // Once this server is destroyed, its port is closed, so connecting to it is refused.
        SilentServer closedAgain; // a port that was free a moment ago
        port = closedAgain.Port();
    }
    try {
        CallGetUserID(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        ADD_FAILURE() << "no error";
    } catch (const ESOAPHTTPException &e) {
        // The user reads it as "More information": libcurl's general words once, with its detail.
        EXPECT_EQ(e.Message().count("Couldn't connect to server", Qt::CaseInsensitive), 1) << e.what();
        // The detail must carry the port, so the user can tell which address failed.
        EXPECT_TRUE(e.Message().contains(QString::number(port))) << e.what();
    }
}

} // namespace
