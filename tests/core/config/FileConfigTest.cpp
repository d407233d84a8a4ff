#include "TestSupport.h"
#include "UDateTime.h"
#include "UFileConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {
// Written by hand: LF line ends, a line before the first section, mixed case, blanks, both quote kinds,
// and code-page bytes (0xE1 a-acute, 0xE9 e-acute; 0x81 is unassigned and must survive untouched).
const QByteArray kHandWritten = "; kept as it is \x81\n"
                                "Top=level\n"
                                "[Main]\n"
                                "  UserName = \"Kov\xE1"
                                "cs B\xE9la\" \n"
                                "Path='C:\\x\\'\n"
                                "Count=0x1F\n"
                                "Quote=\"only one\n"
                                "Empty=\n"
                                "; about Main\n"
                                "\n"
                                "[other]\n"
                                "count=5\n";

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Counts the opens of one file as the system reports them, whoever opens it: what the object does, not
// what it says it does. Writes by replacement open a temporary file of another name, not this one. Closes
// are watched too: the system folds an event into the one before it when the two are alike.
class FileOpens {
public:
    explicit FileOpens(const QString &path)
        : fName(QFile::encodeName(QFileInfo(path).fileName())),
          fNotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(inotify_add_watch(fNotify, QFile::encodeName(QFileInfo(path).path()).constData(),
                                    IN_OPEN | IN_CLOSE),
                  0);
    }
    ~FileOpens() { close(fNotify); }
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;

    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = read(fNotify, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_OPEN) && event->len > 0 && fName == event->name)
                    ++fCount;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return fCount;
    }

private:
    QByteArray fName;
    int fNotify;
    int fCount = 0;
};

struct stat StatOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// File times come from a clock that moves in ticks of a few milliseconds. Waits until the tick of the
// file's last change is past, as for a file the user saved a moment ago.
void WaitForTheNextTick(const QString &path)
{
    const timespec changed = StatOf(path).st_ctim;
    for (int i = 0; i < 1000; ++i) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > changed.tv_sec || (now.tv_sec == changed.tv_sec && now.tv_nsec > changed.tv_nsec))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the clock did not move past the file's change time";
}

