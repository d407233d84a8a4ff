#pragma once
// A file of the user's that exists but could not be read whole (no permission, a folder in its place, bytes
// or a line that do not parse). Its bytes are never written over: before the program first writes that
// file, the original is moved aside beside it; where even that fails, the file is not written this run.

#include <QString>

class TUnreadableFile {
public:
    TUnreadableFile(const QString &Path, const QString &Reason);

    const QString &Path() const { return fPath; }
    const QString &Reason() const { return fReason; }
    // Where the original bytes went; empty until they were moved.
    const QString &KeptAs() const { return fKeptAs; }

    // Call before every write of the file: true when it may be written now. The first call moves the
    // original aside; false, then and later, when it could not be moved.
    bool MakeWritable();

private:
    enum TState { fsUntouched, fsMovedAside, fsStuck };
    QString fPath;
    QString fReason;
    QString fKeptAs;
    TState fState = fsUntouched;
};

// The free name beside Path for its kept original: Path + ".unreadable-" + the local time as yyyyMMdd-HHmm,
// with "-2", "-3" ... added when that name is taken.
QString UnreadableFileKeepPath(const QString &Path);
