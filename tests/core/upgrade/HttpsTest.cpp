/*
 * Checks the THTTPS transport against local servers. TRawServer hands raw requests to a handler,
 * TTestServer serves httplib routes over plain HTTP or TLS, and TTestProxy refuses with 407 until
 * it gets its credentials. The tests cover the exact multipart body SendFile writes; failures that
 * return empty while ResponseCode tells what happened; certificate checking with an extra CA taken
 * from the environment; size and time limits on answers; which redirects are followed; read
 * timeout; abort from another thread; proxy authentication; and the transfer event handlers. Most
 * requests use a fresh THTTPS, while the abort and proxy tests reuse one to see state carried
 * between requests.
 */
#include "https.h"
#include "HttpsTestServer.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The explicit size keeps embedded NUL bytes that a plain char pointer constructor would stop at.
QByteArray Bytes(const char *data, size_t size)
{
    return QByteArray(data, qsizetype(size));
}
// N counts the terminating NUL, so N - 1 keeps every other byte: "A\x00z" has N = 4 and gives a
// 3-byte array.
template <size_t N> QByteArray Literal(const char (&data)[N])
{
    return Bytes(data, N - 1);
}

// What the server saw of the last request.
struct TSeen {
    // Needed because the handler writes Last on the server's thread while the test reads it on its
    // own.
    std::mutex Lock;
    TRawRequest Last;
};

// seen is captured by reference and must outlive the server, while the answer is copied into the
// handler. Every request gets status 200 with no extra headers.
TRawHandler Capture(TSeen &seen, const std::string &answer)
{
    return [&seen, answer](const TRawRequest &request) {
        std::lock_guard guard(seen.Lock);
        seen.Last = request;
        return TRawResponse{200, answer, {}};
    };
}

// Returns whatever was written to the response buffer. SendFile's return value is expected to be
// empty on every call, failed requests included, as the failure test relies on.
QByteArray Send(THTTPS &https, const QString &url, const QByteArray &content,
                const QString &fileName = "test.ktp")
{
    QBuffer source;
    source.setData(content);
    source.open(QIODevice::ReadOnly);
    source.seek(source.size()); // SendFile must send the whole source whatever its position
    QBuffer response;
    response.open(QIODevice::WriteOnly);
    EXPECT_TRUE(https.SendFile(url, source, fileName, "123321", response).isEmpty());
    return response.data();
}

} // namespace

// The cases are binary content with CR LF and NUL inside, empty content that still keeps the blank
// line and both delimiters, and a file name beyond the single-byte code page.
TEST(Https, SendFileBodyIsExactlyOnePartWithoutTrailingLineEnd)
{
    struct TCase {
        QByteArray Content;
        QString FileName;
        QByteArray Expected;
    };
    const std::vector<TCase> cases = {
        {Literal("KTS1\x08\x00\x00\x00\r\nA\x00z"), "test.ktp",
         Literal("--123321\r\n"
                 "Content-Disposition: form-data; name=\"commandfile\"; filename=\"test.ktp\"\r\n"
                 "Content-type: application/octet-stream\r\n"
                 "\r\n"
                 "KTS1\x08\x00\x00\x00\r\nA\x00z"
                 "\r\n--123321--")},
        {QByteArray(), "test.ktp",
         Literal("--123321\r\n"
                 "Content-Disposition: form-data; name=\"commandfile\"; filename=\"test.ktp\"\r\n"
                 "Content-type: application/octet-stream\r\n"
                 "\r\n"
                 "\r\n--123321--")},
        // The file name goes out in the single-byte code page; what it cannot hold becomes '?'.
        {Literal("x"), QString::fromUtf8("\xC3\xB3\xE2\x98\x83.ktp"),
         Literal("--123321\r\n"
                 "Content-Disposition: form-data; name=\"commandfile\"; filename=\"\xF3?.ktp\"\r\n"
                 "Content-type: application/octet-stream\r\n"
                 "\r\n"
                 "x"
                 "\r\n--123321--")},
    };
    TSeen seen;
    TRawServer server(Capture(seen, "answer"));
    // One server serves all cases and overwrites seen.Last on each request, so each case reads it
    // right after its own request and under the lock.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.FileName.toStdString());
        THTTPS https;
        EXPECT_EQ(Send(https, server.Url("/cmd"), c.Content, c.FileName), QByteArray("answer"));
        EXPECT_EQ(https.ResponseCode(), 200);
        std::lock_guard guard(seen.Lock);
        EXPECT_EQ(seen.Last.Method, "POST");
        EXPECT_EQ(seen.Last.Target, "/cmd");
        EXPECT_EQ(QByteArray::fromStdString(seen.Last.Body), c.Expected);
        EXPECT_EQ(seen.Last.Header("content-type"), "multipart/form-data; boundary=123321");
        EXPECT_EQ(seen.Last.Header("user-agent"), "Korvin HTTPS");
        EXPECT_EQ(seen.Last.Header("accept"), "text/html, */*");
        // An empty value means no Expect header reached the server, so no 100-continue exchange
        // stands between the headers and the body.
        EXPECT_EQ(seen.Last.Header("expect"), "");
    }
}