void SetModified(const QString &path, const timespec &modified)
{
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Another program's edit: new bytes in place, with the old modification time put back.
void EditInPlaceKeepingTheTime(const QString &path, const QByteArray &bytes)
{
    const timespec modified = StatOf(path).st_mtim;
    WriteBytes(path, bytes);
    SetModified(path, modified);
}

class FileConfigTest : public ::testing::Test {
protected:
    QString Path(const QString &name = QStringLiteral("test.ini")) const { return fDir.filePath(name); }
    // A folder of its own for one case, so that what lands beside the file can be listed.
    QString Folder(const char *name) const
    {
        const QString folder = fDir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    QTemporaryDir fDir;
    ScopedFormatSettings fFormats{HungarianFormat()};
};
} // namespace

TEST_F(FileConfigTest, ReadsAHandWrittenFileWithoutChangingIt)
{
    WriteBytes(Path(), kHandWritten);
    const TFileConfig config(Path());
    EXPECT_EQ(config.GetString("main", "USERNAME", "-"), QStringLiteral("Kovács Béla"));
    EXPECT_EQ(config.GetString("MAIN", "path", "-"), QStringLiteral("C:\\x\\"));
    EXPECT_EQ(config.GetString("Main", "Quote", "-"), QStringLiteral("\"only one"));
    EXPECT_EQ(config.GetString("Main", "Empty", "-"), QString());
    EXPECT_EQ(config.GetInteger("Main", "Count", 0), 31);
    EXPECT_EQ(config.GetInteger("Other", "Count", 0), 5);
    EXPECT_TRUE(config.KeyExists("main", "username"));
    EXPECT_FALSE(config.KeyExists("Main", "Top"));
    EXPECT_FALSE(config.KeyExists("Main", "; about Main"));
    EXPECT_EQ(ReadBytes(Path()), kHandWritten);
}

TEST_F(FileConfigTest, EditsAHandWrittenFileInPlace)
{
    WriteBytes(Path(), kHandWritten);
    TFileConfig config(Path());
    config.SetString("MAIN", "username", QStringLiteral("Nagy Éva"));
    config.SetInteger("main", "Added", 4);
    config.SetBool("Third", "On", true);
    config.SetInteger("other", "Second", -2);
    config.DeleteKey("Main", "PATH");
    config.DeleteKey("Main", "NoSuchKey");
    EXPECT_EQ(ReadBytes(Path()), QByteArray("; kept as it is \x81\r\n"
                                            "Top=level\r\n"
                                            "[Main]\r\n"
                                            "UserName=Nagy \xC9va\r\n"
                                            "Count=0x1F\r\n"
                                            "Quote=\"only one\r\n"
                                            "Empty=\r\n"
                                            "Added=4\r\n"
                                            "; about Main\r\n"
                                            "\r\n"
                                            "[other]\r\n"
                                            "count=5\r\n"
                                            "Second=-2\r\n"
                                            "[Third]\r\n"
                                            "On=1\r\n"));
}

TEST_F(FileConfigTest, SelfCompletingGettersWriteTheMissingDefault)
{
    const struct {
        const char *name;
        std::function<void(const TFileConfig &)> read;
        QByteArray file;
    } cases[] = {
        {"integer", [](const TFileConfig &c) { EXPECT_EQ(c.GetInteger("S", "Key", 42), 42); },
         "[S]\r\nKey=42\r\n"},
        {"negative", [](const TFileConfig &c) { EXPECT_EQ(c.GetInteger("S", "Key", -1), -1); },
         "[S]\r\nKey=-1\r\n"},
        {"true", [](const TFileConfig &c) { EXPECT_TRUE(c.GetBool("S", "Key", true)); }, "[S]\r\nKey=1\r\n"},
        {"false", [](const TFileConfig &c) { EXPECT_FALSE(c.GetBool("S", "Key", false)); },
         "[S]\r\nKey=0\r\n"},
        {"string", [](const TFileConfig &c) { EXPECT_EQ(c.GetString("S", "Key", QStringLiteral("ő")), "ő"); },
         "[S]\r\nKey=\xF5\r\n"},
        {"date", [](const TFileConfig &c) { EXPECT_EQ(c.GetDate("S", "Key", 1.5), 1.5); }, "<missing>"},
        {"float", [](const TFileConfig &c) { EXPECT_EQ(c.GetFloat("S", "Key", 2.5), 2.5); }, "<missing>"},
    };
    for (const auto &c : cases) {
        const QString path = Path(QString::fromLatin1(c.name) + QStringLiteral(".ini"));
        c.read(TFileConfig(path));
        EXPECT_EQ(ReadBytes(path), c.file) << c.name;
    }
}

TEST_F(FileConfigTest, UnreadableNumbersGiveTheDefaultAndWriteNothing)
{
    const struct {
        QByteArray text;
        int integer;  // with default 7
        bool boolean; // with default true
    } cases[] = {
        {"0x1F", 31, true}, {"0XfF", 255, true},      {"0xFFFFFFFF", -1, true}, {"0x", 7, true},
        {"0x1G", 7, true},  {"0x100000000", 7, true}, {"-0x1F", 7, true},       {"2", 2, true},
        {"0", 0, false},    {"0x0", 0, false},        {"-12", -12, true},       {"word", 7, true},
        {"", 7, true},      {"1.5", 7, true},         {"99999999999", 7, true}, {"\" 3 \"", 7, true},
        {"'0'", 0, false},
    };
    for (const auto &c : cases) {
        const QByteArray file = "[S]\r\nKey=" + c.text + "\r\n";
        WriteBytes(Path(), file);
        const TFileConfig config(Path());
        EXPECT_EQ(config.GetInteger("S", "Key", 7), c.integer) << c.text.constData();
        EXPECT_EQ(config.GetBool("S", "Key", true), c.boolean) << c.text.constData();
        EXPECT_EQ(config.GetBool("S", "Key", false), c.boolean && c.integer != 7) << c.text.constData();
        EXPECT_EQ(ReadBytes(Path()), file) << c.text.constData();
    }
}

TEST_F(FileConfigTest, DatesAndFloatsUseTheUserFormats)
{
    TFileConfig config(Path());
    const TDateTime moment = EncodeDateTime(QDate(2024, 1, 5), QTime(13, 4, 5));
    config.SetDate("S", "Moment", moment);
    config.SetDate("S", "Midnight", EncodeDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    config.SetDate("S", "Zero", 0);
    config.SetFloat("S", "Ratio", 1.25);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("[S]\r\n"
                                            "Moment=2024. 01. 05. 13:04:05\r\n"
                                            "Midnight=2024. 01. 05.\r\n"
                                            "Zero=1899. 12. 30.\r\n"
                                            "Ratio=1,25\r\n"));
    EXPECT_DOUBLE_EQ(config.GetDate("S", "Moment", -1), moment);
    EXPECT_DOUBLE_EQ(config.GetDate("S", "Zero", -1), 0);
    EXPECT_DOUBLE_EQ(config.GetFloat("S", "Ratio", -1), 1.25);

    WriteBytes(Path(), "[S]\r\nMoment=yesterday\r\nEmpty=\r\nRatio=1.25\r\n");
    EXPECT_DOUBLE_EQ(config.GetDate("S", "Moment", -1), -1);
    EXPECT_DOUBLE_EQ(config.GetDate("S", "Empty", -1), -1);
    EXPECT_DOUBLE_EQ(config.GetFloat("S", "Ratio", -1), -1);
    EXPECT_DOUBLE_EQ(config.GetFloat("S", "Empty", -1), -1);
}

TEST_F(FileConfigTest, SectionsAreThoseOfTheLastOpen)
{
    EXPECT_EQ(TFileConfig(Path()).SectionCount(), 0);
    WriteBytes(Path(), "x=1\n[A]\n[ b ]\nk=v\n[C]\n");
    TFileConfig config(Path());
    ASSERT_EQ(config.SectionCount(), 3);
    EXPECT_EQ(config.GetSections(0), "A");
    EXPECT_EQ(config.GetSections(1), "b");
    EXPECT_EQ(config.GetSections(2), "C");
    EXPECT_EQ(config.GetSections(config.SectionCount()), QString());
    EXPECT_EQ(config.GetSections(-1), QString());

    config.SetInteger("D", "k", 1);
    EXPECT_EQ(config.SectionCount(), 3);
    config.Reload();
    EXPECT_EQ(config.SectionCount(), 4);
    EXPECT_EQ(config.GetSections(3), "D");
    EXPECT_EQ(config.FileName(), Path());
}

TEST_F(FileConfigTest, EveryCallSeesTheFileAsItIsNow)
{
    TFileConfig first(Path());
    TFileConfig second(Path());
    first.SetString("S", "Name", "one");
    EXPECT_EQ(second.GetString("S", "Name", "-"), "one");
    WriteBytes(Path(), "[S]\nName=two\n");
    EXPECT_EQ(first.GetString("S", "Name", "-"), "two");
    second.DeleteKey("s", "name");
    EXPECT_FALSE(first.KeyExists("S", "Name"));
    EXPECT_EQ(ReadBytes(Path()), QByteArray("[S]\r\n"));
}

// The file is read when it changed, not for every call: not for gets, not after this object's own writes.
TEST_F(FileConfigTest, TheFileIsReadOncePerChange)
{
    WriteBytes(Path(), "[S]\r\nName=one\r\nCount=3\r\n");
    WaitForTheNextTick(Path());
    FileOpens opens(Path());
    TFileConfig config(Path());
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(config.GetString("S", "Name", "-"), "one");
        EXPECT_EQ(config.GetInteger("s", "count", 0), 3);
        EXPECT_TRUE(config.KeyExists("S", "Name"));
        EXPECT_DOUBLE_EQ(config.GetDate("S", "Missing", -1), -1);
        config.Reload();
    }
    EXPECT_EQ(opens.Count(), 1);

    config.SetString("S", "Name", "two");
    EXPECT_EQ(config.GetInteger("S", "Added", 7), 7); // writes the default
    config.DeleteKey("S", "Count");
    EXPECT_EQ(config.GetString("S", "Name", "-"), "two");
    EXPECT_FALSE(config.KeyExists("S", "Count"));
    EXPECT_EQ(opens.Count(), 1);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("[S]\r\nName=two\r\nAdded=7\r\n"));
}

