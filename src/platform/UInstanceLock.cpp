#include "UInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::TInstanceLock(const QString &Path) : fPath(Path) {}

// The file is never removed: removing it would let a later start lock a new file while another process still
// holds the old one.
TInstanceLock::~TInstanceLock()
{
    if (fFd >= 0)
        ::close(fFd);
}

TInstanceLockResult TInstanceLock::TryLock()
{
    if (fFd >= 0)
        return TInstanceLockResult::Acquired;
    // Close-on-exec: a program this one starts (the upgrader) must not keep the lock after this one ends.
    const int fd = ::open(QFile::encodeName(fPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return TInstanceLockResult::Unavailable;
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? TInstanceLockResult::HeldByAnother : TInstanceLockResult::Unavailable;
    }
    fFd = fd;
    return TInstanceLockResult::Acquired;
}