TEST(Https, FailuresAreSwallowedAndLeaveTheResponseEmpty)
{
    // The port is set only after construction because the redirect target must name the server's
    // own port. The handler reads it by reference when a request arrives, which is after the
    // assignment.
    int port = 0;
    TRawServer server([&port](const TRawRequest &request) -> TRawResponse {
        if (request.Target == "/fail")
            return {500, "server error page", {}};
        if (request.Target == "/old")
            return {302, "", {{"Location", "http://127.0.0.1:" + std::to_string(port) + "/new"}}};
        if (request.Target == "/new" && request.Method == "GET")
            return {200, "moved here", {}};
        if (request.Target == "/elsewhere")
            return {302, "", {{"Location", "file:///etc/hostname"}}};
        // Any other target gets 404, so a POST that reached /new unchanged would not receive
        // "moved here".
        return {404, "", {}};
    });
    port = server.Port();

    struct TCase {
        QString Url;
        int Code;
        QByteArray Body;
    };
    const std::vector<TCase> cases = {
        {server.Url("/fail"), 500, ""},
        {server.Url("/old"), 200, "moved here"}, // a 302 after a POST continues as GET
        {server.Url("/elsewhere"), 302, ""},     // only http and https are followed
        {"http://127.0.0.1:1/", 0, ""},          // nothing listens there
        {"ftp://127.0.0.1/x", 0, ""},
    };
    // The body is empty in every failing case, even for the 500 whose server sent a page: only the
    // status code survives a failure, and 0 means no HTTP answer arrived at all.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Url.toStdString());
        THTTPS https;
        EXPECT_EQ(Send(https, c.Url, "x"), c.Body);
        EXPECT_EQ(https.ResponseCode(), c.Code);
    }
}

TEST(Https, TlsPeerIsVerifiedAndTheExtraCaIsTrusted)
{
    TTestServer server(TTestServer::Tls);
    std::atomic<int> served{0};
    server.Http().Get("/page", [&served](const httplib::Request &, httplib::Response &res) {
        ++served;
        res.set_content("secure answer", "text/html");
    });
    server.Start();
    {
        // With the extra CA cleared, the self-signed certificate fails verification before any
        // request is sent. served ending at 1 shows that only the second block reached the
        // handler.
        ScopedEnvironment noCa("ZENTRIO_CA_FILE", QByteArray());
        THTTPS https;
        EXPECT_EQ(https.Get(server.Url("/page")), QString());
        EXPECT_EQ(https.ResponseCode(), 0);
    }
    {
        ScopedEnvironment ca("ZENTRIO_CA_FILE", server.CertificateFile().toLocal8Bit());
        THTTPS https;
        EXPECT_EQ(https.Get(server.Url("/page")), QString("secure answer"));
        EXPECT_EQ(https.ResponseCode(), 200);
    }
    EXPECT_EQ(served, 1);
}

