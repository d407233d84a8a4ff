#pragma once
// Base of the command handlers: runs one command through the command packet protocol (may it be sent,
// build, pack, let the caller add files, send) and turns the outcome into one result code.

#include "UXMLParser.h"
#include "commandpr.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Told the result code and the answer's message after every command.
using TMessageHandler = std::function<void(int CmdResult, const QString &CommandMessage)>;
// May add files to the request container before it is sent.
using TAddFileHandler = std::function<void(TCommand &Command)>;
// Asked before a command is built; false refuses it.
using TCommandAllower = std::function<bool(const QString &CommandString)>;
// Told of a refused command.
using TDisabledCommandHandler = std::function<void(const QString &CommandString)>;

// Result codes of a command besides the service's own CODE.
inline constexpr int crRefused = -1;             // the command allower said no; nothing was sent
inline constexpr int crSuccess = 0;              // the service answered CODE 0
inline constexpr int crNoAnswer = 19;            // no readable answer container
inline constexpr int crProxyAuthentication = 24; // a proxy demanded authentication (HTTP 407)

// The proxy part of the program settings, handed in by whoever owns the settings.
struct TProxySettings {
    bool ProxyEnabled = false;
    QString ProxyServer;
    int ProxyPort = 0;
};

class TCommonCommand {
public:
    static constexpr int MaxUTF8ParamBytes = 254;

    TCommonCommand();
    explicit TCommonCommand(TProxyAuthHandler ProxyAuthHandler);
    TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TCommandAllower NCommandAllower,
                   TDisabledCommandHandler NDisabledCommandHandler);
    TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandlerProc);
    TCommonCommand(TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandlerProc,
                   TCommandAllower NCommandAllower, TDisabledCommandHandler NDisabledCommandHandler);
    virtual ~TCommonCommand();
    TCommonCommand(const TCommonCommand &) = delete;
    TCommonCommand &operator=(const TCommonCommand &) = delete;

    void SetHandler(TFieldHandler FieldHandler, TRecordHandler RecordHandler);
    void SetBufferSize(int BufferSize) { Command.SetBufferSize(BufferSize); }
    // Calls RecordProgressHandler on the 10th call and then on every 9th.
    void IncRecordPercenter();
    void ChangePercenterCaption(const QString &PCaption);

    const TAddFileHandler &AddFileHandler() const { return FAddFileHandler; }
    void SetAddFileHandler(TAddFileHandler value) { FAddFileHandler = std::move(value); }
    const TCommandAllower &CommandAllower() const { return FCommandAllower; }
    void SetCommandAllower(TCommandAllower value) { FCommandAllower = std::move(value); }
    const TDisabledCommandHandler &DisabledCommandHandler() const { return FDisabledCommandHandler; }
    void SetDisabledCommandHandler(TDisabledCommandHandler value)
    {
        FDisabledCommandHandler = std::move(value);
    }

    // Passed through to the command packet.
    const TProxyAuthHandler &OnProxyAuth() const { return Command.OnProxyAuth(); }
    void SetOnProxyAuth(TProxyAuthHandler value) { Command.SetOnProxyAuth(std::move(value)); }
    int HTTPResponseCode() const { return Command.HTTPResponseCode(); }
    TDateTime ResponseDate() const { return Command.ResponseDate; }
    TDateTime ErrorDate() const { return Command.ResponseErrorDate; }
    QString UserAgentString() const { return Command.UserAgent(); }
    void SetUserAgentString(const QString &value) { Command.SetUserAgent(value); }
    void SetDownloadBeginHandler(TWorkBeginEvent value) { Command.SetDownloadBeginHandler(std::move(value)); }
    void SetDownloadProgressHandler(TWorkEvent value)
    {
        Command.SetDownloadProgressHandler(std::move(value));
    }
    void SetDownloadEndHandler(TWorkEndEvent value) { Command.SetDownloadEndHandler(std::move(value)); }
    // Stops the exchange under way within about a second, and every later one: the command then gets no
    // answer. The one member that may be called from another thread while a command runs.
    void Abort() { Command.Transport().Abort(); }
    // The largest answer taken (16 MB unless set); a larger one ends the exchange without an answer.
    void SetMaxAnswerSize(qint64 Bytes) { Command.Transport().SetMaxAnswerSize(Bytes); }

    uint16_t CodePage() const { return FCodePage; }

    std::function<void()> RecordProgressHandler;
    std::function<void(const QString &Caption)> ProgresssCaptionHandler;

protected:
    // Adds a request parameter as UTF-8, after reducing the texts to the single-byte code page; each
    // encoded name or value is cut to MaxUTF8ParamBytes at a character boundary.
    void AddUTF8Param(const QString &Name, const QString &Value);
    static QString UTF8ToText(const QByteArray &Text);
    // Runs one command; returns crRefused, crNoAnswer, crProxyAuthentication or the service's CODE.
    int ExecuteCommand(const QString &User, const QString &Passwd, const QString &NewCommand,
                       const QString &URL, const QString &ProxyServer, int ProxyPort, bool UseProxy);

    TCommand Command;
    TXMLParser XMLParser;

private:
    uint16_t FCodePage;
    TMessageHandler MessageHandler;
    TAddFileHandler FAddFileHandler;
    TCommandAllower FCommandAllower;
    TDisabledCommandHandler FDisabledCommandHandler;
    int RecCounter = 0;
};
