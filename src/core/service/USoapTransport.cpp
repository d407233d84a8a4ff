#include "USoapTransport.h"

#include "UHosts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("SOAP", text);
}

struct TCurlFree {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct TCurlReset {
    void operator()(CURL *curl) const { curl_easy_reset(curl); }
};

void InitCurlOnce()
{
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK)
        throw ESOAPHTTPException(Tr(QT_TRANSLATE_NOOP("SOAP", "The network library cannot start: %1"))
                                     .arg(curl_easy_strerror(init)));
}

struct TAnswerSink {
    QByteArray Body;
    qint64 Limit = 0;
    bool Exceeded = false;
};

size_t WriteAnswer(char *data, size_t size, size_t count, void *userData)
{
    auto *sink = static_cast<TAnswerSink *>(userData);
    const size_t bytes = size * count;
    if (sink->Body.size() + qint64(bytes) > sink->Limit) {
        sink->Exceeded = true;
        return 0; // makes libcurl stop with a write error
    }
    sink->Body.append(data, qsizetype(bytes));
    return bytes;
}

// libcurl's low-speed check averages over several seconds, so a request just sent keeps it quiet for a while;
// this watch ends the call when no byte has moved either way for the no-data time, or when the whole call
// has taken longer than its deadline.
struct TStallWatch {
    std::chrono::steady_clock::duration Limit;
    std::chrono::steady_clock::duration Deadline;
    const std::atomic<bool> *Aborted;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point Since = Start;
    curl_off_t Bytes = 0;
    bool Stalled = false;
    bool Overdue = false;
};

int WatchProgress(void *userData, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto *watch = static_cast<TStallWatch *>(userData);
    if (*watch->Aborted)
        return 1; // makes libcurl stop
    const auto now = std::chrono::steady_clock::now();
    if (now - watch->Start >= watch->Deadline) {
        watch->Overdue = true;
        return 1;
    }
    if (downloaded + uploaded != watch->Bytes) {
        watch->Bytes = downloaded + uploaded;
        watch->Since = now;
    } else if (now - watch->Since >= watch->Limit) {
        watch->Stalled = true;
        return 1; // makes libcurl stop
    }
    return 0;
}

// Trusts the extra CA file besides the system's certificates. Where the system has a hashed certificate
// folder, the folder is looked up per issuer instead of a whole bundle parsed for every connection; else the
// system's bundle and the extra file go in together as one blob, kept in bundle for the call.
void TrustExtraCertificates(CURL *c, const QString &extraCaFile, QByteArray &bundle)
{
    if (extraCaFile.isEmpty())
        return; // the system's certificates, which libcurl keeps parsed from call to call
    if (!QFile(extraCaFile).open(QIODevice::ReadOnly))
        throw ESOAPHTTPException(
            Tr(QT_TRANSLATE_NOOP("SOAP", "The certificate file %1 cannot be read.")).arg(extraCaFile));
    char *systemFolder = nullptr;
    curl_easy_getinfo(c, CURLINFO_CAPATH, &systemFolder);
    if (systemFolder && QFileInfo(QString::fromLocal8Bit(systemFolder)).isDir()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(extraCaFile).constData());
        curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L); // the file may be replaced while we run
        return;
    }
    char *systemBundle = nullptr;
    curl_easy_getinfo(c, CURLINFO_CAINFO, &systemBundle);
    if (!TrustedCertificateBundle(systemBundle ? QString::fromLocal8Bit(systemBundle) : QString(),
                                  extraCaFile, bundle))
        throw ESOAPHTTPException(
            Tr(QT_TRANSLATE_NOOP("SOAP", "The certificate file %1 cannot be read.")).arg(extraCaFile));
    curl_blob blob{bundle.data(), size_t(bundle.size()), CURL_BLOB_NOCOPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
}

QString FailureText(CURLcode code, const char *errorBuffer)
{
    QString text = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(errorBuffer).trimmed();
    // libcurl's detail often ends with the same general words ("...: Couldn't connect to server"): say them
    // once.
    if (detail.contains(text, Qt::CaseInsensitive))
        text = detail;
    else if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return Tr(QT_TRANSLATE_NOOP("SOAP", "The service cannot be reached: %1")).arg(text);
}

