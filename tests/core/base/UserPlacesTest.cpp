/*
 * Tests the move of the program's user files from an old folder under Documents into separate
 * config and state folders, and the private permissions kept on them. A fixture fills the old
 * folder with a settings file, a kept-aside unreadable copy and three data files. Each test calls
 * PrepareUserPlaces with the old path and the wanted places, then checks the returned places and
 * the TPlacesMove record of outcome, failure text and stranded files. Further tests run
 * ForceDirectories, WriteFileAtomically, TUnreadableFile and TightenFolder under several umasks,
 * and check where the XDG folders come from in the environment.
 */
#include "TestSupport.h"
#include "UCodePage.h"
#include "UPaths.h"
#include "UUnreadableFile.h"
#include "UUserPlaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

namespace {

// The umask of the test, put back afterwards.
class ScopedUmask {
public:
    // umask returns the previous mask, so the old value is captured by the same call that sets the
    // new one.
    explicit ScopedUmask(mode_t mask) : fSaved(::umask(mask)) {}
    ~ScopedUmask() { ::umask(fSaved); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t fSaved;
};

// Uses lstat, so a symbolic link's own bits are read, not its target's. Returns 0 for a missing
// path, which no expected mode equals.
mode_t Mode(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    return info.st_mode & 07777;
}

// Gives the device number of the file system holding the path, so the tests can tell whether two
// folders lie on different file systems.
dev_t Device(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_dev;
}

// The mode is set explicitly after writing, so the result does not depend on the umask.
void Write(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file reads as a marker text, so comparing it with expected bytes
    // fails visibly instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An older version's folder under Documents with every kind of file it held, plus one that is not the
// program's; the XDG places somewhere else.
class UserPlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The old folder is opened to 0755 so a later 0700 shows that the code tightened it.
        ASSERT_TRUE(QDir().mkpath(old));
        ::chmod(QFile::encodeName(old).constData(), 0755);
        for (const auto &[name, bytes] : files)
            Write(ConcatFileName(old, name), bytes);
    }

    // Where each of the old folder's files belongs.
    QString Destination(const QString &name, const TUserPlaces &places) const
    {
        // Names starting with the settings file name, including the kept-aside unreadable copy,
        // belong in the config folder; all others belong in the state folder.
        return name.startsWith(QString::fromLatin1(kSettingsFileName))
                   ? ConcatFileName(places.ConfigFolder, name)
                   : ConcatFileName(places.StateFolder, name);
    }

    // Every file must arrive byte for byte with mode 0600, and both folders with 0700.
    void ExpectAllAt(const TUserPlaces &places) const
    {
        for (const auto &[name, bytes] : files) {
            EXPECT_EQ(Read(Destination(name, places)), bytes) << name.toStdString();
            EXPECT_EQ(Mode(Destination(name, places)), mode_t(0600)) << name.toStdString();
        }
        EXPECT_EQ(Mode(places.ConfigFolder), mode_t(0700));
        EXPECT_EQ(Mode(places.StateFolder), mode_t(0700));
    }

    QTemporaryDir root;
    const QString old = root.path() + QStringLiteral("/Documents/velkoNotifier");
    // Both places sit under the same temporary root as the old folder, so by default the move
    // stays on one file system.
    TUserPlaces xdg{root.path() + QStringLiteral("/config/ZentrioNotifier"),
                    root.path() + QStringLiteral("/state/ZentrioNotifier")};
    // The second name starts with the settings name, so Destination sends it to the config folder
    // along with the settings file.
    const std::map<QString, QByteArray> files{
        {QStringLiteral("velkoNotifier.ini"), "[velkoNotifier]\r\nUsername=anna\r\nPassword=ABCDEFGH\r\n"},
        {QStringLiteral("velkoNotifier.ini.unreadable-20240101-1200"), QByteArray("\x01\x02 kept", 7)},
        {QStringLiteral("LogIDList.dat"), "45292512\r\n"},
        {QStringLiteral("VisitedAlertIDList.dat"), "17\r\n"},
        {QStringLiteral("StatusLogData.dat"), "<1>0</1>\r\n"},
    };
};

TEST_F(UserPlacesTest, OldFolderIsRenamedIntoTheXdgPlacesOnce)
{
    // This file is not the program's, so the move must leave it in place.
    Write(ConcatFileName(old, QStringLiteral("notes.txt")), "mine");
    TPlacesMove move;
    const TUserPlaces places = PrepareUserPlaces(old, xdg, move);
    EXPECT_EQ(move.Outcome, TPlacesMove::pmMoved);
    EXPECT_EQ(places.ConfigFolder, xdg.ConfigFolder);
    EXPECT_EQ(places.StateFolder, xdg.StateFolder);
    ExpectAllAt(places);
    // Only what is not the program's stays behind: no file has two live copies.
    EXPECT_EQ(QDir(old).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("notes.txt")});

