#include "https.h"

#include "UCodePage.h"
#include "UHosts.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <curl/curl.h>

#include <memory>

namespace {

struct TCurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct TSlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using TCurlPtr = std::unique_ptr<CURL, TCurlDeleter>;
using TSlistPtr = std::unique_ptr<curl_slist, TSlistDeleter>;

void InitCurlOnce()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// With an extra CA file: the system's trust store plus that file. The transport never raises, so an
// unreadable extra file leaves the system store alone.
QByteArray TrustedCertificates(CURL *curl)
{
    const QString extra = ExtraCaFile();
    if (extra.isEmpty())
        return {};
    char *defaultFile = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &defaultFile) != CURLE_OK)
        defaultFile = nullptr;
    QByteArray bundle;
    TrustedCertificateBundle(defaultFile ? QString::fromLocal8Bit(defaultFile) : QString(), extra, bundle);
    return bundle;
}

} // namespace

// State of one perform: where the answer goes and which transfer events have fired.
struct THTTPS::TRequest {
    THTTPS *Owner = nullptr;
    CURL *Curl = nullptr;
    QIODevice *Response = nullptr;
    bool WriteBegun = false;
    bool WriteEnded = false;
    bool ReadBegun = false;
    int64_t LastUp = -1;
    int64_t LastDown = -1;
    // The read time-out bounds each wait for data: any byte moved restarts it. The deadline bounds the whole.
    QElapsedTimer SinceData;
    QElapsedTimer SinceStart;
    qint64 Taken = 0; // answer bytes passed on
    curl_off_t MovedUp = 0;
    curl_off_t MovedDown = 0;
    bool RedirectRefused = false; // the answer is the redirect that was not followed

    static size_t Write(char *data, size_t size, size_t count, void *user);
    static size_t Header(char *data, size_t size, size_t count, void *user);
    bool RedirectsDownToHttp(const QByteArray &line) const;
    static int Progress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                        curl_off_t ulnow);
    void Report(curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
    void Finish();
};

size_t THTTPS::TRequest::Write(char *data, size_t size, size_t count, void *user)
{
    auto *request = static_cast<TRequest *>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(request->Curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return bytes; // an error status fails the request; its body never reaches the caller
    request->Taken += static_cast<qint64>(bytes);
    if (request->Taken > request->Owner->fMaxAnswerSize)
        return 0; // makes libcurl stop with a write error
    return request->Response->write(data, static_cast<qint64>(bytes)) == static_cast<qint64>(bytes) ? bytes
                                                                                                    : 0;
}

size_t THTTPS::TRequest::Header(char *data, size_t size, size_t count, void *user)
{
    auto *request = static_cast<TRequest *>(user);
    const size_t bytes = size * count;
    if (request->RedirectsDownToHttp(QByteArray::fromRawData(data, static_cast<qsizetype>(bytes)))) {
        request->RedirectRefused = true;
        return 0; // makes libcurl stop before it follows
    }
    return bytes;
}

// A chain that has reached https never goes back to plain http, wherever it began: every hop after an https
// one is https, so it is enough to look at the Location of a redirect answered over https. A Location that
// cannot be read counts as going down.
bool THTTPS::TRequest::RedirectsDownToHttp(const QByteArray &line) const
{
    static const QByteArray name = QByteArrayLiteral("location:");
    if (line.size() < name.size() || qstrnicmp(line.constData(), name.constData(), name.size()) != 0)
        return false;
    long status = 0;
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
    char *current = nullptr;
    curl_easy_getinfo(Curl, CURLINFO_EFFECTIVE_URL, &current);
    if (status < 300 || status > 399 || !current || qstrnicmp(current, "https:", 6) != 0)
        return false;
    const QByteArray location = line.mid(name.size()).trimmed();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    char *scheme = nullptr;
    // Resolved against the current hop as libcurl resolves it, so a relative Location stays on https.
    const bool read =
        url && curl_url_set(url.get(), CURLUPART_URL, current, 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_URL, location.constData(),
                     CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    const bool https = read && qstricmp(scheme, "https") == 0;
    curl_free(scheme);
    return !https;
}

int THTTPS::TRequest::Progress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                               curl_off_t ulnow)
{
    auto *request = static_cast<TRequest *>(user);
    if (request->Owner->fAborted || request->SinceStart.hasExpired(request->Owner->fDeadline))
        return 1;
    if (dlnow != request->MovedDown || ulnow != request->MovedUp) {
        request->MovedDown = dlnow;
        request->MovedUp = ulnow;
        request->SinceData.restart();
    } else if (request->SinceData.hasExpired(request->Owner->fReadTimeout))
        return 1;
    try {
        request->Report(dltotal, dlnow, ultotal, ulnow);
        return 0;
    } catch (...) {
        return 1; // a throwing handler must not unwind through libcurl: abort the transfer instead
    }
}

void THTTPS::TRequest::Report(curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    if ((ultotal > 0 || ulnow > 0) && !WriteEnded) {
        if (!WriteBegun && Owner->DownloadBeginHandler)
            Owner->DownloadBeginHandler(Owner, wmWrite, ultotal);
        WriteBegun = true;
        if (ulnow != LastUp && Owner->DownloadProgressHandler)
            Owner->DownloadProgressHandler(Owner, wmWrite, ulnow);
        LastUp = ulnow;
        if (ultotal > 0 && ulnow >= ultotal) {
            WriteEnded = true;
            if (Owner->DownloadEndHandler)
                Owner->DownloadEndHandler(Owner, wmWrite);
        }
    }
    if (dltotal > 0 || dlnow > 0) {
        if (!ReadBegun && Owner->DownloadBeginHandler)
            Owner->DownloadBeginHandler(Owner, wmRead, dltotal);
        ReadBegun = true;
        if (dlnow != LastDown && Owner->DownloadProgressHandler)
            Owner->DownloadProgressHandler(Owner, wmRead, dlnow);
        LastDown = dlnow;
    }
}

// Every begun direction gets its end event, also after a failure, so a progress display always closes.
void THTTPS::TRequest::Finish()
{
    try {
        if (WriteBegun && !WriteEnded && Owner->DownloadEndHandler)
            Owner->DownloadEndHandler(Owner, wmWrite);
        if (ReadBegun && Owner->DownloadEndHandler)
            Owner->DownloadEndHandler(Owner, wmRead);
    } catch (...) {
    }
}

THTTPS::THTTPS()
{
    InitCurlOnce();
}

void THTTPS::SetBufferSize(int BufferSize)
{
    (void)BufferSize;
}

QString THTTPS::Get(const QString &URL)
{
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    Get(URL, body);
    return QString::fromUtf8(body.data());
}

void THTTPS::Get(const QString &URL, QIODevice &AResponseContent)
{
    Execute(URL, nullptr, QByteArrayLiteral("text/html"), AResponseContent);
}

QString THTTPS::Post(const QString &URL, QIODevice &Source, const QByteArray &Boundary, QIODevice &Response)
{
    if (!Source.isSequential())
        Source.seek(0);
    const QByteArray body = Source.readAll();
    Execute(URL, &body, "multipart/form-data; boundary=" + Boundary, Response);
    return {};
}

QByteArray THTTPS::BuildFileBody(const QByteArray &Content, const QString &FileName, const QString &Boundary)
{
    const QByteArray boundary = ToAnsi(Boundary);
    QByteArray body;
    body.reserve(Content.size() + 160 + 2 * boundary.size());
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"commandfile\"; filename=\"" + ToAnsi(FileName) + "\"\r\n";
    body += "Content-type: application/octet-stream\r\n\r\n";
    body += Content;
    body += "\r\n--" + boundary + "--";
    return body;
}

QString THTTPS::SendFile(const QString &URL, QIODevice &Source, const QString &FileName,
                         const QString &Boundary, QIODevice &Response)
{
    // All of Source, whatever its position.
    if (!Source.isSequential())
        Source.seek(0);
    QBuffer body;
    body.setData(BuildFileBody(Source.readAll(), FileName, Boundary));
    body.open(QIODevice::ReadOnly);
    return Post(URL, body, ToAnsi(Boundary), Response);
}

bool THTTPS::AskProxyCredentials()
{
    QString user;
    QString password;
    bool handled = false;
    try {
        handled = ProxyAuthHandler(user, password);
    } catch (...) {
        return false;
    }
    if (handled) {
        fProxyUser = user;
        fProxyPassword = password;
    }
    return handled;
}

// The client's fixed settings; libcurl copies every string option.
void THTTPS::ApplySettings(void *handle) const
{
    CURL *c = handle;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Never down from https to http: see TRequest::RedirectsDownToHttp.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(c, CURLOPT_USERAGENT, fUserAgent.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeout));

    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    QByteArray trusted = TrustedCertificates(c);
    if (!trusted.isEmpty()) {
        curl_blob blob{trusted.data(), static_cast<size_t>(trusted.size()), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }

    // An empty proxy also keeps libcurl from taking one from the environment.
    curl_easy_setopt(c, CURLOPT_PROXY, UsesProxy() ? fProxyServer.toUtf8().constData() : "");
    if (UsesProxy()) {
        curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(fProxyPort));
        if (!fProxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, fProxyUser.toUtf8().constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, fProxyPassword.toUtf8().constData());
        }
    }
}

