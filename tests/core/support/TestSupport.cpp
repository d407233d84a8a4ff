/*
 * Test helpers that change shared settings for one scope: FakeClock installs itself as the clock
 * and clears it when destroyed; ScopedFormatSettings saves the current format settings, applies
 * others and restores them on exit; two functions build fixed date and number formats.
 */
#include "TestSupport.h"

FakeClock::FakeClock(const QDateTime &start) : fNow(start)
{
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
