#pragma once
// Fixtures shared by the tests: a clock the test sets, pinned user formats and time zone, environment
// variables for a scope, file bytes, and an application object for event loops.

#include "UDateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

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