// A trusted certificate that names another host is refused on the address dialled: no request gets through.
TEST(Https, TrustedCertificateForAnotherHostIsRefused)
{
    TTestServer server(TTestServer::Tls, "DNS:other.example");
    std::atomic<int> served{0};
    server.Http().Get("/page", [&served](const httplib::Request &, httplib::Response &res) {
        ++served;
        res.set_content("for the other host", "text/html");
    });
    server.Start();
    ScopedEnvironment ca("ZENTRIO_CA_FILE", server.CertificateFile().toLocal8Bit());
    THTTPS https;
    EXPECT_EQ(https.Get(server.Url("/page")), QString());
    EXPECT_EQ(https.ResponseCode(), 0);
    // served staying at 0 shows the connection was refused before the handler could run.
    EXPECT_EQ(served, 0);
}

// An answer that never ends stops at the size limit, one that drips stops at the deadline: either way the
// request ends with no answer and holds no more than the limit.
TEST(Https, AnswersAreBoundedInSizeAndTime)
{
    TTestServer server;
    const std::string chunk(64 * 1024, 'a');
    std::atomic<bool> serving{true};
    // /endless writes 64 KiB chunks with no end and /drip one byte every 200 ms; both stop once
    // serving turns false. Because the drip never falls silent for the 1000 ms read timeout, only
    // the deadline can end it.
    server.Http().Get("/endless", [&](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink &sink) {
            return serving && sink.write(chunk.data(), chunk.size());
        });
    });
    server.Http().Get("/drip", [&](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink &sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return serving && sink.write("a", 1);
        });
    });
    server.Start();

    struct TCase {
        const char *Path;
        qint64 MaxSize;
        int Deadline;
        qint64 MaxMs;
    };
    // MaxMs is both the watchdog's limit and the time each request must beat. The third case gives
    // a 2000 ms deadline 3500 ms to take effect.
    const TCase cases[] = {
        {"/endless", THTTPS::DefaultMaxAnswerSize, THTTPS::DefaultDeadline, 10000},
        {"/endless", 1024 * 1024, THTTPS::DefaultDeadline, 5000},
        {"/drip", THTTPS::DefaultMaxAnswerSize, 2000, 3500},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path);
        THTTPS https;
        https.SetReadTimeout(1000);
        https.SetMaxAnswerSize(c.MaxSize);
        https.SetDeadline(c.Deadline);
        // Without the size limit or the deadline the request would run (and fill the memory) until the test
        // run's time-out: it is ended here, a megabyte past the limit or at the time allowed, by name.
        std::atomic<bool> pastTheLimit{false};
        https.DownloadProgressHandler = [&](THTTPS *, TWorkMode mode, int64_t count) {
            // exchange makes the abort happen once even though progress keeps firing after it.
            // Aborting only a megabyte past MaxSize leaves room for data already in flight before
            // a missing limit is declared.
            if (mode == wmRead && count > c.MaxSize + 1024 * 1024 && !pastTheLimit.exchange(true))
                https.Abort();
        };
        CallWatchdog watchdog(std::chrono::milliseconds(c.MaxMs), [&https] { https.Abort(); });
        QElapsedTimer timer;
        timer.start();
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        https.Get(server.Url(c.Path), body);
        watchdog.Finish();
        EXPECT_FALSE(pastTheLimit) << "no size limit: the answer went on past " << c.MaxSize << " bytes";
        EXPECT_FALSE(watchdog.Fired())
            << "no deadline: the request was still running after " << c.MaxMs << " ms";
        EXPECT_LT(timer.elapsed(), c.MaxMs);
        // Whatever ended the request, the body keeps at most the limit, and ResponseCode is 0, the
        // same as no answer.
        EXPECT_LE(body.size(), c.MaxSize);
        EXPECT_EQ(https.ResponseCode(), 0);
    }
    // Makes the content providers return false and end their streams; the server is still running
    // when the loop ends.
    serving = false;
}

