#pragma once
// Fixtures shared by the core tests: a clock the test sets, and pinned user formats.

#include "UDateTime.h"

#include <QDateTime>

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

// "2024. 01. 05." and "13:04:05", decimal comma.
TFormatSettings HungarianFormat();
// "1/5/2024" and "1:04:05 PM", decimal point.
TFormatSettings EnglishFormat();