    // The next start finds the XDG places in use and leaves the old folder alone.
    Write(ConcatFileName(old, QStringLiteral("LogIDList.dat")), "stale\r\n");
    // The old folder now holds a stale copy, but the XDG places exist, so this call must copy
    // nothing.
    PrepareUserPlaces(old, xdg, move);
    EXPECT_EQ(move.Outcome, TPlacesMove::pmNone);
    // The moved value survives; the stale one was not copied over it.
    EXPECT_EQ(Read(xdg.StateFile(QStringLiteral("LogIDList.dat"))), QByteArray("45292512\r\n"));
}

TEST_F(UserPlacesTest, AcrossFileSystemsTheFilesAreCopiedComparedAndRemoved)
{
    // /dev/shm usually lies on a separate in-memory file system. The test is skipped when that
    // folder cannot be made or shares a device with the temporary root.
    QTemporaryDir other(QStringLiteral("/dev/shm/zn-places-XXXXXX"));
    if (!other.isValid() || Device(other.path()) == Device(root.path()))
        GTEST_SKIP() << "no second file system to move to";
    // Only the state folder is moved there, so the state files must cross file systems while
    // config stays beside the old folder.
    xdg.StateFolder = other.path() + QStringLiteral("/state/ZentrioNotifier");
    // With a zero umask, any 0600 or 0700 seen afterwards comes from the code, not from the
    // process mask.
    const ScopedUmask open(0);
    TPlacesMove move;
    const TUserPlaces places = PrepareUserPlaces(old, xdg, move);
    EXPECT_EQ(move.Outcome, TPlacesMove::pmMoved) << move.Failure.toStdString();
    ExpectAllAt(places);
    EXPECT_FALSE(QFileInfo::exists(old)); // emptied, so gone
}