// Each edit is seen by the next call and costs one read; the calls after it read nothing.
TEST_F(FileConfigTest, AnotherProgramsEditIsSeenByTheNextCall)
{
    const QString replacement = Path(QStringLiteral("replacement.ini"));
    const struct {
        const char *name;
        std::function<void()> edit;
        const char *value; // what [S] Name reads after it; none when the file is gone
        int reads;         // of the file, for the edit
    } steps[] = {
        {"in place, the same size, the old modification time",
         [&] { EditInPlaceKeepingTheTime(Path(), "[S]\r\nName=new\r\n"); }, "new", 1},
        {"replaced, as an editor saves, by a copy with the old modification time",
         [&] {
             WriteBytes(replacement, "[S]\r\nName=rep\r\n");
             SetModified(replacement, StatOf(Path()).st_mtim);
             ASSERT_EQ(
                 rename(QFile::encodeName(replacement).constData(), QFile::encodeName(Path()).constData()),
                 0);
         },
         "rep", 1},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(Path())); }, nullptr, 0},
        {"made again", [&] { WriteBytes(Path(), "[S]\r\nName=again\r\n"); }, "again", 1},
    };
    WriteBytes(Path(), "[S]\r\nName=old\r\n");
    WaitForTheNextTick(Path());
    TFileConfig config(Path());
    EXPECT_EQ(config.GetString("S", "Name", "-"), "old");
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        if (QFile::exists(Path()))
            WaitForTheNextTick(Path());
        FileOpens opens(Path());
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(config.KeyExists("S", "Name"), step.value != nullptr);
            EXPECT_DOUBLE_EQ(config.GetFloat("S", "Name", -1), -1); // reads without writing a default
        }
        if (step.value) {
            EXPECT_EQ(config.GetString("S", "Name", "-"), QString::fromLatin1(step.value));
        }
        EXPECT_EQ(opens.Count(), step.reads);
    }
}

