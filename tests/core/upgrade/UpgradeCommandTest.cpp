/*
 * Runs the upgrade command against a local answer server. Each test queues one HTTP status and
 * body with Answer, runs GetNewVersion or DownloadNewVersion on a new command, and then checks one
 * of three things: the returned code with the parsed version fields, the request the server last
 * received, or the file written to disk. Replies and requests are containers of named entries,
 * built with MakeContainer and read back with ReadContainer, and command.txt carries the
 * line-based header. Later tests cover the allower, disabled, add-file, download-end and message
 * handlers, proxy authentication, malformed numbers and the progress counter of the common command
 * base.
 */
#include "CommandTestSupport.h"
#include "TestSupport.h"
#include "UUpgradeCommand.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a QByteArray of exactly N - 1 bytes, dropping only the terminating null. A char array
// from "abc" has N = 4 and gives 3 bytes, and high or zero bytes inside the literal are kept as
// they are.
template <size_t N> QByteArray Literal(const char (&data)[N])
{
    return QByteArray(data, N - 1);
}

// The defaults (false, 0, empty, 0, empty, empty) are what a command reports when it parsed no
// version data, and the cases written as {} rely on that.
struct TVersionState {
    bool HasNewVersion = false;
    int NewVersionState = 0;
    QString NewVersionDate;
    uint32_t NewVersionSize = 0;
    QString NewVersion;
    QString ChangeLog;
};

// Every getter uses EXPECT rather than ASSERT, so one mismatch does not hide the others.
void ExpectState(const TUpgradeCommand &command, const TVersionState &expected)
{
    EXPECT_EQ(command.HasNewVersion(), expected.HasNewVersion);
    EXPECT_EQ(command.NewVersionState(), expected.NewVersionState);
    EXPECT_EQ(command.NewVersionDate(), expected.NewVersionDate);
    EXPECT_EQ(command.NewVersionSize(), expected.NewVersionSize);
    EXPECT_EQ(command.NewVersion(), expected.NewVersion);
    EXPECT_EQ(command.ChangeLog(), expected.ChangeLog);
}

} // namespace

TEST(UpgradeCommand, GetNewVersionResults)
{
    struct TCase {
        const char *Name;
        int Status;
        QByteArray Body;
        int Result;
        TVersionState State;
    };
    // The header keys match in any case. FILEDATE keeps only the part before the first space, and
    // NEWVERSION keeps everything after one separating space, so 'NEWVERSION  2.4.00' gives '
    // 2.4.00'. The change log arrives as single-byte text and must come out as the decoded
    // QString. A non-zero CODE is returned as it is (7 here) and leaves every field at its
    // default. A 407 gives 24, and a 500 or a body that is not a container gives 19, even when the
    // body would parse.
    const std::vector<TCase> cases = {
        {"new version with change log",
         200,
         MakeContainer({{"command.txt", "CODE 0\nMESSAGE OK\nHASNEWVERSION 2\nFILEDATE 2015-06-30 12:00:00\n"
                                        "FILESIZE 123456\nNEWVERSION  2.4.00\n"},
                        {"changelog.txt", Literal("V\xE1ltoz\xE1sok: \xF5r\xFClt f\xFBz\xF5")}}),
         0,
         {true, 2, "2015-06-30", 123456, " 2.4.00", QString::fromUtf8("Változások: őrült fűző")}},
        {"no new version", 200, MakeContainer({{"command.txt", "CODE 0\nHASNEWVERSION 0\n"}}), 0, {}},
        {"names in any case, short date",
         200,
         MakeContainer({{"command.txt", "CODE 0\nhasNewVersion 1\nfiledate 2015\nFileSize 4294\n"}}),
         0,
         {true, 1, "2015", 4294, "", ""}},
        {"service code",
         200,
         MakeContainer({{"command.txt", "CODE 7\nMESSAGE no such program\nHASNEWVERSION 1\n"}}),
         7,
         {}},
        {"proxy authentication", 407, "", 24, {}},
        {"server error", 500, MakeContainer({{"command.txt", "CODE 0\nHASNEWVERSION 1\n"}}), 19, {}},
        {"not a container", 200, "<html>maintenance</html>", 19, {}},
    };
    // One server answers every case, and Answer replaces the reply before each request. A new
    // TUpgradeCommand per case keeps parsed state from carrying over.
    TAnswerServer server;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        server.Answer(c.Status, c.Body);
        TUpgradeCommand command;
        EXPECT_EQ(command.GetNewVersion(server.Url(), "anna", 4, "2.3.01"), c.Result);
        ExpectState(command, c.State);
        // GetNewVersion writes no archive, so the upgrade file name stays empty even when a new
        // version is reported.
        EXPECT_EQ(command.UpgradeFileName(), QString());
    }

    TUpgradeCommand command;
    // Nothing listens on port 1 of the loopback address, so the connection itself fails, and that
    // gives the same 19 as a server error.
    EXPECT_EQ(command.GetNewVersion("http://127.0.0.1:1/nothing-listens", "anna", 4, "2.3.01"), 19);
}

