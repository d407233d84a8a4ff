/*
 * Tests TConfig, the typed view over an INI settings file that it reaches through its Config
 * member. The fixture gives each test a fresh temporary folder, fixes date formatting to the
 * Hungarian form and clears the two host variables of the environment. A test either lets TConfig
 * create the file or writes one first with Existing, then compares getters, raw reads through
 * TFileConfig and the file's bytes. Covered are defaults and their order, keys, bounds, the code
 * page, how addresses are joined, environment hosts that must never be stored, encoded passwords,
 * and a file that becomes unreadable while the program runs.
 */
#include "TestSupport.h"
#include "UConfig.h"
#include "UDateTime.h"

#include "ZnBuildSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

class ConfigTest : public ::testing::Test {
protected:
    // Every test uses the same file name inside its own temporary folder.
    QString Path() const { return fDir.filePath(QStringLiteral("velkoNotifier.ini")); }
    // The file of a TConfig that must not write its defaults.
    void Existing(const QByteArray &bytes) { WriteBytes(Path(), bytes); }

    QTemporaryDir fDir;
    // Dates are written and read in this format, which gives the "year. month. day." strings
    // expected below.
    ScopedFormatSettings fFormats{HungarianFormat()};
    // Both host variables are unset for every test, so the outside environment cannot change the
    // addresses; a test that needs them sets them in a narrower scope.
    ScopedEnvironment fServiceHost{"ZENTRIO_SERVICE_HOST", std::nullopt};
    ScopedEnvironment fUpgradeHost{"ZENTRIO_UPGRADE_HOST", std::nullopt};
};

// An encoded password is exactly 40 characters from the alphabet the build defines.
const QRegularExpression kCode(QStringLiteral("^[" ZN_SYMENC_ALPHABET "]{40}$"));
} // namespace

TEST_F(ConfigTest, ANewFileHoldsTheDefaultsInOrder)
{
    TConfig config(Path(), 0);
    QByteArray bytes = ReadBytes(Path());
    // The two encoded empty passwords differ at every run; they are checked by decoding.
    const QRegularExpression password(QStringLiteral("(Password=)([^\r]*)\r"));
    // Each encoded password is checked for its form and then replaced by a placeholder, so the
    // rest of the file can be compared byte for byte.
    for (auto match = password.globalMatch(QString::fromLatin1(bytes)); match.hasNext();) {
        const QString code = match.next().captured(2);
        EXPECT_TRUE(kCode.match(code).hasMatch()) << code.toStdString();
        bytes.replace(code.toLatin1(), "<code>");
    }
    // The defaults appear in this order with CRLF line ends; the three date keys hold the zero
    // date.
    EXPECT_EQ(bytes, QByteArray("[velkoNotifier]\r\n"
                                "Username=\r\n"
                                "Password=<code>\r\n"
                                "LogCheckEnabled=1\r\n"
                                "LogCheckInterval=15\r\n"
                                "SystraySingleClick=0\r\n"
                                "AlertCheckInterval=15\r\n"
                                "AlertEnabled=1\r\n"
                                "AlertBefore=30\r\n"
                                "AlertSignal=\r\n"
                                "AlertOnScreenCenter=0\r\n"
                                "FadeInOutEnabled=1\r\n"
                                "ShowLogWindowOnEvent=0\r\n"
                                "StartWithWindows=1\r\n"
                                "ProxyEnabled=0\r\n"
                                "ProxyServer=\r\n"
                                "ProxyPort=0\r\n"
                                "ProxyAuth=0\r\n"
                                "ProxyUsername=\r\n"
                                "ProxyPassword=<code>\r\n"
                                "LogSignal=\r\n"
                                "AlertFormStayOnTop=0\r\n"
                                "AlertFormCompactView=0\r\n"
                                "AlertFormLeft=-1\r\n"
                                "AlertFormTop=-1\r\n"
                                "FirstStart=1\r\n"
                                "UpgradeServiceURL=kcprg/cl_kcprg.php\r\n"
                                "UpgradeHostName=" ZN_UPGRADE_HOST "\r\n"
                                "LastErrorTime=1899. 12. 30.\r\n"
                                "Language=0\r\n"
                                "velkoToZentrio_Done=0\r\n"
                                "TimeTrackingEnabled=1\r\n"
                                "LastMorningPlanning=1899. 12. 30.\r\n"
                                "LastStatusLogDownload=1899. 12. 30.\r\n"));
    // Both stored codes decode to an empty password.
    EXPECT_EQ(config.Password(), QString());
    EXPECT_EQ(config.ProxyPassword(), QString());

    // First start: the migration writes the host, the first connection reads the address.
    const QByteArray defaults = ReadBytes(Path());
    // HostName and ServiceURL are missing from a new file. Writing the host back appends HostName,
    // and the ServiceURL read that follows appends its own missing key with the default path.
    config.SetHostName(config.HostName());
    EXPECT_EQ(config.ServiceURL(), QStringLiteral("https://" ZN_SERVICE_HOST "/app/SOAP_systray_client/"));
    EXPECT_EQ(ReadBytes(Path()), defaults + "HostName=" ZN_SERVICE_HOST "\r\n"
                                            "ServiceURL=app/SOAP_systray_client/\r\n");
}

