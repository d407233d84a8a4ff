/*
 * Packs and unpacks archives built on a tar container that holds bzip2-compressed copies of files
 * plus two plain text entries, appid and version. Compress compresses each listed file into a
 * temporary folder and adds it as an underscore-prefixed, backslash-separated name ending in .bz2.
 * Decompress copies each such entry out to a temporary .bz2 file and decompresses that into the
 * destination. Every path derived from a name passes SafeRelativePath first, and the archive
 * methods open or create the tar file, work on tar.TarMap and then call CloseTarFile.
 */
#include "Bz2Kta.h"

#include "UCodePage.h"
#include "bzip2class.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <new>

namespace {

// kDirNumbers is the count of numbered temporary folder names tried, 0 to 99999; kVersionTextLimit
// caps the bytes read for appid and version.
constexpr int kFileChunk = 100000;
constexpr int kDirNumbers = 100000;
constexpr qint64 kVersionTextLimit = 1000;
constexpr int kArchiveBlockSize100k = 1;

// Read and write failures share bzfStreamError; any outcome not listed becomes bzfOtherError.
int FileCodeOf(TBZip2Outcome outcome)
{
    switch (outcome) {
    case TBZip2Outcome::Ok:
        return bzfOK;
    case TBZip2Outcome::OutOfMemory:
        return bzfOutOfMemory;
    case TBZip2Outcome::LibraryError:
        return bzfLibraryError;
    case TBZip2Outcome::FinishError:
        return bzfFlushFailed;
    case TBZip2Outcome::ReadError:
    case TBZip2Outcome::WriteError:
        return bzfStreamError;
    }
    return bzfOtherError;
}

// Opens source and creates dest, runs the transfer, and reports in the file routines' codes.
template <typename Transfer> int TransferFile(const QString &source, const QString &dest, Transfer transfer)
{
    try {
        // Checked before opening, so a missing source gets its own code rather than bzfCannotOpen.
        if (!QFileInfo::exists(source))
            return bzfSourceMissing;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return bzfCannotOpen;
        QFile out(dest);
        // Truncate keeps an older, longer file at dest from leaving its tail behind.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return bzfCannotCreate;
        int code = FileCodeOf(transfer(in, out));
        // A failed flush turns success into bzfStreamError, while a transfer failure keeps its own
        // code.
        if (code == bzfOK && !out.flush())
            code = bzfStreamError;
        out.close();
        return code;
    } catch (const std::bad_alloc &) {
        return bzfOutOfMemory;
    } catch (...) {
        return bzfOtherError;
    }
}

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

QString WithBackslashes(QString name)
{
    return name.replace(u'/', u'\\');
}

// The name a packed file gets: relative to the root folder when below it, else its bare name.
QString PackedName(const QString &file, const QString &upperRoot)
{
    // Example with root "C:\App": "c:\app\bin\x.dll" matches the upper-cased root and gives
    // "bin\x.dll" once the leading separator is dropped; "D:\y\z.txt" gives "z.txt".
    if (!upperRoot.isEmpty() && file.toUpper().startsWith(upperRoot)) {
        QString name = file.mid(upperRoot.size());
        if (!name.isEmpty() && IsSeparator(name[0]))
            name.remove(0, 1);
        return name;
    }
    qsizetype last = file.size() - 1;
    while (last >= 0 && !IsSeparator(file[last]))
        --last;
    return file.mid(last + 1);
}

bool MakeParentFolder(const QString &path)
{
    // mkpath also succeeds when the folder exists already.
    return QDir().mkpath(QFileInfo(path).path());
}

} // namespace

int compressfile(const QString &source, const QString &dest)
{
    return TransferFile(source, dest, [](QFile &in, QFile &out) {
        return BZip2CompressStream(in, out, kArchiveBlockSize100k, kFileChunk);
    });
}

int decompressfile(const QString &source, const QString &dest)
{
    const int code = TransferFile(
        source, dest, [](QFile &in, QFile &out) { return BZip2DecompressStream(in, out, kFileChunk); });
    // An incomplete file must not pass for the real one.
    if (code != bzfOK && code != bzfSourceMissing && code != bzfCannotOpen && code != bzfCannotCreate)
        QFile::remove(dest);
    return code;
}

