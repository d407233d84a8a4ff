#pragma once
// The upgrade client's network layer: synchronous GET and multipart POST over libcurl. Nothing here throws;
// callers learn the outcome from ResponseCode() and from what arrived in the response device. One request at
// a time; only Abort may come from another thread.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class THTTPS;

// Direction of a transfer event: wmWrite is the request body going out, wmRead the answer coming in.
enum TWorkMode { wmRead, wmWrite };

// Asked when a proxy answers 407. Receives two empty strings, may fill them, and returns true when they are
// to be used for another attempt.
using TProxyAuthHandler = std::function<bool(QString &UserName, QString &Password)>;

using TWorkBeginEvent = std::function<void(THTTPS *Sender, TWorkMode AWorkMode, int64_t AWorkCountMax)>;
using TWorkEvent = std::function<void(THTTPS *Sender, TWorkMode AWorkMode, int64_t AWorkCount)>;
using TWorkEndEvent = std::function<void(THTTPS *Sender, TWorkMode AWorkMode)>;

class THTTPS {
public:
    static constexpr int DefaultReadTimeout = 120000; // ms without any data before a request is given up
    // ms for the whole request, so that an answer dripping in still ends: five read time-outs, room for a
    // download of tens of MB on a slow line.
    static constexpr int DefaultDeadline = 600000;
    static constexpr qint64 DefaultMaxAnswerSize = 16 * 1024 * 1024; // bytes
    static constexpr int ConnectTimeout = 15000;                     // ms
    static constexpr long MaxRedirects = 15;
    static constexpr int MaxProxyAuthAsks = 3; // a handler that keeps answering true cannot loop forever

    THTTPS();
    THTTPS(const THTTPS &) = delete;
    THTTPS &operator=(const THTTPS &) = delete;

    // Port 0 or an empty host means a direct connection (environment proxies are ignored as well).
    QString ProxyServer() const { return fProxyServer; }
    void SetProxyServer(const QString &value) { fProxyServer = value; }
    int ProxyPort() const { return fProxyPort; }
    void SetProxyPort(int value) { fProxyPort = value; }
    QString ProxyUser() const { return fProxyUser; }
    void SetProxyUser(const QString &value) { fProxyUser = value; }
    QString ProxyPassword() const { return fProxyPassword; }
    void SetProxyPassword(const QString &value) { fProxyPassword = value; }
    QString UserAgent() const { return fUserAgent; }
    void SetUserAgent(const QString &value) { fUserAgent = value; }
    const TProxyAuthHandler &OnProxyAuth() const { return ProxyAuthHandler; }
    void SetOnProxyAuth(TProxyAuthHandler value) { ProxyAuthHandler = std::move(value); }

    // Status of the last response received (from the server or a refusing proxy); 0 when none arrived whole
    // (also an answer cut short by a failure, the deadline or the size limit).
    int ResponseCode() const { return fResponseCode; }

    // Stops the request under way within about a second and refuses every later one; ResponseCode() is then
    // 0, whatever part of the answer had come. Thread-safe.
    void Abort() { fAborted = true; }

    TWorkBeginEvent DownloadBeginHandler;
    TWorkEvent DownloadProgressHandler;
    TWorkEndEvent DownloadEndHandler;

    // Longest wait for data, in milliseconds; checked about once a second.
    int ReadTimeout() const { return fReadTimeout; }
    void SetReadTimeout(int milliseconds) { fReadTimeout = milliseconds; }
    // Longest time for a whole request, in milliseconds; checked about once a second.
    int Deadline() const { return fDeadline; }
    void SetDeadline(int milliseconds) { fDeadline = milliseconds; }
    // Largest answer body taken; a larger one ends the request.
    qint64 MaxAnswerSize() const { return fMaxAnswerSize; }
    void SetMaxAnswerSize(qint64 bytes) { fMaxAnswerSize = bytes; }

    QString Get(const QString &URL);
    void Get(const QString &URL, QIODevice &AResponseContent);

    // Posts Source (from its start) as a multipart body with the given boundary; returns an empty string.
    QString Post(const QString &URL, QIODevice &Source, const QByteArray &Boundary, QIODevice &Response);

    // Wraps all of Source as the single file part "commandfile" and posts it; returns an empty string.
    QString SendFile(const QString &URL, QIODevice &Source, const QString &FileName, const QString &Boundary,
                     QIODevice &Response);

    // The exact request body SendFile posts.
    static QByteArray BuildFileBody(const QByteArray &Content, const QString &FileName,
                                    const QString &Boundary);

    // The transport keeps no buffer of its own; kept so callers may pass the setting through.
    void SetBufferSize(int BufferSize);

private:
    struct TRequest;

    // Runs the request, asking OnProxyAuth again after each proxy refusal (a bounded number of times).
    void Execute(const QString &URL, const QByteArray *Body, const QByteArray &ContentType,
                 QIODevice &Response);
    // One attempt; returns the status of the response (or of the refused tunnel), 0 when none arrived.
    int PerformOnce(const QString &URL, const QByteArray *Body, const QByteArray &ContentType,
                    QIODevice &Response);
    void ApplySettings(void *handle) const;
    bool UsesProxy() const { return !fProxyServer.isEmpty() && fProxyPort != 0; }
    bool AskProxyCredentials();

    TProxyAuthHandler ProxyAuthHandler;
    QString fProxyServer;
    int fProxyPort = 0;
    QString fProxyUser;
    QString fProxyPassword;
    QString fUserAgent = QStringLiteral("Korvin HTTPS");
    int fReadTimeout = DefaultReadTimeout;
    int fDeadline = DefaultDeadline;
    qint64 fMaxAnswerSize = DefaultMaxAnswerSize;
    int fResponseCode = 0;
    std::atomic<bool> fAborted{false};
};
