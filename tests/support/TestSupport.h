#pragma once
// Fixtures shared by the tests: a clock the test sets, pinned user formats and time zone, environment
// variables for a scope, file bytes, an application object for event loops, file permissions that hold for
// root too, and a watchdog that ends a call outliving its bound.

#include "UDateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <linux/capability.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class FakeClock final : public TClock {
public:
    explicit FakeClock(const QDateTime &start);
    ~FakeClock() override;  // restores the system clock
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    QDateTime CurrentDateTime() const override { return fNow; }
    void Set(const QDateTime &now) { fNow = now; }
    void AdvanceSeconds(qint64 seconds) { fNow = fNow.addSecs(seconds); }

private:
    QDateTime fNow;
};

// Pins the process-wide format settings for one test and restores the previous ones after it.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const TFormatSettings &settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings &) = delete;
    ScopedFormatSettings &operator=(const ScopedFormatSettings &) = delete;

private:
    TFormatSettings fPrevious;
};

// Sets the process's local time zone (TZ) for one test and restores the previous one after it, so that a
// test shows what a user away from UTC sees.
class ScopedLocalTimeZone {
public:
    explicit ScopedLocalTimeZone(const char *zone);
    ~ScopedLocalTimeZone();
    ScopedLocalTimeZone(const ScopedLocalTimeZone &) = delete;
    ScopedLocalTimeZone &operator=(const ScopedLocalTimeZone &) = delete;

private:
    bool fHad;
    std::string fOld;
};

// Sets an environment variable (or clears it, given std::nullopt) for one scope and puts the previous state
// back after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const std::optional<QByteArray> &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    void Apply(const std::optional<QByteArray> &value) const;

    const char *fName;
    std::optional<QByteArray> fOld;
};

// "2024. 01. 05." and "13:04:05", decimal comma.
TFormatSettings HungarianFormat();
// "1/5/2024" and "1:04:05 PM", decimal point.
TFormatSettings EnglishFormat();

// The event loops of waits and queued calls need an application object; one for the whole program.
void EnsureApplication();

// The bytes of a file, or "<missing>" when it cannot be read.
QByteArray ReadBytes(const QString &path);
// Writes a file anew; a failure fails the test.
void WriteBytes(const QString &path, const QByteArray &bytes);

// Root passes every permission check through two capabilities (CI runs as root). Without them in effect the
// permission bits hold for root as for anyone. Capabilities belong to a thread, so only the test's own
// thread loses them, and only while this object lives.
class ScopedPermissionChecks {
public:
    ScopedPermissionChecks();
    ~ScopedPermissionChecks();
    ScopedPermissionChecks(const ScopedPermissionChecks &) = delete;
    ScopedPermissionChecks &operator=(const ScopedPermissionChecks &) = delete;

    // Whether a file without write permission is really out of reach now (a file system may ignore the
    // permission bits).
    static bool Hold(const QString &folder);

private:
    __user_cap_header_struct fHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct fSaved[2] = {};
    bool fDropped = false;
};

// Calls Stop once, from a thread of its own, when Finish has not come within Bound: a call that a missing
// limit would keep going is ended, so that the test fails by name instead of at the test run's time-out.
class CallWatchdog {
public:
    CallWatchdog(std::chrono::milliseconds Bound, std::function<void()> Stop);
    ~CallWatchdog(); // finishes
    CallWatchdog(const CallWatchdog &) = delete;
    CallWatchdog &operator=(const CallWatchdog &) = delete;

    // The call is over; waits until the watchdog is gone.
    void Finish();
    // Whether Stop was called.
    bool Fired() const;

private:
    mutable std::mutex fLock;
    std::condition_variable fFinishedChanged;
    bool fFinished = false;
    bool fFired = false;
    std::thread fThread;
};