QString GenUDirName(const QString &base, const QString &prefix, int firstNumber)
{
    // A nonnegative firstNumber starts there modulo 100000, otherwise at a random number; the loop
    // tries each number once, wrapping, so 99999 is followed by 0, giving names such as
    // "DBS0.TMP".
    int number =
        firstNumber >= 0 ? firstNumber % kDirNumbers : int(QRandomGenerator::global()->bounded(kDirNumbers));
    for (int tries = 0; tries < kDirNumbers; ++tries, number = (number + 1) % kDirNumbers) {
        const QString path = QDir(base).filePath(prefix + QString::number(number) + ".TMP");
        const std::filesystem::path fsPath(path.toStdString());
        std::error_code error;
        // create_directory returns false without an error code for a name that exists;
        // symlink_status makes a dangling link count as taken too.
        if (std::filesystem::create_directory(fsPath, error))
            return path;
        // Anything but a name already taken means no folder can be made here at all.
        if (!std::filesystem::exists(std::filesystem::symlink_status(fsPath, error)))
            return QString();
    }
    return QString();
}

bool DeleteDirectory(const QString &dir)
{
    return QDir(dir).removeRecursively();
}

void DeleteDirContent(const QString &dir)
{
    // Only files directly in dir are removed; subfolders and their contents stay.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        QFile::remove(it.next());
}

QString RelativeEntryName(const QString &entryName)
{
    // Example "_bin\x.dll.bz2" becomes "bin\x.dll.bz2", then "bin\x.dll"; the scan stops at a
    // separator, so a dot in a folder name is never used.
    QString name = entryName.startsWith(u'_') ? entryName.mid(1) : entryName;
    for (qsizetype i = name.size() - 1; i >= 0 && !IsSeparator(name[i]); --i) {
        if (name[i] == u'.')
            return name.left(i);
    }
    return name;
}

bool SafeRelativePath(const QString &relativeName, QString &path)
{
    QStringList parts;
    QString part;
    // The appended separator makes the last part go through the same check. An empty part rejects
    // leading, trailing or doubled separators and an empty name, and a colon rejects drive forms.
    // Example "bin\x.dll" gives "bin/x.dll" while "..\x" returns false and leaves path unchanged.
    for (const QChar c : relativeName + u'/') {
        if (!IsSeparator(c)) {
            part += c;
            continue;
        }
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u':'))
            return false;
        parts.append(part);
        part.clear();
    }
    path = parts.join(u'/');
    return true;
}

QString TBz2Kta::CreateTmpDirs()
{
    return GenUDirName(QDir::tempPath(), "DBS");
}

void TBz2Kta::FreeTmpDirs(const QString &dirname)
{
    if (!dirname.isEmpty())
        DeleteDirectory(dirname);
}

void TBz2Kta::Decompress(const QString &filename, const QString &destdir)
{
    (void)Decompress(filename, destdir, true);
}

bool TBz2Kta::Decompress(const QString &filename, const QString &destdir, bool withdirectories)
{
    // Without a temporary folder the archive is not even opened.
    const QString tmpdir = CreateTmpDirs();
    if (tmpdir.isEmpty())
        return false;
    bool ok = tar.OpenTarFile(filename);
    // Unpacking stops at the first entry that fails; earlier entries stay in destdir.
    for (int i = 0; ok && i < int(tar.TarMap.size()); ++i)
        ok = ExtractEntry(tmpdir, i, withdirectories, destdir);
    tar.CloseTarFile();
    FreeTmpDirs(tmpdir);
    return ok;
}

bool TBz2Kta::Decompress(const QString &filename, const QString &aliasname, const QString &destdir,
                         bool withdirectories)
{
    const QString tmpdir = CreateTmpDirs();
    if (tmpdir.isEmpty())
        return false;
    bool ok = tar.OpenTarFile(filename);
    const int index = ok ? FindPacked(aliasname) : -1;
    ok = index >= 0 && ExtractEntry(tmpdir, index, withdirectories, destdir);
    tar.CloseTarFile();
    FreeTmpDirs(tmpdir);
    return ok;
}

