#pragma once
// One instance per user session: an exclusive flock() on a file, held for as long as this object lives. The
// kernel drops the lock when the process ends, however it ends (kill -9 included), so no crash can leave
// anything behind that keeps the next start out; the file itself stays and means nothing on its own.

#include <QString>

enum class TInstanceLockResult {
    Acquired,      // this object holds the lock
    HeldByAnother, // another process (or another open of the file) holds it
    Unavailable,   // the file could not be opened or locked at all (no folder, no permission)
};

class TInstanceLock {
public:
    explicit TInstanceLock(const QString &Path);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;

    // Takes the lock without waiting. Once acquired, later calls answer Acquired again.
    TInstanceLockResult TryLock();

private:
    QString fPath;
    int fFd = -1;
};
