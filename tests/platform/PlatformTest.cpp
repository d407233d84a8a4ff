/*
 * Checks autostart entries and per-executable locale overrides inside a throwaway config folder.
 * Each test points XDG_CONFIG_HOME at a fresh temporary directory, so the path helpers, writers
 * and readers all resolve inside it, and expectations can name exact paths. The written files are
 * read back as raw bytes to check the exact lines they contain.
 */
#include "UAutostart.h"
#include "ULocaleOverride.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test gets its own config folder, so the user's autostart entries and overrides are never touched.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Set before any helper runs, because the expected autostart path is config.path() plus
        // /autostart/<name>.desktop.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    // Unset rather than restored, so later code in the process sees no XDG_CONFIG_HOME at all once
    // the folder is gone.
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array, so the contains() and startsWith()
        // checks on it fail instead of aborting the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir config;
};

TEST_F(PlatformTest, AutostartEntryIsWrittenAndRemoved)
{
    const QString path = AutostartEntryPath(QStringLiteral("ZentrioNotifier"));
    EXPECT_EQ(path, config.path() + QStringLiteral("/autostart/ZentrioNotifier.desktop"));
    ASSERT_TRUE(
        WriteAutorunValue(QStringLiteral("ZentrioNotifier"), QStringLiteral("/opt/zentrio/notifier"), true));
    const QByteArray entry = Read(path);
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/zentrio/notifier\"\n"));
    EXPECT_TRUE(entry.contains("\nTryExec=/opt/zentrio/notifier\n"));
    EXPECT_TRUE(entry.contains("\nX-LXQt-Need-Tray=true\n"));
    // Only the key is required here; its value is not fixed by the test.
    EXPECT_TRUE(entry.contains("\nX-GNOME-Autostart-Delay="));

    ASSERT_TRUE(
        WriteAutorunValue(QStringLiteral("ZentrioNotifier"), QStringLiteral("/opt/zentrio/notifier"), false));
    EXPECT_FALSE(QFile::exists(path));
    // Deleting an entry that was never written still reports success.
    EXPECT_TRUE(DeleteAutorunValue(QStringLiteral("velkoNotifier"))); // nothing there: fine
}

// The path is wrapped in double quotes. Quote, backtick, dollar and backslash are
// backslash-escaped, and then every backslash is doubled again. A percent sign is doubled. For
// example, /tmp/a"b`c\d becomes "/tmp/a\\"b\\`c\\\\d", and /tmp/100%u becomes "/tmp/100%%u".
TEST_F(PlatformTest, ExecValueKeepsOddPathsOneArgument)
{
    const struct {
        const char *path, *exec;
    } cases[] = {
        {"/opt/z/notifier", R"("/opt/z/notifier")"},
        {"/home/a b/n", R"("/home/a b/n")"},
        {"/tmp/$(rm -rf ~)/n", R"("/tmp/\\$(rm -rf ~)/n")"},
        {"/tmp/a\"b`c\\d", R"("/tmp/a\\"b\\`c\\\\d")"},
        {"/tmp/100%u", R"("/tmp/100%%u")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopExecValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

// Unlike Exec, the value is not quoted: spaces and percent signs pass through and only backslashes
// are doubled. A newline becomes the two characters backslash and n, so a path cannot start a new
// Exec= line.
TEST_F(PlatformTest, TryExecValueKeepsOddPathsOneValue)
{
    const struct {
        const char *path, *value;
    } cases[] = {
        {"/home/a b/n", "/home/a b/n"},
        {"/tmp/a\\b", R"(/tmp/a\\b)"},
        {"/tmp/a\nExec=evil", R"(/tmp/a\nExec=evil)"},
        {"/tmp/100%u", "/tmp/100%u"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopStringValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.value)) << c.path;
}

TEST_F(PlatformTest, LocaleOverrideIsKeptPerExecutable)
{
    EXPECT_EQ(ReadLocaleOverride(QStringLiteral("/opt/z/notifier")), QString());
    // Reading an override that is absent must not create the ini file.
    EXPECT_FALSE(QFile::exists(LocalesIniPath())); // reading wrote nothing
    WriteLocaleOverride(QStringLiteral("/opt/z/notifier"), QStringLiteral("HUN"));
    WriteLocaleOverride(QStringLiteral("/usr/bin/other"), QStringLiteral("ROM"));
    EXPECT_EQ(ReadLocaleOverride(QStringLiteral("/opt/z/notifier")), QStringLiteral("HUN"));
    EXPECT_EQ(ReadLocaleOverride(QStringLiteral("/usr/bin/other")), QStringLiteral("ROM"));
    // Each executable path is its own key, so clearing one leaves the other's value in place.
    WriteLocaleOverride(QStringLiteral("/opt/z/notifier"), QString());
    EXPECT_EQ(ReadLocaleOverride(QStringLiteral("/opt/z/notifier")), QString());
    // Clearing keeps the key with an empty value, and the line ends in CR LF.
    EXPECT_TRUE(Read(LocalesIniPath()).contains("/opt/z/notifier=\r\n"));
}

} // namespace
