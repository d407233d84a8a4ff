// Upgrade archive: exact layout, packing and unpacking, hostile archives, and the file routines' codes.

#include "Bz2Kta.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Each integer field of the archive is four little-endian bytes, so U32(8) gives 08 00 00 00.
QByteArray U32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// One entry record and its data, laid out as the format describes: magic, record size, ten reserved
// zero bytes, data size (low, high), attributes, time stamp, name, zero, then the data.
QByteArray Entry(const QByteArray &name, const QByteArray &data, quint32 sizeLow = 0xFFFFFFFF,
                 quint32 sizeHigh = 0)
{
    // The record size counts 34 fixed bytes (4 magic, 4 size, 10 reserved, 4 + 4 data size, 4
    // attributes, 4 stamp) plus the name and its zero, e.g. "appid" gives 34 + 5 + 1 = 40;
    // 0xFFFFFFFF as sizeLow means use the real data size, so cases can state a false one.
    return "@KTA" + U32(34 + name.size() + 1) + QByteArray(10, '\0') +
           U32(sizeLow == 0xFFFFFFFF ? data.size() : sizeLow) + U32(sizeHigh) + U32(0x20) + U32(0x58256882) +
           name + '\0' + data;
}

// The header is the magic and the value 8; each case body below is appended to it.
const QByteArray kHeader = QByteArray("@KTA") + U32(8);

