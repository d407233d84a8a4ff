/*
 * Converts between the program's day-count date-time (whole days since kEpoch, time of day as the
 * fraction) and Qt's calendar types, reads "now" through a replaceable clock, and formats and
 * parses dates and numbers. Now feeds Date and Time. EncodeDateTime and the private Split are the
 * two directions every other conversion goes through. The format settings are built from the
 * system locale on the first call of FormatSettings, unless SetFormatSettings stored others first,
 * and the string functions take those by default.
 */
#include "UDateTime.h"

#include <cmath>
#include <optional>

namespace {

// Day 0 of the count; the day after it is 1, and a day before it is -1.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

// kSystemClock lives for the whole run, so SetClock(nullptr) always has a clock to fall back to.
class SystemClock final : public TClock {
public:
    QDateTime CurrentDateTime() const override { return QDateTime::currentDateTime(); }
};

const SystemClock kSystemClock;
const TClock *gClock = &kSystemClock;

// A function-local static: no settings are built during static initialization, only on the first
// call of FormatSettings.
std::optional<TFormatSettings> &StoredFormatSettings()
{
    static std::optional<TFormatSettings> settings;
    return settings;
}

// A two-digit year cannot be read back without guessing the century, so a short date always carries four.
QString WithFourDigitYear(QString format)
{
    // A format that already has "yyyy" is left alone; otherwise each "yy" is widened, e.g.
    // "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Time-zone names make no sense in a stored wall-clock time: every run of "t" goes, with the blanks before
// it.
QString WithoutTimeZone(const QString &format)
{
    // Each 't' is dropped after the blanks already collected before it are chopped, and trimmed()
    // clears blanks left at the ends, e.g. "HH:mm:ss t" becomes "HH:mm:ss".
    QString result;
    for (const QChar c : format) {
        if (c != u't') {
            result.append(c);
            continue;
        }
        while (!result.isEmpty() && result.back().isSpace())
            result.chop(1);
    }
    return result.trimmed();
}

// Letters, quotes and blanks are skipped, so "dd.MM.yyyy" gives '.'; a format made only of these
// gives fallback.
QChar FirstNonLetter(const QString &format, QChar fallback)
{
    for (QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    return fallback;
}

} // namespace

void SetClock(const TClock *clock)
{
    // The clock is not owned, so an installed clock must outlive every call of Now made while it
    // is installed.
    gClock = clock ? clock : &kSystemClock;
}

TDateTime Now()
{
    return FromQDateTime(gClock->CurrentDateTime());
}

TDateTime Date()
{
    // trunc drops the fraction: at 15:00, 45000.625 becomes 45000.
    return std::trunc(Now());
}

TDateTime Time()
{
    // Now() is read once, so the whole days subtracted belong to the same instant; 45000.625 gives
    // 0.625.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

TDateTime EncodeDateTime(const QDate &date, const QTime &time)
{
    const double days = static_cast<double>(kEpoch.daysTo(date));
    // An invalid time counts as midnight; 06:00 gives 21600000 / 86400000 = 0.25.
    const double fraction = static_cast<double>(time.isValid() ? time.msecsSinceStartOfDay() : 0) / kMsPerDay;
    // Before the epoch the fraction still counts forward from the start of that day.
    return days >= 0 ? days + fraction : days - fraction;
}

namespace {
// Whole days and milliseconds of the day, with the fraction rounded to the millisecond.
std::pair<qint64, qint64> Split(TDateTime value)
{
    // trunc goes toward zero and the milliseconds come from the absolute fraction: -1.25 gives
    // days -1 and 21600000 ms, i.e. 06:00 on the day before the epoch, matching EncodeDateTime's
    // sign rule.
    qint64 days = static_cast<qint64>(std::trunc(value));
    qint64 ms = std::llround(std::fabs(value - std::trunc(value)) * kMsPerDay);
    // Rounding can reach a full day, e.g. a fraction of 0.9999999999 rounds to 86400000 ms; that
    // becomes 0 ms of the next day away from zero.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return {days, ms};
}
} // namespace

QDate DateOf(TDateTime value)
{
    return kEpoch.addDays(Split(value).first);
}

QTime TimeOf(TDateTime value)
{
    // The cast fits an int because Split keeps the milliseconds below kMsPerDay.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(Split(value).second));
}

TDateTime FromQDateTime(const QDateTime &value)
{
    // Converting to local time first means a UTC or offset value is stored as the local wall-clock
    // time.
    const QDateTime local = value.toLocalTime();
    return EncodeDateTime(local.date(), local.time());
}

QDateTime ToQDateTime(TDateTime value)
{
    // Qt takes a QDateTime built from a date and a time as local time.
    return QDateTime(DateOf(value), TimeOf(value));
}

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    TFormatSettings fs;
    // The formats are cleaned before the separators are taken from them.
    fs.ShortDateFormat = WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    fs.LongTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    fs.ShortTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::ShortFormat));
    // '/' and ':' are the fallbacks when the cleaned format has no separator character.
    fs.DateSeparator = FirstNonLetter(fs.ShortDateFormat, QLatin1Char('/'));
    fs.TimeSeparator = FirstNonLetter(fs.LongTimeFormat, QLatin1Char(':'));
    const QString decimal = locale.decimalPoint();
    // An empty decimal point from the locale falls back to '.'.
    fs.DecimalSeparator = decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0);
    return fs;
}

