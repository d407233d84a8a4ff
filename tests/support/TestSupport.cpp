#include "TestSupport.h"

#include <cstdlib>
#include <ctime>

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

ScopedLocalTimeZone::ScopedLocalTimeZone(const char *zone) : fHad(std::getenv("TZ") != nullptr)
{
    if (fHad)
        fOld = std::getenv("TZ");
    setenv("TZ", zone, 1);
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
