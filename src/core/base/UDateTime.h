#pragma once
// Conversions of the platform date-time, the one injectable clock, and the user's format settings.

#include "UTypes.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The one source of "now" for the whole program; tests install a clock they control.
class TClock {
public:
    virtual ~TClock() = default;
    virtual QDateTime CurrentDateTime() const = 0; // local time
};

// Installs clock as the program's clock (not owned); nullptr restores the system clock.
void SetClock(const TClock *clock);

TDateTime Now();
TDateTime Date(); // today at midnight
TDateTime Time(); // the time of day of Now() as a fraction

// Exact conversions between the day count and calendar values (no time zone involved: both are local).
TDateTime EncodeDateTime(const QDate &date, const QTime &time);
QDate DateOf(TDateTime value);
QTime TimeOf(TDateTime value);                   // rounded to the millisecond
TDateTime FromQDateTime(const QDateTime &value); // taken in local time
QDateTime ToQDateTime(TDateTime value);          // a local-time QDateTime

// The user's formats, taken once from the system locale and pinned by tests.
// Date and time formats use QDate/QTime format syntax.
struct TFormatSettings {
    QString ShortDateFormat;
    QString LongTimeFormat;
    QString ShortTimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar DecimalSeparator;

    static TFormatSettings FromLocale(const QLocale &locale);
};

// The process-wide settings (from QLocale::system() on first use).
const TFormatSettings &FormatSettings();
void SetFormatSettings(const TFormatSettings &settings);

// Short date, a blank and the long time; the time is left out when it is exactly midnight.
QString DateTimeToStr(TDateTime value, const TFormatSettings &fs = FormatSettings());
// The reverse of DateTimeToStr; false when text is not a date (optionally followed by a time) in these
// formats.
bool TryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &fs = FormatSettings());

// General format with up to 15 significant digits and the user's decimal separator.
QString FloatToStr(double value, const TFormatSettings &fs = FormatSettings());
bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &fs = FormatSettings());

// Id of a log event: its creation time as a general-format number with the decimal separators removed.
QString DateToIDString(TDateTime value, const TFormatSettings &fs = FormatSettings());