// Kept text must not stand in for a file that can no longer be read: writing it back would lose what the
// file holds now. Once the file reads again, so does the object.
TEST_F(FileConfigTest, AFileThatTurnsUnreadableIsNeitherServedNorWritten)
{
    WriteBytes(Path(), "[S]\r\nKey=1\r\n");
    TFileConfig config(Path());
    ASSERT_EQ(config.GetInteger("S", "Key", -1), 1);
    const QByteArray unreadable = "[S]\r\nKey=2\r\nno setting here\r\n";
    WriteBytes(Path(), unreadable);
    EXPECT_EQ(config.GetInteger("S", "Key", -1), -1);
    EXPECT_FALSE(config.KeyExists("S", "Key"));
    config.SetInteger("S", "Key", 3);
    config.Reload();
    EXPECT_EQ(config.SectionCount(), 0);
    EXPECT_EQ(ReadBytes(Path()), unreadable);
    EXPECT_FALSE(config.Unreadable()); // that report is for the file as it was at the start

    WriteBytes(Path(), "[S]\r\nKey=4\r\n");
    EXPECT_EQ(config.GetInteger("S", "Key", -1), 4);
}

// Edits that follow one another faster than the clock of file times moves, each to the same size with the
// old modification time put back: none can hide behind the one before.
TEST_F(FileConfigTest, EditsInQuickSuccessionAreEachSeen)
{
    WriteBytes(Path(), "[S]\r\nName=00\r\n");
    TFileConfig config(Path());
    for (int i = 1; i < 50; ++i) {
        const QByteArray value = QByteArray::number(i).rightJustified(2, '0');
        EditInPlaceKeepingTheTime(Path(), "[S]\r\nName=" + value + "\r\n");
        ASSERT_EQ(config.GetString("S", "Name", "-"), QString::fromLatin1(value));
    }
}

TEST_F(FileConfigTest, ALineBreakInAValueCannotAddAKey)
{
    TFileConfig config(Path());
    config.SetString("S", "Name", "x\r\nAdmin=1");
    EXPECT_FALSE(config.KeyExists("S", "Admin"));
    EXPECT_EQ(config.GetString("S", "Name", "-"), "x  Admin=1");
}

// A key written twice by hand (the first is the one read): deleting it leaves neither, so no older value
// comes back in its place; another section's key of that name stays.
TEST_F(FileConfigTest, DeletingAKeyWrittenTwiceRemovesBoth)
{
    WriteBytes(Path(), "[S]\r\nName=new\r\nOther=1\r\nname=old\r\n[T]\r\nName=kept\r\n");
    TFileConfig config(Path());
    EXPECT_EQ(config.GetString("S", "Name", "-"), "new");
    config.DeleteKey("S", "Name");
    EXPECT_FALSE(config.KeyExists("S", "Name"));
    EXPECT_EQ(ReadBytes(Path()), QByteArray("[S]\r\nOther=1\r\n[T]\r\nName=kept\r\n"));
}

