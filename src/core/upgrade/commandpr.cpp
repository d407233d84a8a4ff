/*
 * Builds and sends one request and reads its answer. BuildCommand writes the "command.txt" text
 * from the fixed lines and the current parameters. BuildKTP packs that text and Data into a fresh
 * container in KTPStream. SendCommand posts the container and loads the answer container from
 * Response into FResponseHandler. ParseAnswer then fills the inherited response fields and
 * replaces the parameter list with the answer's. Because ParamHandler serves both directions,
 * request parameters must be added after a send and before the next BuildCommand.
 */
#include "commandpr.h"

#include "UCodePage.h"
#include "UDateTime.h"

#include <charconv>

namespace {

constexpr quint32 kCommandEntryFlags = kKTSFlagCompressed | kKTSFlagSpecial;
constexpr TDateTime kUnixEpoch = 25569; // 1970-01-01 as a day count

// A decimal integer (optional sign, digits only) in the range of T, else EConvertError.
template <class T> T DecimalTo(QByteArrayView text)
{
    // For example, "+12" gives 12. "+-5" is refused by the sign check below, "12a" by the stop
    // position, and an empty or out-of-range text by the error code.
    const bool plus = text.startsWith('+'); // from_chars takes a minus sign only
    const QByteArrayView digits = plus ? text.sliced(1) : text;
    T value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end || (plus && digits.startsWith('-')))
        throw EConvertError("'" + text.toByteArray().toStdString() + "' is not a valid integer value");
    return value;
}

void ResetBuffer(QBuffer &buffer)
{
    // Closed first because an open QBuffer does not take new data. Reopening leaves it empty, at
    // position 0.
    buffer.close();
    buffer.setData(QByteArray());
    buffer.open(QIODevice::ReadWrite);
}

// One line of an answer header: key before the first blank, value after it.
void ApplyLine(QByteArrayView line, TCommandResponse &response, std::vector<TParam> &params)
{
    // For example, "CODE 200" splits at index 4 into "CODE" and "200". Later blanks stay in the
    // value, so "MESSAGE a b" gives "a b".
    const qsizetype blank = line.indexOf(' ');
    if (blank <= 0)
        return; // no blank (empty key) or an empty key before it
    const QByteArrayView key = line.first(blank);
    const QByteArrayView value = line.sliced(blank + 1);
    if (key == "CODE")
        response.ResponseCode = DecimalToInt(value);
    else if (key == "MESSAGE")
        response.ResponseString = value.toByteArray();
    else if (key == "VERSION")
        response.ResponseVersion = value.toByteArray();
    else if (key == "COMMAND")
        response.ResponseCommand = value.toByteArray();
    else if (key == "RESULTTYPE")
        response.ResponseResType = value.toByteArray();
    else if (key == "TIME")
        response.ResponseDate = CommandTimeToDateTime(DecimalTo<qint64>(value));
    else if (key == "ERRORDATE")
        response.ResponseErrorDate = CommandTimeToDateTime(DecimalTo<qint64>(value));
    else
        params.push_back({key.toByteArray(), value.toByteArray()});
}

} // namespace

int DecimalToInt(QByteArrayView Text)
{
    return DecimalTo<int>(Text);
}

TDateTime CommandTimeToDateTime(qint64 Seconds)
{
    // Whole and fractional days are added to the epoch day. For example, 86400 gives 25570 and
    // 43200 gives 25569.5.
    return Seconds <= 0 ? 0 : kUnixEpoch + Seconds / 86400.0;
}

void ParseCommandHeader(QByteArrayView Text, TCommandResponse &Response, std::vector<TParam> &Params)
{
    QByteArray line;
    for (const char c : Text) {
        if (c == '\r')
            continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        ApplyLine(line, Response, Params);
        line.clear();
    }
    // Whatever follows the last LF is not a line.
}

// The streams are opened before the request handler is built on KTPStream. Because KTPStream and
// Response are declared before their handlers, the handlers are destroyed first.
TCommand::TCommand()
{
    KTPStream.open(QIODevice::ReadWrite);
    Response.open(QIODevice::ReadWrite);
    KTPHandler = std::make_unique<TKTPFile>(KTPStream);
}

TCommand::TCommand(TProxyAuthHandler ProxyAuthHandler) : TCommand()
{
    SetOnProxyAuth(std::move(ProxyAuthHandler));
}

TCommand::~TCommand() = default;

void TCommand::AddParam(const QByteArray &ParamName, const QByteArray &ParamValue)
{
    ParamHandler.push_back({ParamName, ParamValue});
}

