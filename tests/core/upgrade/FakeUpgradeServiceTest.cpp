// The fake upgrade service over plain HTTP: a request container posted the way the client posts it (a
// multipart body written out by hand, closing delimiter without a line end), answers read back as containers.

#include "Bz2Kta.h"
#include "FakeServiceSuite.h"
#include "HttpExchange.h"
#include "KTPFile.h"
#include "UUpgradeCommand.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

#ifdef ZN_FAKE_SERVICE

namespace {

// Packs the command text the way the client does: one stream named command.txt in an in-memory
// container. CreateKTS has to come before AddStream, and CloseKTS before the bytes are returned,
// so the caller gets the closed container.
QByteArray RequestContainer(const QByteArray &commandText)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TKTPFile container(buffer);
    container.CreateKTS();
    QByteArray text = commandText;
    QBuffer source(&text);
    source.open(QIODevice::ReadOnly);
    container.AddStream(source, QStringLiteral("command.txt"), 46000.5, 3);
    container.CloseKTS();
    return bytes;
}

// Sends one multipart part with boundary 123321 that ends in "\r\n--123321--" with no line end
// after it, which is the same shape the SendFile body test expects. The reply carries the curl
// result, the HTTP status and the body.
THttpReply PostCommand(int port, const QByteArray &commandText)
{
    const QByteArray body = "--123321\r\n"
                            "Content-Disposition: form-data; name=\"commandfile\"; filename=\"test.ktp\"\r\n"
                            "Content-type: application/octet-stream\r\n\r\n" +
                            RequestContainer(commandText) + "\r\n--123321--";
    return HttpExchange(QStringLiteral("http://127.0.0.1:%1/kcprg/cl_kcprg.php").arg(port), body,
                        {"Content-Type: multipart/form-data; boundary=123321"});
}

// The named entry of an answer container, decompressed; empty when absent or not a container.
QByteArray Entry(const QByteArray &answer, const QString &name)
{
    QByteArray bytes = answer;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TKTPFile container(buffer);
    QByteArray content;
    QBuffer out(&content);
    out.open(QIODevice::WriteOnly);
    // Load fails on a body that is not a container, such as the empty 407 and 500 replies or the
    // garbage answer, and the result then stays empty.
    if (container.Load())
        for (int i = 0; i < container.Count(); ++i)
            if (container.FileNames(i) == name)
                container.SaveStream(i, out);
    return content;
}

// The answer's command.txt without its TIME line (which carries the moment of the answer).
QByteArray Header(const QByteArray &answer)
{
    // Answer lines end in "\r\n". Splitting on '\n' leaves the '\r' on each line, and joining with
    // '\n' restores the original line ends, which is why the expected headers keep "\r\n" and
    // single lines end in "\r". An empty entry splits into one empty line and joins back to "",
    // the value the table uses for "not a container".
    QList<QByteArray> lines = Entry(answer, QStringLiteral("command.txt")).split('\n');
    lines.removeIf([](const QByteArray &line) { return line.startsWith("TIME "); });
    return lines.join('\n');
}

// The program id defaults to 4. The table shows that id 5 is answered with Unknown program even
// when a new version is set.
QByteArray Command(const char *command, const char *programId = "4")
{
    return QByteArray("VERSION 1.0\nUSER anna\nPASSWD \nCOMMAND ") + command + "\nPROGRAMID " + programId +
           "\nCURRENTVERSION 2.3.01\nUSERNAME anna\n";
}

class FakeUpgradeServiceTest : public FakeServiceSuite<> {};

// One file is given as text and one as base64 under a subdirectory, so extraction checks both
// kinds of content and nested paths. The change log holds non-ASCII letters to check the code page
// conversion.
QJsonObject NewVersion()
{
    QJsonArray files;
    files.append(QJsonObject{{"name", "ZentrioUpgrade.exe"}, {"content", "#!/bin/sh\necho upgrade\n"}});
    files.append(QJsonObject{{"name", "lang/hu.qm"}, {"contentBase64", "AAEC/w=="}});
    return {{"mode", "new"},
            {"newVersion", "2.4.0"},
            {"fileDate", "2026-12-01 10:00:00"},
            {"changeLog", "Faster start; \u00e1 \u00e9"},
            {"files", files}};
}

