/*
 * Test fixtures that set process-wide or thread-wide state for one scope and put it back in their
 * destructors: the injected clock, the format settings, the TZ variable, any environment variable
 * and the file-access capabilities. Alongside them are helpers for file bytes and a single
 * application object. CallWatchdog runs a thread that waits on a condition variable for Finish and
 * calls Stop if its bound passes first.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

FakeClock::FakeClock(const QDateTime &start) : fNow(start)
{
    // The clock stays installed only while this object lives; the destructor clears it again.
    SetClock(this);
}

FakeClock::~FakeClock()
{
    SetClock(nullptr);
}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings &settings) : fPrevious(FormatSettings())
{
    SetFormatSettings(settings);
}

ScopedFormatSettings::~ScopedFormatSettings()
{
    SetFormatSettings(fPrevious);
}

ScopedLocalTimeZone::ScopedLocalTimeZone(const char *zone) : fHad(std::getenv("TZ") != nullptr)
{
    // The value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer getenv returned.
    if (fHad)
        fOld = std::getenv("TZ");
    setenv("TZ", zone, 1);
    // Without tzset the C library keeps using the zone it read earlier, so local-time conversions
    // would ignore the new TZ.
    tzset();
}

ScopedLocalTimeZone::~ScopedLocalTimeZone()
{
    if (fHad)
        setenv("TZ", fOld.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Keeping the old value as an optional separates a variable that was unset from one set to an
// empty value, so each state is restored exactly.
ScopedEnvironment::ScopedEnvironment(const char *name, const std::optional<QByteArray> &value)
    : fName(name), fOld(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
{
    Apply(value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    Apply(fOld);
}

void ScopedEnvironment::Apply(const std::optional<QByteArray> &value) const
{
    if (value)
        qputenv(fName, *value);
    else
        qunsetenv(fName);
}

TFormatSettings HungarianFormat()
{
    return {QStringLiteral("yyyy. MM. dd."), QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"),
            QLatin1Char('.'), QLatin1Char(':'), QLatin1Char(',')};
}

TFormatSettings EnglishFormat()
{
    return {QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP"),
            QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('.')};
}

void EnsureApplication()
{
    static int argc = 1;
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static;
    // the object is created once and never deleted.
    static char name[] = "zn-test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_* in a void function returns at once on failure, so nothing is written after a failed
    // open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

ScopedPermissionChecks::ScopedPermissionChecks()
{
    // If capget fails, fDropped stays false and the destructor leaves the capabilities alone.
    if (syscall(SYS_capget, &fHeader, fSaved) != 0)
        return;
    __user_cap_data_struct reduced[2] = {fSaved[0], fSaved[1]};
    // Both capabilities have numbers below 32, so only the first word changes; only the effective
    // set is cleared, and the permitted set keeps them so capset can restore fSaved later.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    fDropped = syscall(SYS_capset, &fHeader, reduced) == 0;
}

ScopedPermissionChecks::~ScopedPermissionChecks()
{
    if (fDropped)
        syscall(SYS_capset, &fHeader, fSaved);
}

bool ScopedPermissionChecks::Hold(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/permission-probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    QFile::setPermissions(probe, QFile::ReadOwner);
    // If the owner-read-only file still opens for append, the permission bits are not enforced
    // here; a probe that cannot be created also gives false.
    const bool hold = !file.open(QIODevice::WriteOnly | QIODevice::Append);
    file.close();
    QFile::remove(probe);
    return hold;
}

CallWatchdog::CallWatchdog(std::chrono::milliseconds Bound, std::function<void()> Stop)
    : fThread([this, Bound, Stop = std::move(Stop)] {
          std::unique_lock lock(fLock);
          // The predicate catches a Finish that came before the wait began; wait_for returns true
          // only when fFinished was set within Bound.
          if (fFinishedChanged.wait_for(lock, Bound, [this] { return fFinished; }))
              return;
          fFired = true;
          // The lock is released before Stop so that Fired and Finish on other threads do not
          // block while Stop runs.
          lock.unlock();
          Stop();
      })
{
}

CallWatchdog::~CallWatchdog()
{
    Finish();
}

void CallWatchdog::Finish()
{
    {
        std::lock_guard lock(fLock);
        fFinished = true;
    }
    fFinishedChanged.notify_all();
    // Finish can run twice, from a test and then from the destructor; the second call finds the
    // thread already joined.
    if (fThread.joinable())
        fThread.join();
}

bool CallWatchdog::Fired() const
{
    std::lock_guard lock(fLock);
    return fFired;
}