TEST(UpgradeCommand, RequestTextAndParameterEncoding)
{
    TAnswerServer server;
    server.Answer(200, MakeContainer({{"command.txt", "CODE 0\n"}}));
    struct TCase {
        QString User;
        QByteArray Expected;
    };
    // In the single-byte header line these 200 characters stay 200 bytes, which is under the
    // limit, so USER keeps all of them. As UTF-8 they are 400 bytes, and the cut to 254 keeps 127
    // whole two-byte characters in USERNAME.
    const QString longName(200, QChar(0xE9)); // 400 bytes as UTF-8
    // PASSWD is sent empty because no password is given. The snowman has no single-byte form, so
    // it becomes '?' in USER, and the UTF-8 parameter is made from that reduced text, so it is '?'
    // there too.
    const std::vector<TCase> cases = {
        {"anna",
         "VERSION 1.0\nUSER anna\nPASSWD \nCOMMAND GETNEWVERSION\nPROGRAMID 4\nCURRENTVERSION 2.3.01\n"
         "USERNAME anna\n"},
        // The header line is single-byte; parameters are UTF-8 of the text reduced to that code page.
        {QString::fromUtf8("Józsefő☃"),
         Literal("VERSION 1.0\nUSER J\xF3zsef\xF5?\nPASSWD \nCOMMAND GETNEWVERSION\nPROGRAMID 4\n"
                 "CURRENTVERSION 2.3.01\nUSERNAME J\xC3\xB3zsef\xC5\x91?\n")},
        // Parameters are cut to 254 bytes without splitting a character.
        {longName, "VERSION 1.0\nUSER " + QByteArray(200, '\xE9') +
                       "\nPASSWD \nCOMMAND GETNEWVERSION\nPROGRAMID 4\nCURRENTVERSION 2.3.01\nUSERNAME " +
                       QString(127, QChar(0xE9)).toUtf8() + "\n"},
    };
    for (const TCase &c : cases) {
        TUpgradeCommand command;
        ASSERT_EQ(command.GetNewVersion(server.Url(), c.User, 4, "2.3.01"), 0);
        const TRawRequest request = server.Last();
        EXPECT_EQ(request.Header("user-agent"), "KC common command handler");
        // FilePartOf takes the uploaded file part out of the raw body. That part is itself a
        // container, and it must hold only command.txt.
        const std::vector<TEntry> sent = ReadContainer(FilePartOf(QByteArray::fromStdString(request.Body)));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Name, QString("command.txt"));
        EXPECT_EQ(sent[0].Content, c.Expected);
    }
}