TEST_F(ConfigTest, AnExistingFileIsNotOverwritten)
{
    // LF line ends and a single key: the file stays byte for byte as written, and its value is
    // read.
    Existing("[velkoNotifier]\nLogCheckInterval=5\n");
    const TConfig config(Path(), 0);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("[velkoNotifier]\nLogCheckInterval=5\n"));
    EXPECT_EQ(config.LogCheckInterval(), 5);
}

// The defaults of a new file must not be taken for what the user had: nothing is written at construction.
TEST_F(ConfigTest, AnUnreadableFileIsNoNewFile)
{
    // The control bytes make TFileConfig report the file unreadable, yet the values on the lines
    // before them are still read.
    const QByteArray bytes = "[velkoNotifier]\r\nFirstStart=0\r\nLogCheckInterval=5\r\n\x01\x02\r\n";
    Existing(bytes);
    const TConfig config(Path(), 0);
    ASSERT_TRUE(config.Config.Unreadable());
    EXPECT_EQ(ReadBytes(Path()), bytes);
    EXPECT_FALSE(config.FirstStart());
    EXPECT_EQ(config.LogCheckInterval(), 5);
}

TEST_F(ConfigTest, ADeletedKeyComesBackWithItsDefault)
{
    TConfig config(Path(), 0);
    config.SetLogCheckInterval(3);
    // The key is deleted behind TConfig's back; the next read returns the default and writes it
    // back.
    config.Config.DeleteKey("velkoNotifier", "LogCheckInterval");
    EXPECT_EQ(config.LogCheckInterval(), 15);
    EXPECT_EQ(config.Config.GetString("velkoNotifier", "LogCheckInterval", "-"), "15");

    // A missing date key reads as zero and, unlike the number, is not written back.
    config.Config.DeleteKey("velkoNotifier", "LastErrorTime");
    EXPECT_EQ(config.LastErrorTime(), 0);
    EXPECT_FALSE(config.Config.KeyExists("velkoNotifier", "LastErrorTime"));
}