const TParam *TCommand::GetParam(int Index) const
{
    return Index >= 0 && Index < ParamCount() ? &ParamHandler[size_t(Index)] : nullptr;
}

void TCommand::BuildCommand(const QString &Version, const QString &User, const QString &Passwd,
                            const QString &NewCommand)
{
    // Each line is the key, one blank and the value, ended by LF. For example, Version "2.1" gives
    // "VERSION 2.1\n". Parameters are appended as their raw bytes.
    Command = ToAnsi(QStringLiteral("VERSION ") + Version) + '\n';
    Command += ToAnsi(QStringLiteral("USER ") + User) + '\n';
    Command += ToAnsi(QStringLiteral("PASSWD ") + Passwd) + '\n';
    Command += ToAnsi(QStringLiteral("COMMAND ") + NewCommand) + '\n';
    for (const TParam &param : ParamHandler)
        Command += param.Name + ' ' + param.Value + '\n';
}

void TCommand::BuildKTP()
{
    // A container left unsent by an earlier build must not stay in front of the new one.
    ResetBuffer(KTPStream);
    KTPHandler->Clear();
    KTPHandler->CreateKTS();
    const TDateTime now = Now();
    // Reads Command in place. Both entries share one time stamp and the same flags.
    QBuffer command(&Command);
    command.open(QIODevice::ReadOnly);
    KTPHandler->AddStream(command, QStringLiteral("command.txt"), now, kCommandEntryFlags);
    if (!Data.isEmpty()) {
        QBuffer data(&Data);
        data.open(QIODevice::ReadOnly);
        KTPHandler->AddStream(data, QStringLiteral("data.xml"), now, kCommandEntryFlags);
    }
}

bool TCommand::AddFileToKTP(const QString &Source, const QString &Alias, quint32 Flag)
{
    return KTPHandler->AddFile(Source, Alias, Flag);
}

bool TCommand::AddFileToKTP(QIODevice &Source, const QString &Alias, TDateTime Time, quint32 Flag)
{
    return KTPHandler->AddStream(Source, Alias, Time, Flag);
}

void TCommand::ClearKTP()
{
    KTPHandler->Clear();
    KTPHandler->CloseKTS();
}

bool TCommand::SendCommand(const QString &CommandURL, const QString &ProxyServer, int ProxyPort,
                           bool UseProxy)
{
    // With UseProxy false, the transport keeps whatever proxy server and port it already has.
    KTPHandler->CloseKTS();
    if (UseProxy) {
        HTTPS.SetProxyServer(ProxyServer);
        HTTPS.SetProxyPort(ProxyPort);
    }
    ResetBuffer(Response);
    // The boundary and the upload file name are fixed. The text SendFile returns is not used.
    HTTPS.SendFile(CommandURL, KTPStream, QStringLiteral("test.ktp"), QStringLiteral("123321"), Response);
    // Emptied after the post, so the next build starts from an empty container.
    ResetBuffer(KTPStream);

    // Each send replaces the previous answer handler. The result is false only when the answer
    // container cannot be loaded. EConvertError from ParseAnswer passes out of this method.
    FResponseHandler = std::make_unique<TKTPFile>(Response);
    if (!FResponseHandler->Load())
        return false;
    ParseAnswer();
    return true;
}

void TCommand::ParseAnswer()
{
    // The request parameters are dropped here. Response fields whose keys the answer lacks keep
    // their values from the previous answer.
    ParamHandler.clear();
    ParseCommandHeader(SpecialFileBytes(QStringLiteral("command.txt")), *this, ParamHandler);
}

int TCommand::AnswerIndex(const QString &FileName) const
{
    if (!FResponseHandler)
        return -1;
    // Before the first send there is no handler and the result is -1. Otherwise the first entry
    // whose name matches wins.
    for (int i = 0; i < FResponseHandler->Count(); ++i)
        if (FResponseHandler->FileNames(i).compare(FileName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TCommand::HasSpecialFile(const QString &FileName) const
{
    return AnswerIndex(FileName) >= 0;
}

void TCommand::GetSpecialFile(const QString &FileName, QIODevice &Destination) const
{
    const int index = AnswerIndex(FileName);
    if (index >= 0)
        FResponseHandler->SaveStream(index, Destination);
}

QByteArray TCommand::SpecialFileBytes(const QString &FileName) const
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    GetSpecialFile(FileName, bytes);
    // Empty when the entry is missing.
    return bytes.data();
}