TEST_F(FakeUpgradeServiceTest, AnswersByScenarioMode)
{
    struct TCase {
        const char *Name;
        QJsonObject Upgrade;
        QByteArray Request;
        long Status;
        QByteArray Header; // command.txt of the answer without TIME; empty: not a container
    };
    const TCase cases[] = {
        {"no new version",
         {{"mode", "none"}},
         Command("GETNEWVERSION"),
         200,
         "CODE 0\r\nMESSAGE OK\r\nVERSION 1.0\r\nCOMMAND GETNEWVERSION\r\nHASNEWVERSION 0\r\n"},
        {"code",
         {{"mode", "code"}, {"code", 7}, {"message", "Nincs jogosultság"}},
         Command("GETNEWVERSION"),
         200,
         "CODE 7\r\nMESSAGE Nincs jogosults\xc3\xa1g\r\nVERSION 1.0\r\nCOMMAND GETNEWVERSION\r\n"},
        {"other program",
         {{"mode", "new"}},
         Command("GETNEWVERSION", "5"),
         200,
         "CODE 5\r\nMESSAGE Unknown program\r\nVERSION 1.0\r\nCOMMAND GETNEWVERSION\r\n"},
        {"proxy", {{"mode", "http407"}}, Command("GETNEWVERSION"), 407, ""},
        {"server error", {{"mode", "http500"}}, Command("DOWNLOADNEWVERSION"), 500, ""},
        {"garbage", {{"mode", "garbage"}}, Command("DOWNLOADNEWVERSION"), 200, ""},
    };
    // Curl must succeed even for 407 and 500, because those are HTTP answers rather than transport
    // failures; their status is checked separately.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A false or missing "ok" means the fake rejected the scenario, and going on would test
        // the previous one.
        ASSERT_TRUE(fake->Control("upgrade", c.Upgrade).value("ok").toBool());
        const THttpReply reply = PostCommand(fake->HttpPort(), c.Request);
        ASSERT_EQ(reply.Curl, CURLE_OK);
        EXPECT_EQ(reply.Status, c.Status);
        EXPECT_EQ(Header(reply.Body), c.Header);
    }
}

TEST_F(FakeUpgradeServiceTest, NewVersionAnnouncedThenDownloaded)
{
    fake->Control("upgrade", NewVersion());
    const THttpReply check = PostCommand(fake->HttpPort(), Command("GETNEWVERSION"));
    // Header lines run CODE, MESSAGE, VERSION, COMMAND at indexes 0 to 3, so the version fields
    // start at index 4. At least 8 lines are asserted before indexing.
    const QList<QByteArray> lines = Header(check.Body).split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[4], "HASNEWVERSION 1\r");
    EXPECT_EQ(lines[5], "FILEDATE 2026-12-01 10:00:00\r");
    // Only the prefix of the announced size is checked here. The number itself is compared below
    // with the size of the archive that DOWNLOADNEWVERSION really delivers.
    EXPECT_TRUE(lines[6].startsWith("FILESIZE "));
    EXPECT_EQ(lines[7], "NEWVERSION 2.4.0\r");
    EXPECT_EQ(Entry(check.Body, "changelog.txt"), "Faster start; \xe1 \xe9") << "in the program's code page";

    const THttpReply download = PostCommand(fake->HttpPort(), Command("DOWNLOADNEWVERSION"));
    const QByteArray archive = Entry(download.Body, "upgrade.ktf");
    EXPECT_EQ(lines[6], "FILESIZE " + QByteArray::number(archive.size()) + "\r");
    // The archive goes to a temporary file because TBz2Kta reads from a path. GetVersion must
    // report the scenario's version before anything is unpacked into out.
    QTemporaryDir dir;
    const QString path = dir.filePath("upgrade.ktf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    file.close();
    TBz2Kta unpacker;
    QString appid, version;
    ASSERT_TRUE(unpacker.GetVersion(path, appid, version));
    EXPECT_EQ(version, "2.4.0");
    ASSERT_TRUE(unpacker.Decompress(path, dir.filePath("out"), true));
    QFile upgrader(dir.filePath("out/ZentrioUpgrade.exe"));
    ASSERT_TRUE(upgrader.open(QIODevice::ReadOnly));
    EXPECT_EQ(upgrader.readAll(), "#!/bin/sh\necho upgrade\n");
    QFile language(dir.filePath("out/lang/hu.qm"));
    ASSERT_TRUE(language.open(QIODevice::ReadOnly));
    EXPECT_EQ(language.readAll(), QByteArray("\x00\x01\x02\xff", 4));
}