const TFormatSettings &FormatSettings()
{
    // The returned reference is to the stored value, so a later SetFormatSettings also changes
    // what an earlier caller holds.
    auto &stored = StoredFormatSettings();
    if (!stored)
        stored = TFormatSettings::FromLocale(QLocale::system());
    return *stored;
}

void SetFormatSettings(const TFormatSettings &settings)
{
    StoredFormatSettings() = settings;
}

QString DateTimeToStr(TDateTime value, const TFormatSettings &fs)
{
    const QDate date = DateOf(value);
    const QTime time = TimeOf(value);
    QString text = date.toString(fs.ShortDateFormat);
    // 45000.0 gives the date alone; 45000.5 gives the date, a blank and 12:00 in the long time
    // format.
    if (time.msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + time.toString(fs.LongTimeFormat);
    return text;
}

bool TryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &fs)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The date takes as many blank-separated words as its format has; the rest is the time.
    const qsizetype dateWords = fs.ShortDateFormat.count(QLatin1Char(' ')) + 1;
    // With no blank in the date format, dateWords is 1 and the first blank splits. With "yyyy. MM.
    // dd." it is 3, so the third blank splits.
    qsizetype split = -1;
    for (qsizetype i = 0, words = 0; i < trimmed.size(); ++i) {
        if (trimmed.at(i) == QLatin1Char(' ') && ++words == dateWords) {
            split = i;
            break;
        }
    }
    // Without a splitting blank the whole text is the date and the time stays midnight.
    const QDate date = QDate::fromString(split < 0 ? trimmed : trimmed.left(split), fs.ShortDateFormat);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (split >= 0) {
        const QString timeText = trimmed.mid(split + 1).trimmed();
        // The long format is tried first, then the short one, so text shaped either way is
        // accepted.
        time = QTime::fromString(timeText, fs.LongTimeFormat);
        if (!time.isValid())
            time = QTime::fromString(timeText, fs.ShortTimeFormat);
        if (!time.isValid())
            return false;
    }
    value = EncodeDateTime(date, time);
    return true;
}

QString FloatToStr(double value, const TFormatSettings &fs)
{
    // For example "1.5e-07": the exponent "-07" loses its sign, then its leading zeros, giving
    // "1.5E-7"; "1e+20" becomes "1E20".
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1.5e-07" is written "1.5E-7".
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
        // At least one digit is kept, so an exponent of zeros becomes "0".
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    text.replace(QLatin1Char('.'), fs.DecimalSeparator);
    return text;
}

bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &fs)
{
    QString normal = text.trimmed();
    // A '.' is refused when it is not the separator, so "1.5" under ',' fails instead of being
    // read as one and a half.
    if (normal.isEmpty() || (normal.contains(QLatin1Char('.')) && fs.DecimalSeparator != QLatin1Char('.')))
        return false;
    normal.replace(fs.DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    // The C locale makes parsing independent of the system locale once the separator has become
    // '.'.
    const double parsed = QLocale::c().toDouble(normal, &ok);
    if (ok)
        value = parsed;
    return ok;
}

QString DateToIDString(TDateTime value, const TFormatSettings &fs)
{
    // With '.', 45000.5 gives "45000.5" and then "450005".
    return FloatToStr(value, fs).remove(fs.DecimalSeparator);
}