int THTTPS::PerformOnce(const QString &URL, const QByteArray *Body, const QByteArray &ContentType,
                        QIODevice &Response)
{
    TCurlPtr curl(curl_easy_init());
    if (!curl)
        return 0;
    CURL *c = curl.get();
    ApplySettings(c);
    curl_easy_setopt(c, CURLOPT_URL, URL.toUtf8().constData());

    curl_slist *list = nullptr;
    list = curl_slist_append(list, "Accept: text/html, */*");
    list = curl_slist_append(list, ("Content-Type: " + ContentType).constData());
    list = curl_slist_append(list, "Expect:");
    TSlistPtr headers(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (Body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body->size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, Body->constData()); // not copied: Body outlives the call
    }

    TRequest request;
    request.Owner = this;
    request.Curl = c;
    request.Response = &Response;
    request.SinceData.start();
    request.SinceStart.start();
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TRequest::Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TRequest::Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TRequest::Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &request);

    const CURLcode result = curl_easy_perform(c);
    request.Finish();

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0)
        curl_easy_getinfo(c, CURLINFO_HTTP_CONNECTCODE, &status); // a proxy that refused the tunnel
    else if (result != CURLE_OK && result != CURLE_UNSUPPORTED_PROTOCOL &&
             result != CURLE_TOO_MANY_REDIRECTS && !request.RedirectRefused)
        status = 0; // the answer was cut short: none arrived whole (a redirect not followed is an answer)
    return static_cast<int>(status);
}

void THTTPS::Execute(const QString &URL, const QByteArray *Body, const QByteArray &ContentType,
                     QIODevice &Response)
{
    for (int asks = 0; !fAborted; ++asks) {
        fResponseCode = PerformOnce(URL, Body, ContentType, Response);
        if (fResponseCode != 407 || !UsesProxy() || !ProxyAuthHandler || asks >= MaxProxyAuthAsks)
            break;
        if (!AskProxyCredentials())
            break;
    }
    if (fAborted)
        fResponseCode = 0; // also when the status line came before the abort: the answer is cut short
}