// One entry: its stored bytes to a temporary .bz2 file, that decompressed to the destination.
bool TBz2Kta::ExtractEntry(const QString &tmpdir, int index, bool withdirectories, const QString &destdir)
{
    const QString &name = tar.TarMap[size_t(index)].Name;
    // Entries without the underscore, such as appid and version, are skipped as successes.
    if (!name.startsWith(u'_'))
        return true;
    QString path;
    if (!SafeRelativePath(RelativeEntryName(name), path))
        return false;
    // Without folders only the file name is kept, so "bin/x.dll" lands directly in destdir.
    if (!withdirectories)
        path = path.section(u'/', -1);
    const QString packed = tmpdir + u'/' + path + QStringLiteral(".bz2");
    const QString target = destdir + u'/' + path;
    if (withdirectories && !(MakeParentFolder(packed) && MakeParentFolder(target)))
        return false;
    // GetFileAt returning 0 counts as success here.
    const bool ok = tar.GetFileAt(index, packed) == 0 && decompressfile(packed, target) == bzfOK;
    QFile::remove(packed); // keeps the temporary folder small while a large archive unpacks
    return ok;
}

int TBz2Kta::FindPacked(const QString &aliasname) const
{
    // Example aliasname "bin/x.dll" gives "_bin\x.dll.bz2", compared case-insensitively with each
    // name after its slashes are turned into backslashes.
    const QString key = u'_' + WithBackslashes(aliasname) + QStringLiteral(".bz2");
    for (size_t i = 0; i < tar.TarMap.size(); ++i) {
        if (WithBackslashes(tar.TarMap[i].Name).compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool TBz2Kta::GetVersion(const QString &filename, QString &appid, QString &version)
{
    appid.clear();
    version.clear();
    if (!tar.OpenTarFile(filename))
        return false;
    const auto readText = [this](const char *entry, QString &text) {
        QByteArray bytes;
        // A negative result fails this entry; at most kVersionTextLimit bytes are read.
        if (tar.GetBuffer(entry, bytes, kVersionTextLimit) < 0)
            return false;
        // Text ends at the first zero byte, the terminator Compress writes after each text.
        if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
            bytes.truncate(zero);
        text = FromAnsi(bytes);
        return true;
    };
    const bool hasAppId = readText("appid", appid);
    // Both entries are read even when appid fails, so version may be filled while the result is
    // false.
    const bool hasVersion = readText("version", version);
    tar.CloseTarFile();
    return hasAppId && hasVersion;
}

bool TBz2Kta::CheckFileExists(const QString &filename, const QStringList &files)
{
    bool ok = tar.OpenTarFile(filename);
    // Once a name is missing, ok is false and the rest are not searched; an empty list only needs
    // the archive to open.
    for (const QString &file : files)
        ok = ok && FindPacked(file) >= 0;
    tar.CloseTarFile();
    return ok;
}

void TBz2Kta::GetFileList(const QString &filename, QStringList &list)
{
    list.clear();
    if (tar.OpenTarFile(filename)) {
        for (const TTarMapItem &item : tar.TarMap) {
            if (item.Name.startsWith(u'_'))
                list.append(RelativeEntryName(item.Name));
        }
    }
    tar.CloseTarFile();
}

bool TBz2Kta::Compress(const QString &appid, const QString &version, const QString &filename,
                       const QStringList &list)
{
    // With no root, every file is stored under its bare name.
    return Compress(appid, version, filename, QString(), list);
}

bool TBz2Kta::Compress(const QString &appid, const QString &version, const QString &filename,
                       const QString &rootdir, const QStringList &list)
{
    const QString tmpdir = CreateTmpDirs();
    if (tmpdir.isEmpty())
        return false;
    const QString upperRoot = rootdir.toUpper();
    bool ok = tar.CreateTarFile(filename);
    for (int i = 0; ok && i < list.size(); ++i) {
        if (list[i].isEmpty())
            continue;
        const QString name = PackedName(list[i], upperRoot);
        QString path;
        if (!SafeRelativePath(name, path)) {
            ok = false;
            break;
        }
        const QString packed = tmpdir + u'/' + path + QStringLiteral(".bz2");
        // Each file is compressed into the temporary folder, added, and then its temporary copy is
        // removed whatever the outcome.
        ok = MakeParentFolder(packed) && compressfile(list[i], packed) == bzfOK &&
             tar.AddFile(packed, u'_' + WithBackslashes(path) + QStringLiteral(".bz2"));
        QFile::remove(packed);
    }
    // The two texts are added after the files, only when every file went in, each with a trailing
    // zero byte.
    ok = ok && tar.AddBuffer(ToAnsi(appid) + '\0', "appid") &&
         tar.AddBuffer(ToAnsi(version) + '\0', "version");
    tar.CloseTarFile();
    FreeTmpDirs(tmpdir);
    return ok;
}