// Once on https, a redirect to plain http is not followed.
TEST(Https, RedirectFromHttpsDownToHttpIsNotFollowed)
{
    TSeen seen;
    // plain counts the requests it receives. Requests() staying at 0 shows the down step was
    // refused before connecting, and ResponseCode keeps the 302 of the last hop.
    TRawServer plain(Capture(seen, "plain answer"));
    TTestServer server(TTestServer::Tls);
    server.Http().Get("/page", [&plain](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(plain.Url("/page").toStdString());
    });
    server.Start();
    ScopedEnvironment ca("ZENTRIO_CA_FILE", server.CertificateFile().toLocal8Bit());
    THTTPS https;
    EXPECT_EQ(https.Get(server.Url("/page")), QString());
    EXPECT_EQ(https.ResponseCode(), 302);
    EXPECT_EQ(plain.Requests(), 0);
}

// A chain that begins on plain http may climb to https, but once there it never goes back down to http;
// redirects that stay on https, relative ones too, are followed.
TEST(Https, RedirectChainFromHttpNeverGoesBackDownAfterHttps)
{
    TSeen seen;
    TRawServer plain(Capture(seen, "plain answer"));
    // start serves plain HTTP and redirects into secure, whose /down points back to plain.
    // /relative redirects to "answer", which resolves against .../relative to /answer on the same
    // TLS server. Only secure's certificate needs trusting, since start speaks plain HTTP.
    TTestServer secure(TTestServer::Tls);
    secure.Http().Get("/down", [&plain](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(plain.Url("/page").toStdString());
    });
    secure.Http().Get("/relative",
                      [](const httplib::Request &, httplib::Response &res) { res.set_redirect("answer"); });
    secure.Http().Get("/answer", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("secure answer", "text/html");
    });
    secure.Start();
    TTestServer start;
    // path points at a string literal and is captured by value, so it stays valid when the
    // handlers run later.
    for (const char *path : {"/down", "/relative", "/answer"})
        start.Http().Get(std::string("/to") + path,
                         [&secure, path](const httplib::Request &, httplib::Response &res) {
                             res.set_redirect(secure.Url(QString::fromLatin1(path)).toStdString());
                         });
    start.Http().Get("/plain-first", [&start](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(start.Url("/to/answer").toStdString());
    });
    start.Start();
    ScopedEnvironment ca("ZENTRIO_CA_FILE", secure.CertificateFile().toLocal8Bit());

    const struct {
        const char *Path;
        int Code;
        const char *Body;
    } cases[] = {
        {"/to/down", 302, ""},                  // http -> https -> http: stops on https
        {"/to/answer", 200, "secure answer"},   // http -> https
        {"/to/relative", 200, "secure answer"}, // http -> https -> https (relative)
        {"/plain-first", 200, "secure answer"}, // http -> http -> https
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        THTTPS https;
        EXPECT_EQ(https.Get(start.Url(QString::fromLatin1(c.Path))), QString::fromLatin1(c.Body));
        EXPECT_EQ(https.ResponseCode(), c.Code);
    }
    EXPECT_EQ(plain.Requests(), 0);
}

TEST(Https, ReadTimeoutGivesUpOnASilentServer)
{
    TRawServer server([](const TRawRequest &) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return TRawResponse{200, "too late", {}};
    });
    THTTPS https;
    // The default is 120000 ms; lowered to 1000 ms here. The server sleeps 4 s before answering,
    // so finishing under 3500 ms with code 0 shows that the timeout ended the call, not the
    // answer.
    EXPECT_EQ(https.ReadTimeout(), 120000);
    https.SetReadTimeout(1000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Send(https, server.Url("/slow"), "x"), QByteArray());
    EXPECT_LT(timer.elapsed(), 3500);
    EXPECT_EQ(https.ResponseCode(), 0);
}

