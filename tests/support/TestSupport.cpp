#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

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
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}
