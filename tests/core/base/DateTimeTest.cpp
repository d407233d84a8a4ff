/*
 * Checks the day-count date-time values against the calendar, their rounding, the installable
 * clock, and their text and float forms under pinned and system-locale formats.
 */
#include "TestSupport.h"
#include "UDateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, DayCountMatchesCalendar)
{
    // Day 0 is 1899-12-30 and the fraction is the time of day; -1.25 gives day -1 at 6:00, so the
    // fraction counts from midnight by its size, whatever the sign.
    struct Case {
        TDateTime value;
        QDate date;
        QTime time;
    } cases[] = {
        {0.0, {1899, 12, 30}, {0, 0}},    {1.5, {1899, 12, 31}, {12, 0}},  {45292.0, {2024, 1, 1}, {0, 0}},
        {45292.25, {2024, 1, 1}, {6, 0}}, {-1.25, {1899, 12, 29}, {6, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateOf(c.value), c.date) << c.value;
        EXPECT_EQ(TimeOf(c.value), c.time) << c.value;
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.date, c.time), c.value);
    }
}

TEST(DateTime, RoundsToTheMillisecondAcrossMidnight)
{
    // A value 0.2 ms short of midnight rounds to the millisecond and so lands at 00:00 of the next
    // day.
    const TDateTime almostNextDay = 45292.0 + (86400000.0 - 0.2) / 86400000.0;
    EXPECT_EQ(DateOf(almostNextDay), QDate(2024, 1, 2));
    EXPECT_EQ(TimeOf(almostNextDay), QTime(0, 0));
    // Milliseconds survive the trip through the day count.
    const QDateTime t(QDate(2026, 3, 29), QTime(2, 30, 15, 123));
    EXPECT_EQ(ToQDateTime(EncodeDateTime(t.date(), t.time())).time(), t.time());
}

TEST(DateTime, NowAsksTheInstalledClock)
{
    // 18:00 is three quarters of a day, and six more hours reach the next day exactly.
    FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
    EXPECT_DOUBLE_EQ(Now(), 45292.75);
    EXPECT_DOUBLE_EQ(Date(), 45292.0);
    EXPECT_DOUBLE_EQ(Time(), 0.75);
    clock.AdvanceSeconds(6 * 3600);
    EXPECT_DOUBLE_EQ(Now(), 45293.0);
}

TEST(DateTime, TextRoundTripUnderPinnedFormats)
{
    const TDateTime noonish = EncodeDateTime(QDate(2024, 1, 5), QTime(13, 4, 5));
    // At midnight the text holds the date only, and such a text parses back to midnight.
    const TDateTime midnight = EncodeDateTime(QDate(2024, 1, 5), QTime(0, 0));
    struct Case {
        TFormatSettings fs;
        const char *noonText;
        const char *midnightText;
    } cases[] = {
        {HungarianFormat(), "2024. 01. 05. 13:04:05", "2024. 01. 05."},
        {EnglishFormat(), "1/5/2024 1:04:05 PM", "1/5/2024"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeToStr(noonish, c.fs), QString::fromLatin1(c.noonText));
        EXPECT_EQ(DateTimeToStr(midnight, c.fs), QString::fromLatin1(c.midnightText));
        TDateTime parsed = -1;
        ASSERT_TRUE(TryStrToDateTime(QString::fromLatin1(c.noonText), parsed, c.fs));
        EXPECT_DOUBLE_EQ(parsed, noonish);
        ASSERT_TRUE(TryStrToDateTime(QString::fromLatin1(c.midnightText), parsed, c.fs));
        EXPECT_DOUBLE_EQ(parsed, midnight);
    }
    TDateTime untouched = 7;
    // Empty, unreadable, out-of-range and English-format texts fail under the Hungarian settings
    // and leave the target as it was.
    for (const char *bad : {"", "yesterday", "2024. 13. 45.", "2024. 01. 05. 25:00:00", "1/5/2024"})
        EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(bad), untouched, HungarianFormat())) << bad;
    EXPECT_EQ(untouched, 7);
    // Day 0 at midnight prints as its date alone.
    EXPECT_EQ(DateTimeToStr(0, HungarianFormat()), QStringLiteral("1899. 12. 30."));
}

TEST(DateTime, SystemLocaleFormatsReadBackWhatTheyWrite)
{
    // Whatever each locale's own formats are, the text they write must parse back, and no
    // time-zone letter may stay in the time formats.
    for (const char *name : {"hu_HU", "en_US", "en_GB", "ro_RO", "C"}) {
        const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name)));
        const TDateTime value = EncodeDateTime(QDate(2031, 11, 7), QTime(21, 9, 58));
        TDateTime parsed = 0;
        ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(value, fs), parsed, fs))
            << name << " " << DateTimeToStr(value, fs).toStdString();
        EXPECT_DOUBLE_EQ(parsed, value) << name;
        EXPECT_FALSE(fs.LongTimeFormat.contains(u't') || fs.ShortTimeFormat.contains(u't')) << name;
    }
    // The time-zone name goes with the blank before it.
    EXPECT_EQ(TFormatSettings::FromLocale(QLocale(QStringLiteral("en_US"))).LongTimeFormat,
              QLocale(QStringLiteral("en_US")).timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")));
}

TEST(DateTime, FloatTextAndIds)
{
    // The ID form drops the decimal separator, so 1.5 gives "15" under either format.
    EXPECT_EQ(DateToIDString(1.5, HungarianFormat()), QStringLiteral("15"));
    EXPECT_EQ(DateToIDString(1.5, EnglishFormat()), QStringLiteral("15"));
    EXPECT_EQ(DateToIDString(45292.0, EnglishFormat()), QStringLiteral("45292"));
    // Values are rounded for display, so 0.1 + 0.2 gives 0,3; very small and very large values use
    // an E exponent with no plus sign.
    EXPECT_EQ(FloatToStr(0.1 + 0.2, HungarianFormat()), QStringLiteral("0,3"));
    EXPECT_EQ(FloatToStr(1.5e-7, EnglishFormat()), QStringLiteral("1.5E-7"));
    EXPECT_EQ(FloatToStr(1e20, EnglishFormat()), QStringLiteral("1E20"));
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("3,25"), v, HungarianFormat()));
    EXPECT_DOUBLE_EQ(v, 3.25);
    // Only the format's own decimal separator is accepted, and empty text fails.
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("3.25"), v, HungarianFormat()));
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("abc"), v, EnglishFormat()));
    EXPECT_FALSE(TryStrToFloat(QString(), v, EnglishFormat()));
}
