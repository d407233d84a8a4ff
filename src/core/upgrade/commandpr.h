#pragma once
// One exchange with the upgrade service: a container holding "command.txt" (and optionally "data.xml" and
// further files) is posted as a multipart upload; the answer is a container of the same kind whose own
// "command.txt" carries the result code, message, time stamps and result parameters.

#include "KTPFile.h"
#include "UTypes.h"
#include "https.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// A value that should be a decimal integer is not one.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One request or answer parameter, kept as the bytes that travel.
struct TParam {
    QByteArray Name;
    QByteArray Value;
};

// What an answer's "command.txt" reports. Texts are kept in their single-byte form (MESSAGE is UTF-8).
struct TCommandResponse {
    int ResponseCode = 0;
    QByteArray ResponseString;
    QByteArray ResponseVersion;
    QByteArray ResponseCommand;
    QByteArray ResponseResType;
    TDateTime ResponseDate = 0;
    TDateTime ResponseErrorDate = 0;
};

// Reads an answer "command.txt": LF ends a line, CR is ignored, a last line without LF is not read. Each line
// is a key, one blank and a value. CODE, MESSAGE, VERSION, COMMAND, RESULTTYPE, TIME and ERRORDATE set the
// fields of Response (keys not present leave theirs alone); every other line with a key is appended to
// Params; a line without a blank is dropped. Throws EConvertError when CODE is not a decimal integer of 32
// bits, or TIME or ERRORDATE not one of 64 bits.
void ParseCommandHeader(QByteArrayView Text, TCommandResponse &Response, std::vector<TParam> &Params);

// A decimal integer in the range of a signed 32-bit number (optional sign, digits only), else EConvertError.
int DecimalToInt(QByteArrayView Text);

// A count of seconds since 1970-01-01 00:00 as a local date-time; 0 or less gives the date-time 0.
TDateTime CommandTimeToDateTime(qint64 Seconds);

class TCommand : public TCommandResponse {
public:
    TCommand();
    explicit TCommand(TProxyAuthHandler ProxyAuthHandler);
    TCommand(const TCommand &) = delete;
    TCommand &operator=(const TCommand &) = delete;
    ~TCommand();

    void AddParam(const QByteArray &ParamName, const QByteArray &ParamValue);
    void ParamClear() { ParamHandler.clear(); }
    int ParamCount() const { return int(ParamHandler.size()); }
    const TParam *GetParam(int Index) const; // nullptr when out of range

    // Rewrites the request "command.txt".
    void BuildCommand(const QString &Version, const QString &User, const QString &Passwd,
                      const QString &NewCommand);
    // Starts a new request container with "command.txt" and, when Data is not empty, "data.xml".
    void BuildKTP();
    bool AddFileToKTP(const QString &Source, const QString &Alias, quint32 Flag);
    bool AddFileToKTP(QIODevice &Source, const QString &Alias, TDateTime Time, quint32 Flag);
    void ClearKTP();

    // Closes and posts the request container, then reads the answer. True when an answer container was read.
    bool SendCommand(const QString &CommandURL, const QString &ProxyServer, int ProxyPort, bool UseProxy);

    // Answer entries by name, case ignored; nothing is written when there is none.
    void GetCommandFile(QIODevice &Destination) const
    {
        GetSpecialFile(QStringLiteral("command.txt"), Destination);
    }
    void GetDataFile(QIODevice &Destination) const
    {
        GetSpecialFile(QStringLiteral("data.xml"), Destination);
    }
    bool HasSpecialFile(const QString &FileName) const;
    void GetSpecialFile(const QString &FileName, QIODevice &Destination) const;
    QByteArray SpecialFileBytes(const QString &FileName) const;

    TKTPFile &Request() { return *KTPHandler; }
    TKTPFile *ResponseHandler() const { return FResponseHandler.get(); } // nullptr before the first send
    const QByteArray &CommandText() const { return Command; }

    // Passed through to the transport.
    const TProxyAuthHandler &OnProxyAuth() const { return HTTPS.OnProxyAuth(); }
    void SetOnProxyAuth(TProxyAuthHandler value) { HTTPS.SetOnProxyAuth(std::move(value)); }
    QString UserAgent() const { return HTTPS.UserAgent(); }
    void SetUserAgent(const QString &value) { HTTPS.SetUserAgent(value); }
    int HTTPResponseCode() const { return HTTPS.ResponseCode(); }
    void SetDownloadBeginHandler(TWorkBeginEvent value) { HTTPS.DownloadBeginHandler = std::move(value); }
    void SetDownloadProgressHandler(TWorkEvent value) { HTTPS.DownloadProgressHandler = std::move(value); }
    void SetDownloadEndHandler(TWorkEndEvent value) { HTTPS.DownloadEndHandler = std::move(value); }
    void SetBufferSize(int BufferSize) { HTTPS.SetBufferSize(BufferSize); }
    THTTPS &Transport() { return HTTPS; }

    // The request's "data.xml" in the single-byte code page; written by the caller before BuildKTP.
    QByteArray Data;

private:
    void ParseAnswer();
    int AnswerIndex(const QString &FileName) const;

    std::vector<TParam> ParamHandler;
    QBuffer KTPStream;
    std::unique_ptr<TKTPFile> KTPHandler;
    QBuffer Response;
    std::unique_ptr<TKTPFile> FResponseHandler;
    QByteArray Command;
    THTTPS HTTPS;
};