// Every way a move can fail leaves every byte where it was, the program running from the old folder, and no
// folder made for nothing.
TEST_F(UserPlacesTest, FailedMoveLeavesEverythingInTheOldFolder)
{
    const ScopedPermissionChecks permissions; // root too: CI runs as root
    const struct {
        const char *name;
        std::function<bool(const TUserPlaces &)> block; // false: the case cannot be made here
    } cases[] = {
        {"a file where the state folder goes",
         [](const TUserPlaces &to) {
             QDir().mkpath(QFileInfo(to.StateFolder).path());
             Write(to.StateFolder, "in the way");
             return true;
         }},
        {"a state folder that cannot be written, after the settings moved",
         [](const TUserPlaces &to) {
             QDir().mkpath(to.StateFolder);
             // Hold reports whether permissions stop this process. If so, the folder becomes
             // read-and-enter only and nothing can be created in it; if not, the case is skipped.
             return ScopedPermissionChecks::Hold(to.StateFolder) &&
                    QFile::setPermissions(to.StateFolder, QFile::ReadOwner | QFile::ExeOwner);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh target, so the first case's blocking file cannot affect the
        // second.
        QTemporaryDir elsewhere;
        const TUserPlaces to{elsewhere.path() + QStringLiteral("/config/ZentrioNotifier"),
                             elsewhere.path() + QStringLiteral("/state/ZentrioNotifier")};
        if (!c.block(to))
            continue;
        TPlacesMove move;
        const TUserPlaces places = PrepareUserPlaces(old, to, move);
        EXPECT_EQ(move.Outcome, TPlacesMove::pmFailed);
        EXPECT_FALSE(move.Failure.isEmpty());
        // No file is reported stranded between the places.
        EXPECT_TRUE(move.Stranded.isEmpty());
        // On failure both returned places are the old folder, so the program keeps running from
        // there.
        EXPECT_EQ(places.ConfigFolder, old);
        EXPECT_EQ(places.StateFolder, old);
        for (const auto &[name, bytes] : files)
            EXPECT_EQ(Read(ConcatFileName(old, name)), bytes) << name.toStdString();
        // The config folder does not exist even in the second case, where the settings had already
        // moved; they were returned and the folder is gone.
        EXPECT_FALSE(QFileInfo::exists(to.ConfigFolder));
        // Running from the old folder, it is made private all the same.
        EXPECT_EQ(Mode(old), mode_t(0700));
        EXPECT_EQ(Mode(ConcatFileName(old, QString::fromLatin1(kSettingsFileName))), mode_t(0600));
        // The folder is made writable again so the temporary directory can be removed when the
        // iteration ends.
        QFile::setPermissions(to.StateFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(UserPlacesTest, XdgPlacesInUseAreNeverWrittenOver)
{
    ASSERT_TRUE(QDir().mkpath(xdg.StateFolder));
    // A state folder already holding a file counts as in use; the file's 0666 mode lets the test
    // see it tightened.
    Write(xdg.StateFile(QStringLiteral("StatusLogData.dat")), "newer\r\n", 0666);
    TPlacesMove move;
    const TUserPlaces places = PrepareUserPlaces(old, xdg, move);
    EXPECT_EQ(move.Outcome, TPlacesMove::pmNone);
    EXPECT_EQ(places.StateFolder, xdg.StateFolder);
    EXPECT_EQ(Read(xdg.StateFile(QStringLiteral("StatusLogData.dat"))), QByteArray("newer\r\n"));
    EXPECT_EQ(Mode(xdg.StateFile(QStringLiteral("StatusLogData.dat"))), mode_t(0600)); // tightened
    // The old folder's copy stays as it was.
    EXPECT_EQ(Read(ConcatFileName(old, QStringLiteral("StatusLogData.dat"))), files.at("StatusLogData.dat"));
}

// Whatever the umask: new folders 0700, written files 0600 (also when they replace a looser file), copies
// kept aside 0600, looser modes tightened; a symbolic link is not followed.
TEST(PrivateModes, HoldWhateverTheUmask)
{
    // No mask, the usual group-and-other write mask, then all group and other bits masked.
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/a/b");
        // Both new levels are made 0700 whatever the umask.
        EXPECT_FALSE(ForceDirectories(folder));
        EXPECT_EQ(Mode(root.path() + QStringLiteral("/a")), mode_t(0700));
        EXPECT_EQ(Mode(folder), mode_t(0700));

        const QString file = folder + QStringLiteral("/f.dat");
        ASSERT_TRUE(WriteFileAtomically(file, "x"));
        EXPECT_EQ(Mode(file), mode_t(0600));
        ::chmod(QFile::encodeName(file).constData(), 0666);
        // Replacing a file loosened to 0666 brings it back to 0600.
        ASSERT_TRUE(WriteFileAtomically(file, "y"));
        EXPECT_EQ(Mode(file), mode_t(0600));

        ::chmod(QFile::encodeName(file).constData(), 0644);
        // The file is 0644 here, yet the file reported by KeptAs after MakeWritable must be 0600.
        TUnreadableFile unreadable(file, QStringLiteral("test"));
        ASSERT_TRUE(unreadable.MakeWritable());
        EXPECT_EQ(Mode(unreadable.KeptAs()), mode_t(0600));

        const QString loose = root.path() + QStringLiteral("/loose");
        Write(loose, "z", 0604);
        Write(folder + QStringLiteral("/g.dat"), "g", 0664);
        // The link points at a looser file outside the folder; TightenFolder must not change the
        // target through it.
        ASSERT_TRUE(QFile::link(loose, folder + QStringLiteral("/link")));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        // TightenFolder returns true here, with the folder at 0700 and the program's own file at
        // 0600.
        EXPECT_TRUE(TightenFolder(folder));
        EXPECT_EQ(Mode(folder), mode_t(0700));
        EXPECT_EQ(Mode(folder + QStringLiteral("/g.dat")), mode_t(0600));
        EXPECT_EQ(Mode(loose), mode_t(0604)); // not the program's file
    }
}

TEST(Paths, XdgPlaces)
{
    QTemporaryDir home;
    // HOME points at a temporary folder so the fallback paths are predictable.
    const ScopedEnvironment homeVariable("HOME", home.path().toLocal8Bit());
    {
        const ScopedEnvironment config("XDG_CONFIG_HOME", QByteArray("/cfg"));
        const ScopedEnvironment state("XDG_STATE_HOME", QByteArray("/st"));
        EXPECT_EQ(XdgConfigFolder(), QStringLiteral("/cfg/ZentrioNotifier"));
        EXPECT_EQ(XdgStateFolder(), QStringLiteral("/st/ZentrioNotifier"));
    }
    const ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    // With XDG_CONFIG_HOME unset and XDG_STATE_HOME relative, both fall back to the standard
    // folders under HOME.
    const ScopedEnvironment state("XDG_STATE_HOME", QByteArray("relative/is/ignored"));
    EXPECT_EQ(XdgConfigFolder(), home.path() + QStringLiteral("/.config/ZentrioNotifier"));
    EXPECT_EQ(XdgStateFolder(), home.path() + QStringLiteral("/.local/state/ZentrioNotifier"));
}

} // namespace