TEST_F(FakeUpgradeServiceTest, RequestsLoggedAndControlsApply)
{
    // The fake logs each request: one entry here, with its operation taken from the COMMAND line
    // and its body being the command text unpacked from the container, not the multipart bytes.
    PostCommand(fake->HttpPort(), Command("GETNEWVERSION"));
    const QList<FakeRequest> requests = fake->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Operation, "GETNEWVERSION");
    EXPECT_EQ(requests[0].Body, Command("GETNEWVERSION"));

    // A dropped operation gets nothing back, which curl reports as CURLE_GOT_NOTHING. Only the
    // named operation is dropped, so GETNEWVERSION still gets 200.
    fake->Control("drop", {{"operation", "DOWNLOADNEWVERSION"}});
    EXPECT_EQ(PostCommand(fake->HttpPort(), Command("DOWNLOADNEWVERSION")).Curl, CURLE_GOT_NOTHING);
    EXPECT_EQ(PostCommand(fake->HttpPort(), Command("GETNEWVERSION")).Status, 200);
}

TEST_F(FakeUpgradeServiceTest, ServesTheProgramsUpgradeCommand)
{
    // The program's own TUpgradeCommand runs against the fake's upgrade host, so the client's
    // parsing of the answer is checked end to end.
    const QString url = "http://" + fake->UpgradeHost() + "/kcprg/cl_kcprg.php";
    fake->Control("upgrade", NewVersion());
    TUpgradeCommand check;
    ASSERT_EQ(check.GetNewVersion(url, "anna", 4, "2.3.01"), crSuccess);
    EXPECT_TRUE(check.HasNewVersion());
    EXPECT_EQ(check.NewVersion(), "2.4.0");
    // NewVersionDate keeps only the date part of FILEDATE, and ChangeLog comes back converted from
    // the code page into the original letters.
    EXPECT_EQ(check.NewVersionDate(), "2026-12-01");
    EXPECT_EQ(check.ChangeLog(), "Faster start; \u00e1 \u00e9");

    QTemporaryDir dir;
    TUpgradeCommand download;
    ASSERT_EQ(download.DownloadNewVersion(url, "anna", 4, "2.3.01", dir.filePath("upgrade.ktf")), crSuccess);
    EXPECT_TRUE(download.HasNewVersion());
    EXPECT_EQ(QFileInfo(download.UpgradeFileName()).size(), check.NewVersionSize());

    const struct {
        const char *Mode;
        int Result;
    } failures[] = {{"http407", crProxyAuthentication}, {"http500", crNoAnswer}, {"garbage", crNoAnswer}};
    // A fresh command object per mode keeps nothing from the previous failure; a server error and
    // an unreadable answer both end as crNoAnswer.
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.Mode);
        fake->Control("upgrade", {{"mode", failure.Mode}});
        EXPECT_EQ(TUpgradeCommand().GetNewVersion(url, "anna", 4, "2.3.01"), failure.Result);
    }
}

} // namespace

#endif
