#pragma once
// The bottom of the SOAP layer: the errors a call may raise instead of answering, and the HTTP POST of one
// envelope over libcurl (TLS 1.2 or newer with peer and host verified, bounded waits, a bounded answer).

#include <QByteArray>
#include <QString>

#include <atomic>
#include <exception>

// ---- Errors of the SOAP layer.

class ESOAPException : public std::exception {
public:
    explicit ESOAPException(const QString &message);
    const QString &Message() const { return fMessage; }
    const char *what() const noexcept override { return fWhat.constData(); }

private:
    QString fMessage;
    QByteArray fWhat;
};

// No answer could be had: no connection, refused TLS, time-out, proxy failure, an HTTP status other than 2xx
// without a SOAP fault, an answer over the size limit, a call aborted. StatusCode() is the HTTP status, 0
// when none arrived.
class ESOAPHTTPException : public ESOAPException {
public:
    explicit ESOAPHTTPException(const QString &message, int statusCode = 0);
    int StatusCode() const { return fStatusCode; }

private:
    int fStatusCode;
};

// The service answered with a SOAP fault; Message() is its faultstring.
class ERemotableException : public ESOAPException {
public:
    ERemotableException(const QString &message, const QString &faultCode = QString());
    const QString &FaultCode() const { return fFaultCode; }

private:
    QString fFaultCode;
};

// The answer arrived but is not the expected output (unparsable XML, another element, no Response, a bad
// value).
class ESOAPResponseException : public ERemotableException {
public:
    using ERemotableException::ERemotableException;
};

// ---- The transport.

struct TSoapHttpAnswer {
    int Status = 0;
    QByteArray Body;
};

struct TSoapPostOptions {
    QString URL;
    QString Proxy;           // "host:port"; empty for a direct connection, ignoring proxy variables
    QString ExtraCaFile;     // PEM certificates trusted besides the system's; empty for none
    int ConnectTimeout = 15; // seconds
    int NoDataTimeout = 30;  // seconds without a byte before the call is abandoned
    int Deadline = 60;       // seconds for the whole call, so an answer that drips in still ends
    qint64 MaxAnswerSize = 16 * 1024 * 1024;
    // A new connection, not one kept from an earlier call. For calls that add records on the service: on a
    // kept connection that dies without an answer libcurl sends the request again by itself, and the
    // service would store it twice.
    bool FreshConnection = false;
};

// One libcurl handle kept from call to call, so a connection the service keeps open is used again instead
// of a new TLS handshake per call. One call at a time; only Abort may come from another thread.
class TSoapTransport {
public:
    TSoapTransport();
    ~TSoapTransport();
    TSoapTransport(const TSoapTransport &) = delete;
    TSoapTransport &operator=(const TSoapTransport &) = delete;

    // Posts envelope with the quoted SOAPAction and returns whatever HTTP answer came back.
    // Raises ESOAPHTTPException when none did (or it was larger than allowed, or the call was aborted).
    TSoapHttpAnswer Post(const TSoapPostOptions &options, const QByteArray &envelope, const QString &soapAction);

    // Stops the running call within about a second and refuses every later one. Thread-safe.
    void Abort() { fAborted = true; }
    bool Aborted() const { return fAborted; }

private:
    void *fCurl = nullptr; // the CURL easy handle, made at the first call
    std::atomic<bool> fAborted{false};
};