// Each property reads its own key with its default, and its setter writes that key.
TEST_F(ConfigTest, EveryPropertyHasItsKeyAndDefault)
{
    const struct {
        const char *key;
        bool (TConfig::*get)() const;
        void (TConfig::*set)(bool);
        bool fallback;
    } booleans[] = {
        {"LogCheckEnabled", &TConfig::LogCheckEnabled, &TConfig::SetLogCheckEnabled, true},
        {"SystraySingleClick", &TConfig::SystraySingleClick, &TConfig::SetSystraySingleClick, false},
        {"AlertEnabled", &TConfig::AlertEnabled, &TConfig::SetAlertEnabled, true},
        {"AlertOnScreenCenter", &TConfig::AlertOnScreenCenter, &TConfig::SetAlertOnScreenCenter, false},
        {"FadeInOutEnabled", &TConfig::FadeInOutEnabled, &TConfig::SetFadeInOutEnabled, true},
        {"ShowLogWindowOnEvent", &TConfig::ShowLogWindowOnEvent, &TConfig::SetShowLogWindowOnEvent, false},
        {"StartWithWindows", &TConfig::StartWithWindows, &TConfig::SetStartWithWindows, true},
        {"ProxyEnabled", &TConfig::ProxyEnabled, &TConfig::SetProxyEnabled, false},
        {"ProxyAuth", &TConfig::ProxyAuth, &TConfig::SetProxyAuth, false},
        {"AlertFormStayOnTop", &TConfig::AlertFormStayOnTop, &TConfig::SetAlertFormStayOnTop, false},
        {"AlertFormCompactView", &TConfig::AlertFormCompactView, &TConfig::SetAlertFormCompactView, false},
        {"FirstStart", &TConfig::FirstStart, &TConfig::SetFirstStart, true},
        {"velkoToZentrio_Done", &TConfig::velkoToZentrio_Done, &TConfig::SetvelkoToZentrio_Done, false},
        {"TimeTrackingEnabled", &TConfig::TimeTrackingEnabled, &TConfig::SetTimeTrackingEnabled, true},
        {"AwayQuestionEnabled", &TConfig::AwayQuestionEnabled, &TConfig::SetAwayQuestionEnabled, true},
    };
    const struct {
        const char *key;
        int (TConfig::*get)() const;
        void (TConfig::*set)(int);
        int fallback;
    } integers[] = {
        {"LogCheckInterval", &TConfig::LogCheckInterval, &TConfig::SetLogCheckInterval, 15},
        {"AlertCheckInterval", &TConfig::AlertCheckInterval, &TConfig::SetAlertCheckInterval, 15},
        {"AlertBefore", &TConfig::AlertBefore, &TConfig::SetAlertBefore, 30},
        {"AwayQuestionMinutes", &TConfig::AwayQuestionMinutes, &TConfig::SetAwayQuestionMinutes, 10},
        {"ProxyPort", &TConfig::ProxyPort, &TConfig::SetProxyPort, 0},
        {"AlertFormLeft", &TConfig::AlertFormLeft, &TConfig::SetAlertFormLeft, -1},
        {"AlertFormTop", &TConfig::AlertFormTop, &TConfig::SetAlertFormTop, -1},
        {"Language", &TConfig::Language, &TConfig::SetLanguage, 0},
    };
    const struct {
        const char *key;
        QString (TConfig::*get)() const;
        void (TConfig::*set)(const QString &);
        const char *fallback;
    } strings[] = {
        {"Username", &TConfig::Username, &TConfig::SetUsername, ""},
        {"AlertSignal", &TConfig::AlertSignal, &TConfig::SetAlertSignal, ""},
        {"ProxyServer", &TConfig::ProxyServer, &TConfig::SetProxyServer, ""},
        {"ProxyUsername", &TConfig::ProxyUsername, &TConfig::SetProxyUsername, ""},
        {"LogSignal", &TConfig::LogSignal, &TConfig::SetLogSignal, ""},
        {"UpgradeHostName", &TConfig::UpgradeHostName, &TConfig::SetUpgradeHostName, ZN_UPGRADE_HOST},
    };
    const struct {
        const char *key;
        TDateTime (TConfig::*get)() const;
        void (TConfig::*set)(TDateTime);
    } dates[] = {
        {"LastErrorTime", &TConfig::LastErrorTime, &TConfig::SetLastErrorTime},
        {"LastMorningPlanning", &TConfig::LastMorningPlanning, &TConfig::SetLastMorningPlanning},
        {"LastStatusLogDownload", &TConfig::LastStatusLogDownload, &TConfig::SetLastStatusLogDownload},
    };
    const QString section = QStringLiteral("velkoNotifier");
    Existing("[velkoNotifier]\r\n");
    TConfig config(Path(), 0);
    TFileConfig &file = config.Config;
    // The file starts with only the section, so the raw read can find the default only if the
    // getter wrote it; a missing key would show as 7.
    for (const auto &row : booleans) {
        EXPECT_EQ((config.*row.get)(), row.fallback) << row.key;
        EXPECT_EQ(file.GetInteger(section, row.key, 7), int(row.fallback)) << row.key;
        (config.*row.set)(!row.fallback);
        EXPECT_EQ(file.GetInteger(section, row.key, 7), int(!row.fallback)) << row.key;
        EXPECT_EQ((config.*row.get)(), !row.fallback) << row.key;
    }
    for (const auto &row : integers) {
        EXPECT_EQ((config.*row.get)(), row.fallback) << row.key;
        EXPECT_EQ(file.GetInteger(section, row.key, 7), row.fallback) << row.key;
        (config.*row.set)(12);
        EXPECT_EQ(file.GetInteger(section, row.key, 7), 12) << row.key;
        EXPECT_EQ((config.*row.get)(), 12) << row.key;
    }
    for (const auto &row : strings) {
        EXPECT_EQ((config.*row.get)(), row.fallback) << row.key;
        EXPECT_EQ(file.GetString(section, row.key, "-"), row.fallback) << row.key;
        (config.*row.set)(QStringLiteral("Árvíztűrő"));
        EXPECT_EQ(file.GetString(section, row.key, "-"), QStringLiteral("Árvíztűrő")) << row.key;
        EXPECT_EQ((config.*row.get)(), QStringLiteral("Árvíztűrő")) << row.key;
    }
    const TDateTime moment = EncodeDateTime(QDate(2024, 1, 5), QTime(13, 4, 5));
    for (const auto &row : dates) {
        // A date key is neither read as anything but zero nor written by its getter.
        EXPECT_EQ((config.*row.get)(), 0) << row.key;
        EXPECT_FALSE(file.KeyExists(section, row.key)) << row.key;
        (config.*row.set)(moment);
        // A date with a time is stored as "year. month. day. hh:mm:ss" under the fixed format;
        // TDateTime is compared as a double.
        EXPECT_EQ(file.GetString(section, row.key, "-"), "2024. 01. 05. 13:04:05") << row.key;
        EXPECT_DOUBLE_EQ((config.*row.get)(), moment) << row.key;
    }
}