// Where and how the call may go: only http(s), TLS 1.2 or newer with peer and host verified, bounded waits,
// a bounded answer and the proxy exactly as configured. libcurl copies the strings it is given.
void SetConnectionOptions(CURL *c, const TSoapPostOptions &options)
{
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(options.ConnectTimeout));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(options.NoDataTimeout));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.MaxAnswerSize));
    // An empty proxy is a direct connection even when the environment names one; a set proxy is used for
    // every host, whatever no_proxy says.
    curl_easy_setopt(c, CURLOPT_PROXY, options.Proxy.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
}

} // namespace

ESOAPException::ESOAPException(const QString &message) : fMessage(message), fWhat(message.toUtf8()) {}

ESOAPHTTPException::ESOAPHTTPException(const QString &message, int statusCode)
    : ESOAPException(message), fStatusCode(statusCode)
{
}

ERemotableException::ERemotableException(const QString &message, const QString &faultCode)
    : ESOAPException(message), fFaultCode(faultCode)
{
}

TSoapTransport::TSoapTransport() = default;

TSoapTransport::~TSoapTransport()
{
    if (fCurl)
        curl_easy_cleanup(static_cast<CURL *>(fCurl));
}

TSoapHttpAnswer TSoapTransport::Post(const TSoapPostOptions &options, const QByteArray &envelope,
                                     const QString &soapAction)
{
    if (fAborted)
        throw ESOAPHTTPException(Tr(QT_TRANSLATE_NOOP("SOAP", "The call was aborted.")));
    InitCurlOnce();
    if (!fCurl)
        fCurl = curl_easy_init();
    if (!fCurl)
        throw ESOAPHTTPException(Tr(QT_TRANSLATE_NOOP("SOAP", "The network library cannot start.")));
    CURL *c = static_cast<CURL *>(fCurl);
    // Every option goes back to its default after the call, so nothing points at this call's buffers; the
    // open connection stays in the handle.
    const std::unique_ptr<CURL, TCurlReset> resetAfterCall(c);

    const QByteArray url = options.URL.toUtf8();
    const QByteArray action = "SOAPAction: \"" + soapAction.toUtf8() + '"';
    std::unique_ptr<curl_slist, TCurlFree> headers(
        curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8"));
    curl_slist_append(headers.get(), action.constData());
    curl_slist_append(headers.get(), "Expect:"); // no 100-continue round trip

    char errorBuffer[CURL_ERROR_SIZE] = {};
    TAnswerSink sink;
    sink.Limit = options.MaxAnswerSize;
    TStallWatch watch{std::chrono::seconds(options.NoDataTimeout), std::chrono::seconds(options.Deadline),
                      &fAborted};

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, options.FreshConnection ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(envelope.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    SetConnectionOptions(c, options);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteAnswer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);

    QByteArray trusted;
    TrustExtraCertificates(c, options.ExtraCaFile, trusted);

    const CURLcode code = curl_easy_perform(c);
    if (sink.Exceeded || code == CURLE_FILESIZE_EXCEEDED)
        throw ESOAPHTTPException(Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer is larger than %1 MB."))
                                     .arg(options.MaxAnswerSize / (1024 * 1024)));
    if (fAborted)
        throw ESOAPHTTPException(Tr(QT_TRANSLATE_NOOP("SOAP", "The call was aborted.")));
    if (watch.Overdue)
        throw ESOAPHTTPException(
            Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer did not arrive within %1 seconds: time-out."))
                .arg(options.Deadline));
    if (watch.Stalled)
        throw ESOAPHTTPException(
            Tr(QT_TRANSLATE_NOOP("SOAP", "The service sent no data for %1 seconds: time-out."))
                .arg(options.NoDataTimeout));
    if (code != CURLE_OK)
        throw ESOAPHTTPException(FailureText(code, errorBuffer));

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    return TSoapHttpAnswer{int(status), std::move(sink.Body)};
}