TEST(UpgradeCommand, DownloadNewVersionWritesTheArchive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("upgrade.ktf");
    struct TCase {
        const char *Name;
        std::vector<TEntry> Entries;
        bool HasNewVersion;
        QString UpgradeFileName;
        QByteArray File;
    };
    // On download, HasNewVersion is true only for the value 1, so 'HASNEWVERSION 2' reads as false
    // here, and NewVersionState and ChangeLog are never filled. When two entries differ only in
    // the case of their names, the later one is written. With no archive entry, UpgradeFileName
    // stays empty and ReadBytes reports '<missing>'. A damaged compressed entry still returns 0
    // but leaves no file.
    const std::vector<TCase> cases = {
        {"compressed archive",
         {{"command.txt", "CODE 0\nHASNEWVERSION 1\nNEWVERSION 2.4\n"}, {"upgrade.ktf", "archive bytes", 1}},
         true,
         path,
         "archive bytes"},
        {"stored archive, a newer version that is not 1",
         {{"command.txt", "CODE 0\nHASNEWVERSION 2\n"}, {"upgrade.ktf", "plain", 0}},
         false,
         path,
         "plain"},
        {"two spellings, the later wins",
         {{"command.txt", "CODE 0\nHASNEWVERSION 1\n"}, {"upgrade.ktf", "first"}, {"UPGRADE.KTF", "second"}},
         true,
         path,
         "second"},
        {"no archive", {{"command.txt", "CODE 0\nHASNEWVERSION 1\n"}}, true, "", "<missing>"},
        {"damaged archive leaves no file",
         {{"command.txt", "CODE 0\nHASNEWVERSION 1\n"}, {"upgrade.ktf", "not bzip2 at all", 1, true}},
         true,
         path,
         "<missing>"},
    };
    TAnswerServer server;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the file first means ReadBytes shows only what this case wrote.
        QFile::remove(path);
        server.Answer(200, MakeContainer(c.Entries));
        TUpgradeCommand command;
        EXPECT_EQ(command.DownloadNewVersion(server.Url(), "anna", 4, "2.3.01", path), 0);
        EXPECT_EQ(command.HasNewVersion(), c.HasNewVersion);
        EXPECT_EQ(command.NewVersionState(), 0);
        EXPECT_EQ(command.UpgradeFileName(), c.UpgradeFileName);
        EXPECT_EQ(ReadBytes(path), c.File);
        EXPECT_EQ(command.ChangeLog(), QString());
    }

    // A failed download writes nothing.
    server.Answer(500, MakeContainer({{"command.txt", "CODE 0\nHASNEWVERSION 1\n"}, {"upgrade.ktf", "x"}}));
    // A 500 reply returns 19 even though its body carries an archive, and it writes no file and
    // leaves HasNewVersion false.
    QFile::remove(path);
    TUpgradeCommand command;
    EXPECT_EQ(command.DownloadNewVersion(server.Url(), "anna", 4, "2.3.01", path), 19);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(command.HasNewVersion());
}

TEST(UpgradeCommand, HandlersAroundTheExchange)
{
    TAnswerServer server;
    server.Answer(
        200, MakeContainer(
                 {{"command.txt", Literal("CODE 7\nMESSAGE Hib\xC3\xA1s felhaszn\xC3\xA1l\xC3\xB3\n")}}));

    TUpgradeCommand command;
    // Refused locally: nothing is sent.
    std::vector<QString> disabled;
    // The allower refuses GETNEWVERSION, so the call returns -1 at once. The disabled handler gets
    // the name once, and the server receives no request.
    command.SetCommandAllower([](const QString &name) { return name != "GETNEWVERSION"; });
    command.SetDisabledCommandHandler([&disabled](const QString &name) { disabled.push_back(name); });
    EXPECT_EQ(command.GetNewVersion(server.Url(), "anna", 4, "2.3.01"), -1);
    EXPECT_EQ(disabled, std::vector<QString>{"GETNEWVERSION"});
    EXPECT_EQ(server.Requests(), 0);

    // Allowed: the add-file handler sees the packet, the download events arrive.
    std::vector<TWorkMode> ends;
    int addFileCalls = 0;
    // The add-file handler runs once per exchange, with the outgoing packet whose request holds a
    // single entry.
    command.SetAddFileHandler([&addFileCalls](TCommand &packet) {
        ++addFileCalls;
        EXPECT_EQ(packet.Request().Count(), 1);
    });
    // The download-end events come wmWrite first and wmRead second, for the upload and then the
    // reply.
    command.SetDownloadEndHandler([&ends](THTTPS *, TWorkMode mode) { ends.push_back(mode); });
    // The allower passes every name but GETNEWVERSION, so the download goes ahead and returns the
    // service's CODE 7. The disabled list stays at one entry, and the path is never written.
    EXPECT_EQ(command.DownloadNewVersion(server.Url(), "anna", 4, "2.3.01", "unused"), 7);
    EXPECT_EQ(addFileCalls, 1);
    EXPECT_EQ(ends, (std::vector<TWorkMode>{wmWrite, wmRead}));
    EXPECT_EQ(disabled.size(), 1u);
}