// The value in force is the one the settings window shows: a number beyond the bounds reads as the nearer
// bound (a check interval of 0 would stop the watcher, 45 would outlast what the window offers).
TEST_F(ConfigTest, BoundedNumbersReadAsTheNearerBound)
{
    // The bounds are 1 to 30 for both check intervals, 1 to 120 for AlertBefore and 5 to 120 for
    // AwayQuestionMinutes. A value that is not a number gives the default.
    const struct {
        const char *key;
        int (TConfig::*get)() const;
        const char *stored;
        int expected;
    } cases[] = {
        {"LogCheckInterval", &TConfig::LogCheckInterval, "0", 1},
        {"LogCheckInterval", &TConfig::LogCheckInterval, "45", 30},
        {"LogCheckInterval", &TConfig::LogCheckInterval, "30", 30},
        {"AlertCheckInterval", &TConfig::AlertCheckInterval, "-5", 1},
        {"AlertCheckInterval", &TConfig::AlertCheckInterval, "45", 30},
        {"AlertCheckInterval", &TConfig::AlertCheckInterval, "1", 1},
        {"AlertBefore", &TConfig::AlertBefore, "0", 1},
        {"AlertBefore", &TConfig::AlertBefore, "121", 120},
        {"AlertBefore", &TConfig::AlertBefore, "45", 45},
        {"AlertBefore", &TConfig::AlertBefore, "soon", 30}, // no number: the default, as before
        {"AwayQuestionMinutes", &TConfig::AwayQuestionMinutes, "1", 5},
        {"AwayQuestionMinutes", &TConfig::AwayQuestionMinutes, "600", 120},
        {"AwayQuestionMinutes", &TConfig::AwayQuestionMinutes, "47", 47},
    };
    for (const auto &c : cases) {
        // Each case rewrites the file with just its one key, so no earlier case leaks into it.
        Existing("[velkoNotifier]\r\n" + QByteArray(c.key) + "=" + c.stored + "\r\n");
        const TConfig config(Path(), 0);
        EXPECT_EQ((config.*c.get)(), c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(ConfigTest, TextIsStoredInTheCodePage)
{
    TConfig config(Path(), 0);
    config.SetUsername(QStringLiteral("Kovács Béla"));
    // The accented letters arrive as single code-page bytes, not as UTF-8.
    EXPECT_TRUE(ReadBytes(Path()).contains("\r\nUsername=Kov\xE1"
                                           "cs B\xE9la\r\n"));
}

TEST_F(ConfigTest, AddressesJoinTheHostAndThePathOfTheFile)
{
    Existing("[velkoNotifier]\r\n"
             "HostName=elsewhere.example\r\n"
             "ServiceURL=other/path/\r\n"
             "UpgradeHostName=upgrade.test:8080\r\n"
             "UpgradeServiceURL=up/cl.php\r\n");
    TConfig config(Path(), 0);
    // The HostName stored in the file is ignored and the built-in host is read. The file's
    // ServiceURL path is still joined to that host with https.
    EXPECT_EQ(config.HostName(), ZN_SERVICE_HOST);
    EXPECT_EQ(config.ServiceURL(), "https://" ZN_SERVICE_HOST "/other/path/");
    // No NewTaskURL key is in the file, so its default path is joined to the service host.
    EXPECT_EQ(config.NewTaskURL(),
              "https://" ZN_SERVICE_HOST "/app/php/systray.php?operation=showfolder&folderid=%d");
    // The upgrade address uses http and takes its host, port included, from the file.
    EXPECT_EQ(config.UpgradeServiceURL(), "http://upgrade.test:8080/up/cl.php");

    // While set, the environment host replaces the service host; the upgrade address does not
    // change.
    ScopedEnvironment demo("ZENTRIO_SERVICE_HOST", QByteArray("127.0.0.1:8443"));
    EXPECT_EQ(config.HostName(), "127.0.0.1:8443");
    EXPECT_EQ(config.ServiceURL(), "https://127.0.0.1:8443/other/path/");

    // The setters store only a path; the current host is joined in on each read.
    config.SetServiceURL("p/");
    config.SetNewTaskURL("n?id=%d");
    config.SetUpgradeServiceURL("u.php");
    EXPECT_EQ(config.ServiceURL(), "https://127.0.0.1:8443/p/");
    EXPECT_EQ(config.NewTaskURL(), "https://127.0.0.1:8443/n?id=%d");
    EXPECT_EQ(config.UpgradeServiceURL(), "http://upgrade.test:8080/u.php");
}

// The environment's hosts redirect the connections only while they are set: neither a new file nor a key
// completed by a read takes them, and a host of the user's own in the file counts again once they are gone.
TEST_F(ConfigTest, HostsOfTheEnvironmentAreNeverStored)
{
    const QByteArray serviceHost = "127.0.0.1:8443";
    const QByteArray upgradeHost = "127.0.0.1:8080";
    const struct {
        const char *name;
        std::optional<QByteArray> file; // none: a first start
        const char *upgradeUrlAfterwards;
    } cases[] = {
        {"first start", std::nullopt, "http://" ZN_UPGRADE_HOST "/kcprg/cl_kcprg.php"},
        {"upgrade host missing from the file", QByteArray("[velkoNotifier]\r\n"),
         "http://" ZN_UPGRADE_HOST "/kcprg/cl_kcprg.php"},
        {"the user's own upgrade host", QByteArray("[velkoNotifier]\r\nUpgradeHostName=up.example\r\n"),
         "http://up.example/kcprg/cl_kcprg.php"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own file, or from none at all.
        QFile::remove(Path());
        if (c.file)
            Existing(*c.file);
        // Held in an optional so the object outlives the scope in which the variables are set.
        std::optional<TConfig> config;
        {
            ScopedEnvironment service("ZENTRIO_SERVICE_HOST", serviceHost);
            ScopedEnvironment upgrade("ZENTRIO_UPGRADE_HOST", upgradeHost);
            config.emplace(Path(), 0);
            EXPECT_EQ(config->ServiceURL(), "https://" + serviceHost + "/app/SOAP_systray_client/");
            EXPECT_EQ(config->UpgradeServiceURL(), "http://" + upgradeHost + "/kcprg/cl_kcprg.php");
            // Reading the upgrade host may fill in a missing key, and the setter writes the file.
            // These are the chances for an environment host to reach the file, and the check below
            // finds none.
            config->UpgradeHostName();
            config->SetvelkoToZentrio_Done(true);
            const QByteArray bytes = ReadBytes(Path());
            EXPECT_FALSE(bytes.contains("127.0.0.1")) << bytes.constData();
        }
        // Once the scope ends, the same object returns to the built-in service host and to the
        // upgrade host of the file, or the built-in one.
        EXPECT_EQ(config->ServiceURL(), "https://" ZN_SERVICE_HOST "/app/SOAP_systray_client/");
        EXPECT_EQ(config->UpgradeServiceURL(), c.upgradeUrlAfterwards);
    }
}

TEST_F(ConfigTest, PasswordsAreStoredEncoded)
{
    const struct {
        const char *key;
        QString (TConfig::*get)() const;
        void (TConfig::*set)(const QString &);
    } passwords[] = {
        {"Password", &TConfig::Password, &TConfig::SetPassword},
        {"ProxyPassword", &TConfig::ProxyPassword, &TConfig::SetProxyPassword},
    };
    const QString section = QStringLiteral("velkoNotifier");
    TConfig config(Path(), 0);
    TFileConfig &file = config.Config;
    for (const auto &row : passwords) {
        // A plain value typed into the file is read as it stands, not decoded.
        file.SetString(section, row.key, "plain-secret"); // 12 characters typed into the file
        EXPECT_EQ((config.*row.get)(), "plain-secret") << row.key;

        (config.*row.set)(QStringLiteral("jelszó"));
        // Setting a password stores a 40-character code.
        const QString first = file.GetString(section, row.key, "-");
        EXPECT_TRUE(kCode.match(first).hasMatch()) << row.key << ": " << first.toStdString();
        EXPECT_EQ((config.*row.get)(), QStringLiteral("jelszó")) << row.key;
        (config.*row.set)(QStringLiteral("jelszó"));
        // Setting the same password again gives a different code.
        EXPECT_NE(file.GetString(section, row.key, "-"), first) << row.key;

        (config.*row.set)(QString(20, QLatin1Char('w')));
        EXPECT_EQ((config.*row.get)(), QString(20, QLatin1Char('w'))) << row.key;
        (config.*row.set)(QString(21, QLatin1Char('w')));
        EXPECT_TRUE(file.KeyExists(section, row.key)) << row.key;
        EXPECT_EQ(file.GetString(section, row.key, "-"), QString()) << row.key;
        EXPECT_EQ((config.*row.get)(), QString()) << row.key;
    }
}

// The settings file becomes unreadable while the program runs (its permissions changed, or a folder put in
// its place). The next setting the user changes must not replace it with a file holding only that setting:
// once the file can be read again, every other setting is there as it was.
TEST_F(ConfigTest, AFileThatBecomesUnreadableWhileRunningKeepsEveryOtherSetting)
{
    const QByteArray bytes = "[velkoNotifier]\r\nUsername=anna\r\nFirstStart=0\r\nLogCheckInterval=5\r\n"
                             "AlertBefore=10\r\nLanguage=2\r\n";
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    const ScopedPermissionChecks permissions; // root too: CI runs as root
    // Tells whether permissions stop this process; if not, the first case cannot be set up and is
    // skipped.
    const bool permissionsHold = ScopedPermissionChecks::Hold(fDir.path());
    enum TChange { kNoReadPermission, kFolder };
    const struct {
        const char *name;
        TChange change;
    } cases[] = {
        {"read permission taken away", kNoReadPermission},
        {"a folder put in its place", kFolder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change == kNoReadPermission && !permissionsHold) {
            std::cerr << c.name << ": left out, file permissions do not stop this process\n";
            continue;
        }
        // Clears whatever a previous case left at the path, a folder or a file.
        QDir(Path()).removeRecursively();
        QFile::remove(Path());
        Existing(bytes);
        TConfig config(Path(), 0);
        ASSERT_FALSE(config.Config.Unreadable());
        ASSERT_EQ(config.LogCheckInterval(), 5);

        if (c.change == kNoReadPermission) {
            // Write-only, so TConfig can no longer read the file.
            ASSERT_TRUE(QFile::setPermissions(Path(), QFile::WriteOwner));
        } else {
            // The file is moved aside and an empty folder takes its name.
            ASSERT_TRUE(QFile::rename(Path(), Path() + QStringLiteral(".away")));
            ASSERT_TRUE(QDir().mkdir(Path()));
        }
        // Both setters run while the file cannot be read; neither may replace it.
        config.SetLogCheckInterval(3);
        config.SetAlertBefore(45);

        if (c.change == kNoReadPermission) {
            ASSERT_TRUE(QFile::setPermissions(Path(), readWrite));
        } else {
            // The folder is left as it was, with nothing written into it or beside it.
            EXPECT_TRUE(QFileInfo(Path()).isDir());
            EXPECT_TRUE(QDir(Path()).isEmpty());
            EXPECT_EQ(QDir(fDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList({"velkoNotifier.ini", "velkoNotifier.ini.away"}));
            ASSERT_TRUE(QDir().rmdir(Path()));
            ASSERT_TRUE(QFile::rename(Path() + QStringLiteral(".away"), Path()));
        }
        // The original bytes are intact: the new values were not written and nothing else was
        // lost.
        EXPECT_EQ(ReadBytes(Path()), bytes);
        // A fresh TConfig reads every setting as before, including the two the setters tried to
        // change.
        const TConfig again(Path(), 0);
        EXPECT_EQ(again.Username(), "anna");
        EXPECT_FALSE(again.FirstStart());
        EXPECT_EQ(again.LogCheckInterval(), 5);
        EXPECT_EQ(again.AlertBefore(), 10);
        EXPECT_EQ(again.Language(), 2);
    }
}