TEST_F(FileConfigTest, AMissingFolderFailsQuietly)
{
    const QString path = fDir.filePath(QStringLiteral("no/such/folder/test.ini"));
    TFileConfig config(path);
    config.SetInteger("S", "Key", 1);
    EXPECT_EQ(config.GetInteger("S", "Key", 5), 5);
    EXPECT_FALSE(QFile::exists(path));
}

// The write fails in every row: by permissions, and (whoever runs it) because the copy that replaces the file
// cannot be made beside it, its name being longer than the folder allows.
TEST_F(FileConfigTest, AFileThatCannotBeWrittenStaysWhole)
{
    const ScopedPermissionChecks permissions;
    // The replacement of a read-only file is refused by asking access(), which lets root through with the
    // capabilities it may take up again: that row needs an ordinary user.
    const bool permissionsHold = ScopedPermissionChecks::Hold(fDir.path());
    const bool ordinaryUser = permissionsHold && getuid() != 0;
    const QByteArray original = "[S]\r\nKey=1\r\n";
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString longestName = QString(NAME_MAX - 4, QLatin1Char('n')) + QStringLiteral(".ini");
    const struct {
        const char *name;
        QString fileName;
        QFile::Permissions file;
        QFile::Permissions folder;
        bool runs;
    } cases[] = {
        {"read-only file", "test.ini", QFile::ReadOwner, all, ordinaryUser},
        {"read-only folder", "test.ini", QFile::ReadOwner | QFile::WriteOwner,
         QFile::ReadOwner | QFile::ExeOwner, permissionsHold},
        {"unreadable file in a read-only folder", "test.ini", QFile::WriteOwner,
         QFile::ReadOwner | QFile::ExeOwner, permissionsHold},
        {"no room for the replacing copy's name", longestName, QFile::ReadOwner | QFile::WriteOwner, all,
         true},
    };
    for (const auto &c : cases) {
        if (!c.runs) {
            std::cerr << c.name << ": left out, file permissions do not stop this process\n";
            continue;
        }
        const QString folder = fDir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + c.fileName;
        WriteBytes(path, original);
        ASSERT_TRUE(QFile::setPermissions(path, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
        TFileConfig config(path);
        config.SetInteger("S", "Key", 2);
        config.SetString("S", "Other", "x");
        config.DeleteKey("S", "Key");
        EXPECT_EQ(config.GetInteger("S", "Missing", 3), 3);
        QFile::setPermissions(folder, all);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(ReadBytes(path), original) << c.name;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.fileName}) << c.name;
    }
}