TEST(UpgradeCommand, MessageHandlerGetsCodeAndDecodedMessage)
{
    TAnswerServer server;
    server.Answer(
        200, MakeContainer(
                 {{"command.txt", Literal("CODE 7\nMESSAGE Hib\xC3\xA1s felhaszn\xC3\xA1l\xC3\xB3\n")}}));
    struct TProbe : TCommonCommand {
        using TCommonCommand::TCommonCommand;
        // TProbe wraps ExecuteCommand so the base class can be driven with a bare PING command,
        // without the upgrade command's header fields.
        int Run(const QString &url) { return ExecuteCommand("anna", "", "PING", url, "", 0, false); }
    };
    std::vector<std::pair<int, QString>> messages;
    TProbe probe(nullptr, [&messages](int code, const QString &text) { messages.emplace_back(code, text); });
    EXPECT_EQ(probe.Run(server.Url()), 7);
    EXPECT_EQ(probe.Run("http://127.0.0.1:1/"), 19); // the previous answer's message stays
    const std::vector<std::pair<int, QString>> expected = {{7, QString::fromUtf8("Hibás felhasználó")},
                                                           {19, QString::fromUtf8("Hibás felhasználó")}};
    // The MESSAGE bytes are decoded as UTF-8, and the handler gets them with the code each run
    // returned.
    EXPECT_EQ(messages, expected);
}

TEST(UpgradeCommand, ProxyThatDemandsAuthentication)
{
    TAnswerServer server;
    server.Answer(200, MakeContainer({{"command.txt", "CODE 0\nHASNEWVERSION 1\n"}}));
    TTestProxy proxy("pete", "s3cret");
    TProxySettings settings{true, "127.0.0.1", proxy.Port()};

    TUpgradeCommand refused;
    refused.SetProxySettings(settings);
    // Without a credentials callback, a proxy that demands authentication gives 24. The HTTPS URL
    // fails with the same code because the proxy refuses the tunnel, so the unreachable port 9 is
    // never tried.
    EXPECT_EQ(refused.GetNewVersion(server.Url(), "anna", 4, "2.3.01"), 24);
    EXPECT_EQ(refused.GetNewVersion("https://127.0.0.1:9/upgrade", "anna", 4, "2.3.01"),
              24); // tunnel refused
    EXPECT_FALSE(refused.HasNewVersion());
    EXPECT_EQ(server.Requests(), 0);

    // The callback fills in the proxy user and password and returns true, which lets the request
    // through the proxy. Forwarded counts that one request.
    TUpgradeCommand allowed([](QString &user, QString &password) {
        user = "pete";
        password = "s3cret";
        return true;
    });
    allowed.SetProxySettings(settings);
    EXPECT_EQ(allowed.GetNewVersion(server.Url(), "anna", 4, "2.3.01"), 0);
    EXPECT_TRUE(allowed.HasNewVersion());
    EXPECT_EQ(proxy.Forwarded(), 1);

    // Proxy switched off in the settings: straight to the service.
    settings.ProxyEnabled = false;
    TUpgradeCommand direct;
    direct.SetProxySettings(settings);
    // With ProxyEnabled false the proxy host and port are ignored. Forwarded stays at 1, and the
    // server count reaches 2: one request through the proxy and one direct.
    EXPECT_EQ(direct.GetNewVersion(server.Url(), "anna", 4, "2.3.01"), 0);
    EXPECT_EQ(proxy.Forwarded(), 1);
    EXPECT_EQ(server.Requests(), 2);
}

TEST(UpgradeCommand, MalformedNumbersAreConversionErrors)
{
    TAnswerServer server;
    for (const QByteArray &header :
         {QByteArray("CODE 0\nHASNEWVERSION yes\n"), QByteArray("CODE 0\nFILESIZE 1e6\n")}) {
        server.Answer(200, MakeContainer({{"command.txt", header}}));
        TUpgradeCommand command;
        // A value that is not a plain integer throws EConvertError out of GetNewVersion instead of
        // becoming a return code. Both 'yes' and '1e6' do.
        EXPECT_THROW(command.GetNewVersion(server.Url(), "anna", 4, "2.3.01"), EConvertError);
    }
}

TEST(CommonCommand, RecordProgressFiresOnTheTenthCallThenEveryNinth)
{
    TCommonCommand command;
    std::vector<int> fired;
    int calls = 0;
    command.RecordProgressHandler = [&] { fired.push_back(calls); };
    // The handler fires on call 10 and then every 9 calls, so 28 calls fire it at 10, 19 and 28.
    for (calls = 1; calls <= 28; ++calls)
        command.IncRecordPercenter();
    EXPECT_EQ(fired, (std::vector<int>{10, 19, 28}));

    QString caption;
    // Changing the caption before any handler is set must not fail, and only the later call
    // reaches the handler.
    command.ChangePercenterCaption("no handler yet");
    command.ProgresssCaptionHandler = [&caption](const QString &text) { caption = text; };
    command.ChangePercenterCaption("Downloading");
    EXPECT_EQ(caption, QString("Downloading"));
}
