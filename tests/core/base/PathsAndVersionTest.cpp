/*
 * Checks the path, Windows-version and code-page helpers against fixed expectations.
 * ConcatFileName and GetUserFilePath are compared with a table of joins, and ForceDirectories is
 * run on a temporary tree. WindowsVersionName and FormatVersionInfo are given hand-made version
 * records. ToAnsi, FromAnsi and SplitLines are tried on a Windows-1250 sample, then on every byte
 * and every basic-plane character against Qt's own converter for that code page. The tests share
 * no state; each builds its own inputs.
 */
#include "UCodePage.h"
#include "UPaths.h"
#include "UWindowsVersion.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Paths, ConcatFileName)
{
    // Each row holds two inputs and the expected join. Exactly one slash goes between folder and
    // name whether either, both or neither carry it. An empty folder still gives a leading slash,
    // and a doubled slash inside the folder is kept as given.
    const struct {
        const char *path, *name, *expected;
    } cases[] = {
        {"/home/u", "a.ini", "/home/u/a.ini"},  {"/home/u/", "a.ini", "/home/u/a.ini"},
        {"/home/u", "/a.ini", "/home/u/a.ini"}, {"", "a.ini", "/a.ini"},
        {"/home/u//", "a", "/home/u//a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConcatFileName(QString::fromLatin1(c.path), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.expected));
    // GetUserFilePath puts the file in a fixed subfolder named for the program under the given
    // folder.
    EXPECT_EQ(GetUserFilePath(QStringLiteral("/docs"), QStringLiteral("LogIDList.dat")),
              QStringLiteral("/docs/velkoNotifier/LogIDList.dat"));
}

TEST(Paths, ForceDirectoriesCreatesOutermostFirst)
{
    QTemporaryDir dir;
    const QString deep = dir.path() + QStringLiteral("/a/b/c/");
    // ForceDirectories returns false on success; here the whole chain a, b and c is made in one
    // call despite the trailing slash.
    EXPECT_FALSE(ForceDirectories(deep));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/a/b/c")).exists());
    EXPECT_FALSE(ForceDirectories(deep)); // exists: nothing to do
    // A relative name makes no folder in the working directory, yet the call reports no failure.
    EXPECT_FALSE(ForceDirectories(QStringLiteral("ab")));
    EXPECT_FALSE(QDir(QStringLiteral("ab")).exists());

    // An ordinary file stands where a parent folder must go, so the call returns true, meaning it
    // failed.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_TRUE(ForceDirectories(dir.path() + QStringLiteral("/file/sub")));
}

TEST(WindowsVersion, NameTable)
{
    // Each row pairs a version record with its expected name. A false first field marks the
    // 95/98/ME rows. Then come major, minor, build and service-pack text, in the order
    // FormatVersionInfo prints them. The last two flags choose between the desktop and server
    // names for 5.2 and 6.x. A pair the table does not know, such as 10.0 or 4.3 of the false
    // family, gives an empty name.
    const struct {
        TOSVersionInfo info;
        const char *name;
    } cases[] = {
        {{true, 4, 0, 1381, {}, true, false}, "Windows NT"},
        {{true, 5, 0, 0, {}, true, false}, "Windows 2000"},
        {{true, 5, 1, 0, {}, true, false}, "Windows XP"},
        {{true, 5, 2, 0, {}, true, true}, "Windows XP Professional x64 Edition"},
        {{true, 5, 2, 0, {}, false, true}, "Windows 2003, or Windows Home Server"},
        {{true, 5, 2, 0, {}, true, false}, "Windows 2003, or Windows Home Server"},
        {{true, 6, 0, 0, {}, true, false}, "Windows Vista"},
        {{true, 6, 0, 0, {}, false, false}, "Windows Server 2008"},
        {{true, 6, 1, 0, {}, true, false}, "Windows 7"},
        {{true, 6, 1, 0, {}, false, false}, "Windows Server 2008 R2"},
        {{true, 6, 2, 0, {}, true, false}, "Windows 8"},
        {{true, 6, 2, 0, {}, false, false}, "Windows Server 2012"},
        {{true, 6, 3, 0, {}, true, false}, "Windows 8.1"},
        {{true, 6, 3, 0, {}, false, false}, "Windows Server 2012 R2"},
        {{true, 10, 0, 0, {}, true, false}, ""},
        {{false, 4, 0, 0, {}, true, false}, "Windows 95"},
        {{false, 4, 10, 0, QStringLiteral(" A "), true, false}, "Windows 98 SE"},
        {{false, 4, 10, 0, QStringLiteral("B"), true, false}, "Windows 98"},
        {{false, 4, 90, 0, {}, true, false}, "Windows ME"},
        {{false, 4, 3, 0, {}, true, false}, ""},
    };
    // With 4.10 the service-pack text decides the name: " A " gives 98 SE and "B" gives plain 98.
    for (const auto &c : cases)
        EXPECT_EQ(WindowsVersionName(c.info), QString::fromLatin1(c.name)) << c.name;
    // Major, minor, build and service-pack text follow the name in parentheses, each label
    // separated by four spaces.
    EXPECT_EQ(
        FormatVersionInfo(QStringLiteral("Windows 7"),
                          {true, 6, 1, 7601, QStringLiteral("Service Pack 1"), true, true}),
        QStringLiteral("Windows 7 (MajorVer: 6    MinorVer: 1    Build: 7601    CSDVer: Service Pack 1)"));
    // On the running system only the layout can be checked, not the values.
    EXPECT_TRUE(GetWindowsVersionInfo().contains(QStringLiteral("    MinorVer: ")));
}

TEST(CodePage, Windows1250BothWays)
{
    const QString text = QStringLiteral("Árvíztűrő tükörfúrógép ŢăşĂ");
    // The same text as code-page bytes: ToAnsi must give exactly these bytes and FromAnsi must
    // give the text back.
    const QByteArray bytes("\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p \xDE\xE3\xBA\xC3");
    EXPECT_EQ(ToAnsi(text), bytes);
    EXPECT_EQ(FromAnsi(bytes), text);
    // The first character exists in the code page and becomes its single byte; the check mark does
    // not and becomes '?'.
    EXPECT_EQ(ToAnsi(QStringLiteral("€ ✓")), QByteArray("\x80 ?"));
    // CRLF and LF both end a line, an empty line in the middle is kept, nothing follows a final
    // line break, and empty input gives no lines.
    EXPECT_EQ(SplitLines("a\r\nb\n\nc"),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    EXPECT_EQ(SplitLines("a\r\n"), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(SplitLines("").isEmpty());
}

// The program's own table agrees with the system's converter for the code page: every byte, and every
// character of the basic plane. One the code page lacks becomes '?', where the converter writes SUB or, for
// the invisible formatting characters, nothing.
TEST(CodePage, AgreesWithTheSystemConverter)
{
    // Stateless, so each character is encoded on its own and nothing carries over from the one
    // before.
    QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
    QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
    ASSERT_TRUE(decoder.isValid() && encoder.isValid());
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // All 256 bytes decode as the system decodes them, and encoding the result gives the same
    // bytes back, so no byte is lost on the round trip.
    EXPECT_EQ(FromAnsi(all), decoder.decode(all));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
    QString plane;
    QByteArray expected;
    for (char32_t c = 1; c < 0x10000; ++c) {
        // A surrogate half alone is no character, so it is skipped.
        if (QChar::isSurrogate(c))
            continue;
        const QChar character{char16_t(c)};
        const QByteArray converted = encoder.encode(QStringView(&character, 1));
        // The system converter marks a missing character with SUB or with no byte at all; SUB
        // itself is a real character of the code page and is kept.
        const bool lacking = converted.size() != 1 || (converted[0] == '\x1A' && c != 0x1A);
        plane.append(character);
        expected.append(lacking ? '?' : converted[0]);
    }
    EXPECT_EQ(ToAnsi(plane), expected);
    // A character beyond the basic plane takes two UTF-16 units but becomes a single '?'.
    EXPECT_EQ(ToAnsi(QString::fromUcs4(U"a\U0001F600b")), QByteArray("a?b"));
}