TEST_F(FileConfigTest, AnUnreadableFileIsReportedAndMovedAsideBeforeTheFirstWrite)
{
    const FakeClock clock(QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5)));
    enum TKind { kBytes, kNoReadPermission, kFolder };
    const char random[] = "\x89PNG\r\n\x1A\n[S]\nKey=5\nOther=\0\x13\xFF\n\xFF\xD8\xFF\xE0";
    const QByteArray randomBytes(random, sizeof random - 1);
    const struct {
        const char *name;
        TKind kind;
        QByteArray bytes; // of the file, or of a file inside the folder
        const char *reason;
        int key;              // what [S] Key reads with default -1 (which is then written)
        QByteArray rewritten; // after the read and SetString("S", "New", "x")
    } cases[] = {
        {"no read permission", kNoReadPermission, "[S]\r\nKey=5\r\n", "it cannot be opened: ", -1,
         "[S]\r\nKey=-1\r\nNew=x\r\n"},
        {"folder", kFolder, "[S]\r\nKey=5\r\n", "it is a folder", -1, "[S]\r\nKey=-1\r\nNew=x\r\n"},
        {"random bytes", kBytes, randomBytes, "4 lines cannot be read, the first is line 1", 5,
         "[S]\r\nKey=5\r\nNew=x\r\n"},
        {"one bad line", kBytes, "; mine\n[S]\nKey=5\n[T] \nno setting here\nb=2\n", "line 5 cannot be read",
         5, "; mine\r\n[S]\r\nKey=5\r\nNew=x\r\n[T] \r\nb=2\r\n"},
    };
    const ScopedPermissionChecks permissions;
    const bool permissionsHold = ScopedPermissionChecks::Hold(fDir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == kNoReadPermission && !permissionsHold)
            continue; // a file system without permissions reads it anyway
        const QString folder = Folder(c.name);
        const QString path = folder + QStringLiteral("/test.ini");
        const QString kept = path + QStringLiteral(".unreadable-20240105-1304");
        if (c.kind == kFolder) {
            ASSERT_TRUE(QDir().mkpath(path));
            WriteBytes(path + QStringLiteral("/inside.ini"), c.bytes);
        } else {
            WriteBytes(path, c.bytes);
        }
        if (c.kind == kNoReadPermission) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
        }

        TFileConfig config(path);
        ASSERT_TRUE(config.Unreadable());
        EXPECT_EQ(config.Unreadable()->Path(), path);
        EXPECT_TRUE(config.Unreadable()->Reason().startsWith(QString::fromLatin1(c.reason)))
            << config.Unreadable()->Reason().toStdString();
        EXPECT_EQ(config.GetInteger("S", "Key", -1), c.key);
        config.SetString("S", "New", "x");
        EXPECT_EQ(config.GetString("S", "New", "-"), "x");
        EXPECT_EQ(config.Unreadable()->KeptAs(), kept);

        if (c.kind == kNoReadPermission)
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(ReadBytes(c.kind == kFolder ? kept + QStringLiteral("/inside.ini") : kept), c.bytes);
        EXPECT_EQ(ReadBytes(path), c.rewritten);
        EXPECT_EQ(Entries(folder), QStringList({"test.ini", "test.ini.unreadable-20240105-1304"}));
    }
}

// Every form the reader takes today stays readable: no report, nothing moved aside.
TEST_F(FileConfigTest, AReadableFileIsNotReported)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *key; // what [S] Key reads
    } cases[] = {
        {"empty", "", "-"},
        {"hand written", kHandWritten + "[S]\nKey=v\n", "v"},
        {"blank lines and no last line end", "\r\n \t\r\n[S]\r\n\r\nKey=v", "v"},
        {"indented, with a note after the section", "  [ S ] ; note\n\t; indented\n  Key = v \n", "v"},
        {"empty section name and a semicolon in a value", "[]\n[S]\nKey=v;w\n", "v;w"},
        {"the same key twice", "[S]\nKey=v\nKey=w\n", "v"},
        {"keys outside any section only", "Key=v\nTop=1\n", "-"},
        {"code-page letters", "[S]\nKey=\xE1\x8A\n", "áŠ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Folder(c.name);
        const QString path = folder + QStringLiteral("/test.ini");
        WriteBytes(path, c.bytes);
        TFileConfig config(path);
        EXPECT_FALSE(config.Unreadable());
        EXPECT_EQ(config.GetString("S", "Key", "-"), QString::fromUtf8(c.key));
        config.SetString("S", "New", "x");
        EXPECT_EQ(Entries(folder), QStringList{"test.ini"});
        EXPECT_FALSE(TFileConfig(path).Unreadable()) << ReadBytes(path).constData();
    }
}

TEST_F(FileConfigTest, AnUnreadableFileThatCannotBeMovedAsideIsNotWritten)
{
    const ScopedPermissionChecks permissions;
    if (!ScopedPermissionChecks::Hold(fDir.path()))
        GTEST_SKIP() << "file permissions do not hold on this file system";
    const QByteArray original = "[S]\r\nKey=5\r\nno setting here\r\n";
    const QString folder = Folder("read-only");
    const QString path = folder + QStringLiteral("/test.ini");
    WriteBytes(path, original);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    TFileConfig config(path);
    config.SetInteger("S", "Key", 6);
    config.SetString("S", "New", "x");
    // The program goes on with what was set, for this run.
    EXPECT_EQ(config.GetInteger("S", "Key", -1), 6);
    EXPECT_EQ(config.GetString("S", "New", "-"), "x");
    ASSERT_TRUE(config.Unreadable());
    EXPECT_EQ(config.Unreadable()->KeptAs(), QString());

    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(Entries(folder), QStringList{"test.ini"});
}