// Stdin is closed after writing so the program sees the end of its input; failures are recorded
// but do not stop the test, and whatever was printed is still returned.
QByteArray RunProcess(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(arguments.first(), arguments.mid(1));
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QByteArray SystemBzip2(const QByteArray &data)
{
    // -1 picks the smallest block size and -c writes the stream to stdout.
    return RunProcess({"bzip2", "-1", "-c"}, data);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first so nested paths can be written; true only when every byte was
    // written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below dir, as paths relative to it, sorted.
QStringList FilesBelow(const QString &dir)
{
    QStringList files;
    // Hidden and System widen the filter so dotfiles are listed too, and Subdirectories walks the
    // whole tree.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator generator(11);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A sandbox whose temporary folder is its own, so that leftovers and escapes are visible.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fSandbox.isValid());
        // TMPDIR is saved, then pointed at the sandbox's tmp folder, so the temporary folders the
        // archive code makes land there and tests can require it to be empty afterwards.
        fOldTmp = qgetenv("TMPDIR");
        QDir().mkpath(Tmp());
        qputenv("TMPDIR", Tmp().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", fOldTmp); }

    QString Path(const QString &name) const { return fSandbox.filePath(name); }
    QString Tmp() const { return fSandbox.filePath("tmp"); }

    QTemporaryDir fSandbox;
    QByteArray fOldTmp;
};

} // namespace

TEST_F(ArchiveTest, LayoutOfPackedArchive)
{
    ASSERT_TRUE(WriteFile(Path("root/sub/e.txt"), ""));
    TBz2Kta kta;
    // The root is passed upper-cased and is still stripped from the file's path, since the stored
    // name is relative to it.
    ASSERT_TRUE(kta.Compress("ZN", "2.3.1", Path("a.ktf"), Path("ROOT").toUpper(), {Path("root/sub/e.txt")}));
    QByteArray bytes = ReadBytes(Path("a.ktf"));
    // 162 bytes: an 8-byte header, then a 49-byte record plus 14 data bytes ending at 71, then
    // appid 40 + 3 ending at 114, then version 42 + 6.
    ASSERT_EQ(bytes.size(), 162);
    // Offset 38 is 8 header bytes plus 4 magic, 4 size, 10 reserved, 8 data size and 4 attributes.
    bytes.replace(38, 4, "TIME"); // the time stamp is the temporary file's, not fixed
    const QByteArray expected = QByteArray::fromHex("40 4B 54 41 08 00 00 00"
                                                    // _sub\e.txt.bz2: record of 49 bytes at 8
                                                    "40 4B 54 41 31 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                                    "0E 00 00 00 00 00 00 00 20 00 00 00 54 49 4D 45"
                                                    "5F 73 75 62 5C 65 2E 74 78 74 2E 62 7A 32 00"
                                                    "42 5A 68 31 17 72 45 38 50 90 00 00 00 00"
                                                    // appid at 71
                                                    "40 4B 54 41 28 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                                    "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                                    "61 70 70 69 64 00 5A 4E 00"
                                                    // version at 114
                                                    "40 4B 54 41 2A 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                                    "06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                                    "76 65 72 73 69 6F 6E 00 32 2E 33 2E 31 00");
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(FilesBelow(Tmp()), QStringList());
}

TEST_F(ArchiveTest, RoundTripWithSubFolders)
{
    const QByteArray text = QByteArray("a line of text that repeats\n").repeated(20000);
    const QByteArray random = RandomBytes(300000);
    ASSERT_TRUE(WriteFile(Path("root/a.txt"), text));
    ASSERT_TRUE(WriteFile(Path("root/sub/deep/b.bin"), random));
    ASSERT_TRUE(WriteFile(Path("root/empty.dat"), ""));
    ASSERT_TRUE(WriteFile(Path("elsewhere/c.txt"), "c"));
    TBz2Kta kta;
    // The list holds an empty path and a file outside the root; the empty one is skipped and the
    // outside one is stored under its bare name.
    ASSERT_TRUE(kta.Compress("ZN", "2.3.1", Path("a.ktf"), Path("root"),
                             {Path("root/a.txt"), "", Path("root/sub/deep/b.bin"), Path("root/empty.dat"),
                              Path("elsewhere/c.txt")}));

    // The "stale" entry shows that GetFileList replaces the list rather than appending to it.
    QStringList list{"stale"};
    kta.GetFileList(Path("a.ktf"), list);
    // Names come back in packing order, with backslashes between folders.
    EXPECT_EQ(list, QStringList({"a.txt", "sub\\deep\\b.bin", "empty.dat", "c.txt"}));
    QString appid, version;
    EXPECT_TRUE(kta.GetVersion(Path("a.ktf"), appid, version));
    EXPECT_EQ(appid, "ZN");
    EXPECT_EQ(version, "2.3.1");
    // Lookup ignores case and takes either slash; every name must match, so a bare "b.bin" without
    // its folders fails the next call.
    EXPECT_TRUE(kta.CheckFileExists(Path("a.ktf"), {"A.TXT", "sub/deep/B.bin", "sub\\deep\\b.bin"}));
    EXPECT_FALSE(kta.CheckFileExists(Path("a.ktf"), {"a.txt", "b.bin"}));
    EXPECT_FALSE(kta.CheckFileExists(Path("missing.ktf"), {}));

    // Each packed entry is a standard bzip2 stream.
    TKorvinTar tar;
    ASSERT_TRUE(tar.OpenTarFile(Path("a.ktf")));
    QByteArray packed;
    // Entry lookup ignores case here too; TarMap[1] is b.bin's entry because entries keep packing
    // order, with a.txt first.
    ASSERT_EQ(tar.GetBuffer("_SUB\\DEEP\\B.BIN.BZ2", packed, 1 << 30), tar.TarMap[1].Info.Size());
    // Unpacking one entry with the system bzip2 shows it is a plain bzip2 stream.
    EXPECT_EQ(RunProcess({"bzip2", "-d", "-c"}, packed), random);
    tar.CloseTarFile();

    // By default folders are rebuilt under the target, with forward slashes.
    kta.Decompress(Path("a.ktf"), Path("out"));
    EXPECT_EQ(FilesBelow(Path("out")), QStringList({"a.txt", "c.txt", "empty.dat", "sub/deep/b.bin"}));
    EXPECT_EQ(ReadBytes(Path("out/a.txt")), text);
    EXPECT_EQ(ReadBytes(Path("out/sub/deep/b.bin")), random);
    EXPECT_EQ(ReadBytes(Path("out/empty.dat")), "");

    ASSERT_TRUE(QDir().mkpath(Path("flat")));
    // Passing false drops the folders and puts every file straight into the target, which is made
    // beforehand here.
    EXPECT_TRUE(kta.Decompress(Path("a.ktf"), Path("flat"), false));
    EXPECT_EQ(FilesBelow(Path("flat")), QStringList({"a.txt", "b.bin", "c.txt", "empty.dat"}));

    // The single-file form matches a slash path to the stored backslash name and keeps its
    // folders; a bare name finds nothing and makes no target folder.
    EXPECT_TRUE(kta.Decompress(Path("a.ktf"), "sub/deep/b.bin", Path("one"), true));
    EXPECT_EQ(FilesBelow(Path("one")), QStringList({"sub/deep/b.bin"}));
    EXPECT_FALSE(kta.Decompress(Path("a.ktf"), "b.bin", Path("none"), true));
    EXPECT_FALSE(QFileInfo::exists(Path("none")));
    EXPECT_EQ(FilesBelow(Tmp()), QStringList());
}

TEST_F(ArchiveTest, MissingFileStopsPacking)
{
    TBz2Kta kta;
    // One missing input makes Compress fail, leaving no readable archive and nothing in the
    // temporary folder.
    EXPECT_FALSE(kta.Compress("ZN", "1", Path("a.ktf"), {Path("no-such-file")}));
    QString appid, version;
    EXPECT_FALSE(kta.GetVersion(Path("a.ktf"), appid, version));
    EXPECT_EQ(FilesBelow(Tmp()), QStringList());
}

TEST_F(ArchiveTest, OpenStatesAndVersionEntries)
{
    // A null QByteArray means no file is written; an empty literal would still write an empty
    // file.
    const struct {
        const char *name;
        QByteArray bytes; // null: no file
        TStateType state;
        int entries;
        bool unpacks;
        bool hasVersion;
    } cases[] = {
        {"no file", QByteArray(), stNoFile, 0, false, false},
        {"7 bytes", QByteArray("@KTA\x08\0\0", 7), stBadSize, 0, true, false},
        {"other magic", "@KTB" + U32(8) + Entry("appid", QByteArray("x\0", 2)), stBadMAGIC, 0, true, false},
        {"only the header", kHeader, stEmpty, 0, true, false},
        {"appid only", kHeader + Entry("appid", QByteArray("ZN\0junk", 7)), stNormal, 1, true, false},
        {"both, in any case", kHeader + Entry("VERSION", QByteArray("2.0\0", 4)) + Entry("AppId", "ZN"),
         stNormal, 2, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path("case.ktf");
        // The previous row's file is removed so each row starts from its own bytes alone.
        QFile::remove(file);
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(WriteFile(file, c.bytes));
        }
        TKorvinTar tar;
        // OpenTarFile fails only when the file is missing; for damaged files it succeeds and State
        // tells what it found.
        EXPECT_EQ(tar.OpenTarFile(file), c.state != stNoFile);
        EXPECT_EQ(tar.State, c.state);
        EXPECT_EQ(int(tar.TarMap.size()), c.entries);
        tar.CloseTarFile();

        TBz2Kta kta;
        // Decompress succeeds on every file that exists, yet none of these holds a packed file
        // entry, so nothing is written.
        EXPECT_EQ(kta.Decompress(file, Path("out"), true), c.unpacks);
        EXPECT_EQ(FilesBelow(Path("out")), QStringList());
        // Both outputs start as "stale": in the appid-only row GetVersion fails but has still set
        // appid to "ZN", cut at its zero byte.
        QString appid = "stale", version = "stale";
        EXPECT_EQ(kta.GetVersion(file, appid, version), c.hasVersion);
        if (c.hasVersion) {
            EXPECT_EQ(appid, "ZN");
            EXPECT_EQ(version, "2.0");
        }
        if (c.entries == 1) {
            EXPECT_EQ(appid, "ZN");
        }
    }
}

TEST_F(ArchiveTest, HostileArchivesStayInsideTheTarget)
{
    // One bzip2 stream of "hello" serves every entry below.
    const QByteArray hello = SystemBzip2("hello");
    // An underscore and then the absolute path of a file beside the sandboxes.
    const QByteArray absolute = "_" + Path("evil.txt.bz2").toLocal8Bit();
    // An unsafe name or bad data fails the call but keeps what was written before it; a malformed
    // record ends the scan and still succeeds; entries without a leading underscore are skipped.
    const struct {
        const char *name;
        QByteArray body; // everything after the header
        bool result;
        QStringList files; // below the target afterwards
    } cases[] = {
        {"backslashes make folders", Entry("_sub\\ok.txt.bz2", hello), true, {"sub/ok.txt"}},
        {"dot dot with slash", Entry("_../evil.txt.bz2", hello), false, {}},
        {"dot dot with backslash", Entry("_sub\\..\\..\\evil.txt.bz2", hello), false, {}},
        {"absolute path", Entry(absolute, hello), false, {}},
        {"drive letter", Entry("_C:\\evil.txt.bz2", hello), false, {}},
        {"drive-relative", Entry("_C:evil.txt.bz2", hello), false, {}},
        {"empty part", Entry("_sub\\\\evil.txt.bz2", hello), false, {}},
        {"dot part", Entry("_.\\evil.txt.bz2", hello), false, {}},
        {"empty name", Entry("_.bz2", hello), false, {}},
        {"earlier entries stay",
         Entry("_a.txt.bz2", hello) + Entry("_../evil.txt.bz2", hello),
         false,
         {"a.txt"}},
        {"data runs past the end", Entry("_t.txt.bz2", hello.left(10), 100), false, {}},
        {"data size high half", Entry("_t.txt.bz2", hello, hello.size(), 1), false, {}},
        {"truncated bzip2 data", Entry("_t.txt.bz2", hello.left(hello.size() - 6)), false, {}},
        {"not bzip2 data", Entry("_t.txt.bz2", "plain text"), false, {}},
        {"bad record in the middle ends the scan",
         Entry("_a.txt.bz2", hello) + QByteArray(40, 'x') + Entry("_b.txt.bz2", hello),
         true,
         {"a.txt"}},
        {"record size below 34 ends the scan", "@KTA" + U32(20) + QByteArray(60, '\0'), true, {}},
        {"record size past the end ends the scan", "@KTA" + U32(5000) + QByteArray(60, '\0'), true, {}},
        {"other entries are skipped", Entry("readme", "text") + Entry("_a.txt.bz2", hello), true, {"a.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh sandbox, so no file carries over between rows.
        QTemporaryDir sandbox(Path("case-XXXXXX"));
        ASSERT_TRUE(sandbox.isValid());
        const QString archive = sandbox.filePath("a.ktf");
        ASSERT_TRUE(WriteFile(archive, kHeader + c.body));
        const QString target = sandbox.filePath("target");
        ASSERT_TRUE(QDir().mkpath(target));
        TBz2Kta kta;
        EXPECT_EQ(kta.Decompress(archive, target, true), c.result);
        EXPECT_EQ(FilesBelow(target), c.files);
        for (const QString &file : c.files)
            EXPECT_EQ(ReadBytes(target + '/' + file), "hello");
        // Counting every file in the sandbox catches anything written beside the target, such as
        // sandbox/evil.txt reached through "../".
        EXPECT_EQ(FilesBelow(sandbox.path()).size(), c.files.size() + 1); // plus the archive
        // The absolute-path row points here, outside every sandbox.
        EXPECT_FALSE(QFileInfo::exists(Path("evil.txt")));
        EXPECT_EQ(FilesBelow(Tmp()), QStringList());
    }
}

TEST_F(ArchiveTest, FileRoutineCodes)
{
    ASSERT_TRUE(WriteFile(Path("plain.txt"), "some text"));
    // The file starts like a bzip2 stream but holds nothing else of one.
    ASSERT_TRUE(WriteFile(Path("garbage.bz2"), "BZh1 but nothing else of a stream"));
    const QByteArray packed = SystemBzip2(QByteArray("text ").repeated(1000));
    // Half of a valid stream, so the library fails partway through.
    ASSERT_TRUE(WriteFile(Path("cut.bz2"), packed.left(packed.size() / 2)));
    ASSERT_TRUE(WriteFile(Path("good.bz2"), packed));
    // destExists shows that a failing routine leaves no destination file.
    const struct {
        const char *name;
        int (*routine)(const QString &, const QString &);
        QString source;
        QString dest;
        int code;
        bool destExists;
    } cases[] = {
        {"compress", compressfile, Path("plain.txt"), Path("p.bz2"), bzfOK, true},
        {"compress, no source", compressfile, Path("missing"), Path("m.bz2"), bzfSourceMissing, false},
        {"compress, source is a folder", compressfile, Path("tmp"), Path("f.bz2"), bzfCannotOpen, false},
        {"compress, destination folder missing", compressfile, Path("plain.txt"), Path("no/p.bz2"),
         bzfCannotCreate, false},
        {"decompress", decompressfile, Path("good.bz2"), Path("good.txt"), bzfOK, true},
        {"decompress, no source", decompressfile, Path("missing"), Path("m.txt"), bzfSourceMissing, false},
        {"decompress, not bzip2", decompressfile, Path("garbage.bz2"), Path("g.txt"), bzfLibraryError, false},
        {"decompress, cut short", decompressfile, Path("cut.bz2"), Path("c.txt"), bzfLibraryError, false},
        {"decompress, destination folder missing", decompressfile, Path("good.bz2"), Path("no/g.txt"),
         bzfCannotCreate, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.routine(c.source, c.dest), c.code);
        EXPECT_EQ(QFileInfo::exists(c.dest), c.destExists);
    }
    // compressfile's output is readable by the system bzip2.
    EXPECT_EQ(RunProcess({"bzip2", "-d", "-c"}, ReadBytes(Path("p.bz2"))), "some text");
    EXPECT_EQ(ReadBytes(Path("good.txt")), QByteArray("text ").repeated(1000));
}

TEST_F(ArchiveTest, UniqueFolderNames)
{
    const QString base = Path("base");
    ASSERT_TRUE(QDir().mkpath(base + "/DBS12345.TMP"));
    ASSERT_TRUE(WriteFile(base + "/DBS12346.TMP", "a file in the way"));
    ASSERT_TRUE(QDir().mkpath(base + "/DBS99999.TMP"));
    // Starting at 12345, the search skips an existing folder and a file of the next name, then
    // creates 12347 (checked as a folder below).
    EXPECT_EQ(GenUDirName(base, "DBS", 12345), base + "/DBS12347.TMP");
    // From 99999, which exists, numbering wraps to 0.
    EXPECT_EQ(GenUDirName(base, "DBS", 99999), base + "/DBS0.TMP");
    EXPECT_TRUE(QFileInfo(base + "/DBS12347.TMP").isDir());
    // A base folder that does not exist gives an empty string.
    EXPECT_EQ(GenUDirName(Path("no/such/base"), "DBS", 1), QString());

    TBz2Kta kta;
    // CreateTmpDirs makes a DBS…TMP folder in the redirected temporary folder; FreeTmpDirs removes
    // it.
    const QString tmp = kta.CreateTmpDirs();
    EXPECT_TRUE(tmp.startsWith(Tmp() + "/DBS") && tmp.endsWith(".TMP")) << tmp.toStdString();
    EXPECT_TRUE(QFileInfo(tmp).isDir());
    kta.FreeTmpDirs(tmp);
    EXPECT_FALSE(QFileInfo::exists(tmp));
}

TEST_F(ArchiveTest, DeletingFolders)
{
    ASSERT_TRUE(WriteFile(Path("keep/precious.txt"), "keep"));
    ASSERT_TRUE(WriteFile(Path("d/a.txt"), "a"));
    ASSERT_TRUE(WriteFile(Path("d/.hidden"), "h"));
    ASSERT_TRUE(WriteFile(Path("d/sub/b.txt"), "b"));
    // A read-only file must still be deleted.
    QFile::setPermissions(Path("d/a.txt"), QFile::ReadOwner);
    // A link to the keep folder sits inside d; deleting must not follow it, so precious.txt
    // survives.
    ASSERT_TRUE(QFile::link(Path("keep"), Path("d/sub/link")));

    // Only files directly in d go, hidden and read-only ones included; the subfolder's files stay.
    DeleteDirContent(Path("d"));
    EXPECT_EQ(FilesBelow(Path("d")), QStringList({"sub/b.txt"}));
    // DeleteDirectory removes the whole tree and reports true.
    EXPECT_TRUE(DeleteDirectory(Path("d")));
    EXPECT_FALSE(QFileInfo::exists(Path("d")));
    EXPECT_EQ(ReadBytes(Path("keep/precious.txt")), "keep");
}

TEST(ArchiveNames, RelativeNamesAndSafePaths)
{
    // RelativeEntryName drops the leading underscore and a trailing ".bz2" only when present;
    // SafeRelativePath turns backslashes into slashes and refuses "..", a leading slash, a share
    // path, a drive, a "." part, a trailing separator and an empty name.
    const struct {
        const char *entry;
        const char *relative;
        const char *path; // nullptr: refused
    } cases[] = {
        {"_bin\\x.exe.bz2", "bin\\x.exe", "bin/x.exe"},
        {"_x.exe.bz2", "x.exe", "x.exe"},
        {"_dir.v2\\file", "dir.v2\\file", "dir.v2/file"},
        {"_a/b/c.tar.bz2", "a/b/c.tar", "a/b/c.tar"},
        {"_..\\x.bz2", "..\\x", nullptr},
        {"_/etc/x.bz2", "/etc/x", nullptr},
        {"_\\\\server\\x.bz2", "\\\\server\\x", nullptr},
        {"_C:\\x.bz2", "C:\\x", nullptr},
        {"_a\\.\\x.bz2", "a\\.\\x", nullptr},
        {"_a\\x\\.bz2", "a\\x\\", nullptr},
        {"_.bz2", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(RelativeEntryName(c.entry), c.relative);
        QString path;
        EXPECT_EQ(SafeRelativePath(c.relative, path), c.path != nullptr);
        if (c.path) {
            EXPECT_EQ(path, c.path);
        }
    }
}

TEST(ArchiveNames, DosTimeStamps)
{
    // DOS stamps keep seconds in two-second steps, so odd seconds come back one lower; dates
    // before 1980 are stored as the 1980 row's value, and 0 decodes to an invalid time.
    const struct {
        QDateTime time;
        quint32 dos;
    } cases[] = {
        {QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5)), 0x58256882}, // seconds kept in two-second steps
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 0x00210000},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58)), 0xFF9FBF7D},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DosDateTimeFromQDateTime(c.time), c.dos);
        EXPECT_EQ(DosDateTimeToQDateTime(c.dos), c.time.addSecs(-(c.time.time().second() % 2)));
    }
    EXPECT_EQ(DosDateTimeFromQDateTime(QDateTime(QDate(1970, 6, 1), QTime(12, 0))), 0x00210000u);
    EXPECT_FALSE(DosDateTimeToQDateTime(0).isValid()); // month 0
}
