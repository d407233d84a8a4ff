#include "UInstanceLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    QString LockPath() const { return runtime.path() + QStringLiteral("/velkoNotifier_mutex"); }

    QTemporaryDir runtime;
};

// A child process that takes the lock, says what it got, and then waits to be killed.
pid_t StartHolder(const QString &path, TInstanceLockResult &got)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        TInstanceLock lock(path);
        const char result = char(lock.TryLock());
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &result, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char result = -1;
    const bool told = child > 0 && ::read(ready[0], &result, 1) == 1;
    ::close(ready[0]);
    got = told ? TInstanceLockResult(result) : TInstanceLockResult::Unavailable;
    return child;
}

void Kill(pid_t child)
{
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

// A second start while one runs is kept out; once the running one is killed outright, the next start gets in.
TEST_F(InstanceLockTest, HeldWhileTheHolderLivesAndFreeOnceItIsKilled)
{
    TInstanceLockResult holderGot = TInstanceLockResult::Unavailable;
    const pid_t holder = StartHolder(LockPath(), holderGot);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(holderGot, TInstanceLockResult::Acquired);

    TInstanceLock second(LockPath());
    EXPECT_EQ(second.TryLock(), TInstanceLockResult::HeldByAnother);
    EXPECT_EQ(second.TryLock(), TInstanceLockResult::HeldByAnother);

    Kill(holder);
    EXPECT_EQ(second.TryLock(), TInstanceLockResult::Acquired);
    TInstanceLock third(LockPath());
    EXPECT_EQ(third.TryLock(), TInstanceLockResult::HeldByAnother);
}

// What a start killed at any moment may leave in the runtime folder keeps no later start out.
TEST_F(InstanceLockTest, FilesLeftByADeadProcessDoNotBlock)
{
    const struct {
        const char *Name;
        QByteArray Content;
        bool EmptyRemovalGuard; // the file of the same name with ".rmlock" beside it, empty
    } leftovers[] = {
        {"an empty file", "", false},
        {"a dead process's id", "999999\nzentrio-notifier\nhost\n", false},
        {"an empty removal guard beside it", "999999\nzentrio-notifier\nhost\n", true},
    };
    for (const auto &left : leftovers) {
        SCOPED_TRACE(left.Name);
        QFile file(LockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left.Content);
        file.close();
        if (left.EmptyRemovalGuard) {
            QFile guard(LockPath() + QStringLiteral(".rmlock"));
            ASSERT_TRUE(guard.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        TInstanceLock lock(LockPath());
        EXPECT_EQ(lock.TryLock(), TInstanceLockResult::Acquired);
    }
}

// A program the holder started (the upgrader) must not keep the lock once the holder is gone, or the upgraded
// program it starts would leave at once.
TEST_F(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock)
{
    pid_t started = -1;
    {
        TInstanceLock holder(LockPath());
        ASSERT_EQ(holder.TryLock(), TInstanceLockResult::Acquired);
        char sleepName[] = "sleep";
        char seconds[] = "30";
        char *arguments[] = {sleepName, seconds, nullptr};
        ASSERT_EQ(::posix_spawnp(&started, "sleep", nullptr, nullptr, arguments, environ), 0);
    }
    TInstanceLock next(LockPath());
    EXPECT_EQ(next.TryLock(), TInstanceLockResult::Acquired);
    Kill(started);
}

TEST_F(InstanceLockTest, AFolderThatIsNotThereIsUnavailableNotHeld)
{
    TInstanceLock lock(runtime.path() + QStringLiteral("/missing/velkoNotifier_mutex"));
    EXPECT_EQ(lock.TryLock(), TInstanceLockResult::Unavailable);
}
