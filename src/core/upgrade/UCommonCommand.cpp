/*
 * Runs one protocol command through a TCommand packet: the allower may refuse it, parameters go in
 * as size-capped UTF-8, the packet is built and packed, the add-file handler may extend it, and
 * the send outcome becomes one result code reported to the message handler. Every constructor
 * chains to the default one, so the user agent and code page are set whichever handlers are given.
 */
#include "UCommonCommand.h"

#include "UCodePage.h"

namespace {

// The single-byte code page every text of the protocol is reduced to.
constexpr uint16_t kAnsiCodePage = 1250;

// Encodes the reduced text as UTF-8 and cuts it to limit bytes. When bytes[limit] is a
// continuation byte, cut steps back to the lead byte of that character, so the character is
// dropped whole: with limit 254 and a two-byte character at bytes 253 and 254, cut becomes 253 and
// 253 bytes remain.
QByteArray Utf8Within(const QString &text, qsizetype limit)
{
    QByteArray bytes = FromAnsi(ToAnsi(text)).toUtf8();
    if (bytes.size() <= limit)
        return bytes;
    qsizetype cut = limit;
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
        --cut; // never split a character
    bytes.truncate(cut);
    return bytes;
}

} // namespace

TCommonCommand::TCommonCommand() : FCodePage(kAnsiCodePage)
{
    Command.SetUserAgent(QStringLiteral("KC common command handler"));
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler) : TCommonCommand()
{
    SetOnProxyAuth(std::move(ProxyAuthHandler));
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TCommandAllower NCommandAllower,
                               TDisabledCommandHandler NDisabledCommandHandler)
    : TCommonCommand(std::move(ProxyAuthHandler))
{
    FCommandAllower = std::move(NCommandAllower);
    FDisabledCommandHandler = std::move(NDisabledCommandHandler);
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandlerProc)
    : TCommonCommand(std::move(ProxyAuthHandler))
{
    MessageHandler = std::move(MessageHandlerProc);
}

TCommonCommand::TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandlerProc,
                               TCommandAllower NCommandAllower,
                               TDisabledCommandHandler NDisabledCommandHandler)
    : TCommonCommand(std::move(ProxyAuthHandler), std::move(MessageHandlerProc))
{
    FCommandAllower = std::move(NCommandAllower);
    FDisabledCommandHandler = std::move(NDisabledCommandHandler);
}

TCommonCommand::~TCommonCommand() = default;

void TCommonCommand::SetHandler(TFieldHandler FieldHandler, TRecordHandler RecordHandler)
{
    XMLParser.SetHandlers(std::move(FieldHandler), std::move(RecordHandler));
}

void TCommonCommand::IncRecordPercenter()
{
    // The counter restarts at 1, not 0, which is why later calls fire every ninth time.
    if (++RecCounter < 10)
        return;
    RecCounter = 1;
    if (RecordProgressHandler)
        RecordProgressHandler();
}

void TCommonCommand::ChangePercenterCaption(const QString &PCaption)
{
    if (ProgresssCaptionHandler)
        ProgresssCaptionHandler(PCaption);
}

void TCommonCommand::AddUTF8Param(const QString &Name, const QString &Value)
{
    Command.AddParam(Utf8Within(Name, MaxUTF8ParamBytes), Utf8Within(Value, MaxUTF8ParamBytes));
}

QString TCommonCommand::UTF8ToText(const QByteArray &Text)
{
    return QString::fromUtf8(Text);
}

int TCommonCommand::ExecuteCommand(const QString &User, const QString &Passwd, const QString &NewCommand,
                                   const QString &URL, const QString &ProxyServer, int ProxyPort,
                                   bool UseProxy)
{
    // Checked before anything is built, so a refused command sends nothing and the message handler
    // is not told of it.
    if (FCommandAllower && !FCommandAllower(NewCommand)) {
        if (FDisabledCommandHandler)
            FDisabledCommandHandler(NewCommand);
        return crRefused;
    }
    Command.BuildCommand(QStringLiteral("1.0"), User, Passwd, NewCommand);
    Command.BuildKTP();
    if (FAddFileHandler)
        FAddFileHandler(Command);
    // A failed send yields crNoAnswer; an HTTP 407 overrides either outcome.
    int result =
        Command.SendCommand(URL, ProxyServer, ProxyPort, UseProxy) ? Command.ResponseCode : crNoAnswer;
    if (Command.HTTPResponseCode() == 407)
        result = crProxyAuthentication;
    if (MessageHandler)
        MessageHandler(result, UTF8ToText(Command.ResponseString));
    return result;
}
