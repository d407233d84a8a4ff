#pragma once
// Packing a list of files into an upgrade archive (each file bzip2-compressed, entry "_" + relative name +
// ".bz2", plus "appid" and "version" entries) and unpacking it into a folder, sub-folders included.

#include "KorvinTar.h"

#include <QString>
#include <QStringList>

// Result codes of compressfile and decompressfile.
inline constexpr int bzfOK = 0;
inline constexpr int bzfSourceMissing = 246;
inline constexpr int bzfOutOfMemory = 255;
inline constexpr int bzfLibraryError = 254; // also a damaged or truncated stream
inline constexpr int bzfCannotCreate = 252;
inline constexpr int bzfCannotOpen = 251;
inline constexpr int bzfStreamError = 250;
inline constexpr int bzfFlushFailed = 248; // compression only: finishing the stream failed
inline constexpr int bzfOtherError = 247;

// bzip2 (block size 100 000 bytes) of one file into another, 100000 bytes at a time. Never throws.
int compressfile(const QString &source, const QString &dest);
// The reverse; a destination left incomplete by a failure is removed.
int decompressfile(const QString &source, const QString &dest);

// Creates base/<prefix><n>.TMP, n below 100000, starting from firstNumber (a random one when negative) and
// counting up past folders that exist. Empty when no folder can be created; tries each number at most once.
QString GenUDirName(const QString &base, const QString &prefix, int firstNumber = -1);
// Deletes the folder with everything in it; symbolic links are removed, never followed.
bool DeleteDirectory(const QString &dir);
// Deletes the files directly inside the folder; sub-folders stay.
void DeleteDirContent(const QString &dir);

// The relative name of a packed entry: without its leading "_" and its last extension.
QString RelativeEntryName(const QString &entryName);
// Turns a relative name from an archive into a path below a folder, either slash separating folders.
// False for a name that could reach outside that folder: empty, absolute, with a drive or stream colon,
// an empty, "." or ".." part.
bool SafeRelativePath(const QString &relativeName, QString &path);

class TBz2Kta {
public:
    // A new empty folder under the system's temporary folder; empty when none could be made.
    QString CreateTmpDirs();
    void FreeTmpDirs(const QString &dirname);

    // Unpacks the whole archive into destdir, folders included.
    void Decompress(const QString &filename, const QString &destdir);
    // True when every packed entry was unpacked; stops at the first entry that fails.
    bool Decompress(const QString &filename, const QString &destdir, bool withdirectories);
    // Unpacks the one packed file of that relative name (case and slash direction ignored).
    bool Decompress(const QString &filename, const QString &aliasname, const QString &destdir,
                    bool withdirectories);

    // The "appid" and "version" texts (up to 1000 bytes, up to their zero); false when either is missing.
    bool GetVersion(const QString &filename, QString &appid, QString &version);
    bool CheckFileExists(const QString &filename, const QStringList &files);
    // The relative names of all packed entries, in archive order.
    void GetFileList(const QString &filename, QStringList &list);

    // Packs the files of list. A file below rootdir keeps its path relative to it, any other only its name.
    // Entry names use backslashes between folders. False when a file could not be packed; packing stops
    // there.
    bool Compress(const QString &appid, const QString &version, const QString &filename,
                  const QStringList &list);
    bool Compress(const QString &appid, const QString &version, const QString &filename,
                  const QString &rootdir, const QStringList &list);

    TKorvinTar tar;

private:
    bool ExtractEntry(const QString &tmpdir, int index, bool withdirectories, const QString &destdir);
    int FindPacked(const QString &aliasname) const;
};