// A request to a server that never answers ends soon after another thread aborts it, and later requests are
// refused without reaching any server.
TEST(Https, AbortFromAnotherThreadStopsTheRequest)
{
    std::promise<void> release;
    // The handler waits on a shared future for up to ten seconds. set_value at the end releases it
    // at once instead of leaving it to sit out that wait.
    TRawServer silent([released = release.get_future().share()](const TRawRequest &) {
        released.wait_for(std::chrono::seconds(10));
        return TRawResponse{200, "too late", {}};
    });
    TSeen seen;
    TRawServer answering(Capture(seen, "answer"));

    THTTPS https;
    QElapsedTimer timer;
    timer.start();
    // Abort arrives 100 ms into the request from another thread. Finishing under 1500 ms shows it
    // cut the wait, and the thread is joined before the object is used again.
    std::thread aborter([&https] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        https.Abort();
    });
    EXPECT_EQ(Send(https, silent.Url("/slow"), "x"), QByteArray());
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(https.ResponseCode(), 0);
    aborter.join();

    EXPECT_EQ(Send(https, answering.Url("/cmd"), "x"), QByteArray());
    EXPECT_EQ(https.ResponseCode(), 0);
    EXPECT_EQ(answering.Requests(), 0);
    release.set_value();
}

TEST(Https, ProxyAuthenticationIsAskedOnRefusal)
{
    TSeen seen;
    TRawServer target(Capture(seen, "through the proxy"));
    TTestProxy proxy("pete", "s3cret");

    // Each object built here starts with no proxy credentials and points at the local proxy, so no
    // stored user or handler carries over into the stubborn and tunnel checks.
    auto makeHttps = [&proxy] {
        auto https = std::make_unique<THTTPS>();
        https->SetProxyServer("127.0.0.1");
        https->SetProxyPort(proxy.Port());
        return https;
    };

    // No handler: the refusal stands.
    auto https = makeHttps();
    EXPECT_EQ(Send(*https, target.Url("/cmd"), "x"), QByteArray());
    EXPECT_EQ(https->ResponseCode(), 407);

    // A handler that declines leaves the stored credentials alone.
    https->SetProxyUser("old");
    int asked = 0;
    // The handler is offered empty fields even though a user is stored, and what it writes is
    // discarded when it returns false.
    https->SetOnProxyAuth([&asked](QString &user, QString &password) {
        ++asked;
        EXPECT_TRUE(user.isEmpty() && password.isEmpty());
        user = "ignored";
        return false;
    });
    EXPECT_EQ(Send(*https, target.Url("/cmd"), "x"), QByteArray());
    EXPECT_EQ(https->ResponseCode(), 407);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(https->ProxyUser(), QString("old"));

    // A handler with the right credentials: the request is repeated with them and they are kept.
    asked = 0;
    https->SetOnProxyAuth([&asked](QString &user, QString &password) {
        ++asked;
        user = "pete";
        password = "s3cret";
        return true;
    });
    // The accepted credentials are stored, so the second send authenticates at once: the handler
    // is asked only once, and the proxy forwards both requests.
    EXPECT_EQ(Send(*https, target.Url("/cmd"), "x"), QByteArray("through the proxy"));
    EXPECT_EQ(https->ResponseCode(), 200);
    EXPECT_EQ(Send(*https, target.Url("/cmd"), "x"), QByteArray("through the proxy"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(https->ProxyUser(), QString("pete"));
    EXPECT_EQ(https->ProxyPassword(), QString("s3cret"));
    EXPECT_EQ(proxy.Forwarded(), 2);

    // A handler that keeps offering wrong credentials is not asked forever.
    auto stubborn = makeHttps();
    asked = 0;
    stubborn->SetOnProxyAuth([&asked](QString &user, QString &password) {
        ++asked;
        user = "pete";
        password = "wrong";
        return true;
    });
    EXPECT_EQ(Send(*stubborn, target.Url("/cmd"), "x"), QByteArray());
    EXPECT_EQ(stubborn->ResponseCode(), 407);
    // Asking stops after MaxProxyAuthAsks tries, and the final 407 stands.
    EXPECT_EQ(asked, THTTPS::MaxProxyAuthAsks);

    // An https target needs a tunnel, and the proxy refuses to open it.
    auto tunnel = makeHttps();
    asked = 0;
    tunnel->SetOnProxyAuth([&asked](QString &, QString &) {
        ++asked;
        return false;
    });
    // The 407 here answers the tunnel request, and the declining handler is asked exactly once.
    EXPECT_EQ(Send(*tunnel, "https://127.0.0.1:9/cmd", "x"), QByteArray());
    EXPECT_EQ(tunnel->ResponseCode(), 407);
    EXPECT_EQ(asked, 1);
}

TEST(Https, TransferEventsCoverBothDirections)
{
    const std::string answer(200000, 'a');
    TSeen seen;
    TRawServer server(Capture(seen, answer));

    struct TEvent {
        // Kind is 'b' for begin, 'p' for progress and 'e' for end. Mode separates upload (wmWrite)
        // from download (wmRead).
        char Kind;
        TWorkMode Mode;
        int64_t Count;
    };
    std::vector<TEvent> events;
    THTTPS https;
    THTTPS *sender = nullptr;
    // Recording the object passed to the handlers lets the test check that it is this THTTPS
    // itself.
    https.DownloadBeginHandler = [&](THTTPS *s, TWorkMode mode, int64_t max) {
        sender = s;
        events.push_back({'b', mode, max});
    };
    https.DownloadProgressHandler = [&](THTTPS *, TWorkMode mode, int64_t n) {
        events.push_back({'p', mode, n});
    };
    https.DownloadEndHandler = [&](THTTPS *, TWorkMode mode) { events.push_back({'e', mode, 0}); };

    const QByteArray content(5000, 'c');
    EXPECT_EQ(Send(https, server.Url("/cmd"), content).size(), qsizetype(answer.size()));
    EXPECT_EQ(sender, &https);

    // The upload size is the whole multipart body BuildFileBody makes, not the 5000 content bytes,
    // and both begin and the last writing progress must report it.
    const int64_t bodySize = THTTPS::BuildFileBody(content, "test.ktp", "123321").size();
    // Returns the last matching event, or null when there is none, which is why the counts are
    // asserted before any result is dereferenced.
    auto last = [&events](char kind, TWorkMode mode) {
        const TEvent *found = nullptr;
        for (const TEvent &e : events)
            if (e.Kind == kind && e.Mode == mode)
                found = &e;
        return found;
    };
    auto count = [&events](char kind, TWorkMode mode) {
        return std::count_if(events.begin(), events.end(),
                             [&](const TEvent &e) { return e.Kind == kind && e.Mode == mode; });
    };
    ASSERT_EQ(count('b', wmWrite), 1);
    ASSERT_EQ(count('e', wmWrite), 1);
    ASSERT_EQ(count('b', wmRead), 1);
    ASSERT_EQ(count('e', wmRead), 1);
    EXPECT_EQ(last('b', wmWrite)->Count, bodySize);
    EXPECT_EQ(last('p', wmWrite)->Count, bodySize);
    // Reading begins with the full answer size, 200000 bytes here, and the last progress reaches
    // that same count.
    EXPECT_EQ(last('b', wmRead)->Count, int64_t(answer.size()));
    EXPECT_EQ(last('p', wmRead)->Count, int64_t(answer.size()));
    // The upload comes first and the download last: the first event begins writing and the final
    // one ends reading.
    EXPECT_EQ(events.front().Kind, 'b');
    EXPECT_EQ(events.front().Mode, wmWrite);
    EXPECT_EQ(events.back().Kind, 'e');
    EXPECT_EQ(events.back().Mode, wmRead);
}
