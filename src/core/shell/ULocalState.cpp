#include "ULocalState.h"

#include "UCodePage.h"
#include "UPaths.h"


#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString kLogIDListFile = QStringLiteral("LogIDList.dat");
const QString kVisitedAlertIDListFile = QStringLiteral("VisitedAlertIDList.dat");
const QString kStatusLogDataFile = QStringLiteral("StatusLogData.dat");
const QString kOpenPeriodBeatFile = QStringLiteral("OpenPeriod.beat");
constexpr qint64 kBeatFileMaxSize = 1024;
constexpr int kFieldCount = 8;
constexpr int kLastRunTag = 9;
constexpr int kPurgeThreshold = 100;
constexpr double kShortestKeptPeriod = 30.0 / 86400.0;

QString Tagged(int tag, const QString &text)
{
    return QStringLiteral("<%1>%2</%1>").arg(tag).arg(text);
}

bool FieldText(const QString &line, int tag, QString &text)
{
    const QString open = QStringLiteral("<%1>").arg(tag);
    const QString close = QStringLiteral("</%1>").arg(tag);
    const qsizetype start = line.indexOf(open);
    const qsizetype end = line.indexOf(close);
    if (start < 0 || end < 0 || end < start + open.size())
        return false;
    text = line.mid(start + open.size(), end - start - open.size());
    return true;
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("TLocalState", text);
}

QString BadLinesReason(qsizetype firstLine, qsizetype count)
{
    if (count == 1)
        return Tr(QT_TRANSLATE_NOOP("TLocalState", "line %1 cannot be read")).arg(firstLine);
    return Tr(QT_TRANSLATE_NOOP("TLocalState", "line %1 and %2 more cannot be read"))
        .arg(firstLine)
        .arg(count - 1);
}

// Why the existing file cannot be read whole; empty when its lines were read.
QString LinesOrReason(const QString &path, QStringList &lines)
{
    if (QFileInfo(path).isDir())
        return Tr(QT_TRANSLATE_NOOP("TLocalState", "it is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Tr(QT_TRANSLATE_NOOP("TLocalState", "it cannot be opened: %1")).arg(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Tr(QT_TRANSLATE_NOOP("TLocalState", "it cannot be read: %1")).arg(file.errorString());
    lines = SplitLines(bytes);
    return QString();
}

// The ids are numbers as the program writes them: a task's id, or a creation time without its decimal
// separator (digits, perhaps a sign and an exponent).
bool IsId(const QString &line)
{
    if (line.isEmpty())
        return false;
    for (const QChar c : line)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('+') &&
            c != QLatin1Char('E'))
            return false;
    return true;
}

bool ToInt(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

QString OpenPeriodToLine(const TOpenPeriod &open)
{
    const TDateTime lastRun = open.RunsHere ? Now() : open.LastRun;
    return StatusLogRecordToLine(open.Record) + Tagged(kLastRunTag, StatusDateToStr(lastRun));
}

bool LastRunFromLine(const QString &line, TDateTime &value)
{
    QString text;
    return FieldText(line, kLastRunTag, text) && TryStrToStatusDate(text, value);
}

// What the beat file holds: the period's start, status and task as the status file writes them, so that a
// beat of another period (or one written in other date formats) is never taken for this one's.
QString BeatPeriodText(const TStatusLogRecord &record)
{
    return Tagged(2, StatusDateToStr(record.StartDate)) + Tagged(4, QString::number(record.Status)) +
           Tagged(5, QString::number(record.TaskID));
}
} // namespace

// A date of a status line: the user's formats where the code page holds their text; otherwise (Japanese,
// Korean, Bulgarian, Arabic... month names, era or AM/PM texts) a numeric form that it always holds, since a
// date written as '?' could never be read back.
QString StatusDateToStr(TDateTime value, const TFormatSettings &fs)
{
    const QString text = DateTimeToStr(value, fs);
    if (FromAnsi(ToAnsi(text)) == text)
        return text;
    const QTime time = TimeOf(value);
    return DateOf(value).toString(QStringLiteral("yyyy-MM-dd")) +
           (time.msecsSinceStartOfDay() != 0 ? time.toString(QStringLiteral(" HH:mm:ss")) : QString());
}

bool TryStrToStatusDate(const QString &text, TDateTime &value, const TFormatSettings &fs)
{
    if (TryStrToDateTime(text, value, fs))
        return true;
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (trimmed.size() > 10) {
        if (trimmed.at(10) != QLatin1Char(' '))
            return false;
        time = QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            return false;
    }
    value = EncodeDateTime(date, time);
    return true;
}

// A line break inside a text would split the record's line, so texts are written on one line.
QString StatusLogRecordToLine(const TStatusLogRecord &r, const TFormatSettings &fs)
{
    return Tagged(1, QString::number(r.ID)) + Tagged(2, StatusDateToStr(r.StartDate, fs)) +
           Tagged(3, StatusDateToStr(r.EndDate, fs)) + Tagged(4, QString::number(r.Status)) +
           Tagged(5, QString::number(r.TaskID)) + Tagged(6, ReplaceEnterToSpace(r.Description)) +
           Tagged(7, ReplaceEnterToSpace(r.TaskTitle)) + Tagged(8, QString::number(r.Uploaded));
}

bool StatusLogRecordFromLine(const QString &line, TStatusLogRecord &r, const TFormatSettings &fs)
{
    QString f[kFieldCount];
    for (int tag = 1; tag <= kFieldCount; ++tag)
        if (!FieldText(line, tag, f[tag - 1]))
            return false;
    int uploaded = 0;
    if (!ToInt(f[0], r.ID) || !TryStrToStatusDate(f[1], r.StartDate, fs) ||
        !TryStrToStatusDate(f[2], r.EndDate, fs) || !ToInt(f[3], r.Status) || !ToInt(f[4], r.TaskID) ||
        !ToInt(f[7], uploaded) || uploaded < 0 || uploaded > 255)
        return false;
    r.Description = f[5];
    r.TaskTitle = f[6];
    r.Uploaded = static_cast<std::uint8_t>(uploaded);
    return true;
}

TLocalState::TLocalState(const QString &folder) : fFolder(folder) {}

QString TLocalState::FilePath(const QString &fileName) const
{
    return ConcatFileName(fFolder, fileName);
}

bool TLocalState::ReadLines(const QString &path, QStringList &lines)
{
    const QString reason = LinesOrReason(path, lines);
    if (!reason.isEmpty()) {
        fUnreadable.emplace_back(path, reason);
        return false;
    }
    // A blank line after the last one (left by an editor) holds nothing.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool TLocalState::NoteBadLines(const QString &path, qsizetype firstBad, qsizetype badCount)
{
    if (badCount == 0)
        return true;
    fUnreadable.emplace_back(path, BadLinesReason(firstBad, badCount));
    return false;
}

bool TLocalState::Save(const QString &fileName, const QStringList &lines)
{
    const QString path = FilePath(fileName);
    // What could not be read is moved aside before it would be written over, or not written at all.
    for (TUnreadableFile &file : fUnreadable)
        if (file.Path() == path && !file.MakeWritable())
            return false;
    return WriteAnsiLines(path, lines);
}

bool TLocalState::LoadIdList(const QString &fileName, QStringList &list)
{
    const QString path = FilePath(fileName);
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!ReadLines(path, lines))
        return false;
    // A line that is no id is skipped; the others are still read.
    list.clear();
    qsizetype firstBad = 0;
    qsizetype badCount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsId(lines[i]))
            list.append(lines[i]);
        else if (badCount++ == 0)
            firstBad = i + 1;
    }
    return NoteBadLines(path, firstBad, badCount);
}

bool TLocalState::LoadLogIDList()
{
    return LoadIdList(kLogIDListFile, LogIDList);
}

bool TLocalState::LoadVisitedAlertIDList()
{
    return LoadIdList(kVisitedAlertIDListFile, VisitedAlertIDList);
}

bool TLocalState::SaveLogIDList()
{
    return Save(kLogIDListFile, LogIDList);
}

bool TLocalState::SaveVisitedAlertIDList()
{
    return Save(kVisitedAlertIDListFile, VisitedAlertIDList);
}

bool TLocalState::LoadStatusLogData()
{
    const QString path = FilePath(kStatusLogDataFile);
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!ReadLines(path, lines))
        return false;
    StatusLogData.clear();
    OpenPeriod.reset();
    qsizetype firstBad = 0;
    qsizetype badCount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TStatusLogRecord record;
        TDateTime lastRun = 0;
        // A line that cannot be read is skipped, never kept as an empty period; the rest are still read.
        if (!StatusLogRecordFromLine(lines[i], record)) {
            if (badCount++ == 0)
                firstBad = i + 1;
        } else if (record.EndDate != 0) {
            StatusLogData.append(record);
        } else if (!OpenPeriod && LastRunFromLine(lines[i], lastRun)) {
            OpenPeriod = TOpenPeriod{record, lastRun, false};
            TakeLastBeat(*OpenPeriod);
        } else if (badCount++ == 0) { // only one period can have been open
            firstBad = i + 1;
        }
    }
    return NoteBadLines(path, firstBad, badCount);
}

bool TLocalState::SaveStatusLogData()
{
    QStringList lines;
    // Periods of 30 seconds or less are left out once the service has them; before that they are kept, so
    // that a crash loses no period still to be sent. The open period is kept for the same reason.
    for (const TStatusLogRecord &record : StatusLogData) {
        const bool longer = record.EndDate - kShortestKeptPeriod > record.StartDate;
        if (record.EndDate != 0 && (longer || !record.Uploaded))
            lines.append(StatusLogRecordToLine(record));
    }
    if (OpenPeriod)
        lines.append(OpenPeriodToLine(*OpenPeriod));
    return Save(kStatusLogDataFile, lines);
}

bool TLocalState::BeatOpenPeriod()
{
    if (!OpenPeriod || !OpenPeriod->RunsHere)
        return false;
    const QString path = FilePath(kOpenPeriodBeatFile);
    const QString period = BeatPeriodText(OpenPeriod->Record);
    if (period != fBeatPeriod) {
        if (!WriteFileAtomically(path, period.toUtf8()))
            return false;
        fBeatPeriod = period;
    }
    // The moment goes in the file's time, which the kernel keeps even when the program is killed next.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.setFileTime(ToQDateTime(Now()), QFileDevice::FileModificationTime);
}

void TLocalState::TakeLastBeat(TOpenPeriod &open) const
{
    QFile file(FilePath(kOpenPeriodBeatFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kBeatFileMaxSize)
        return;
    if (QString::fromUtf8(file.readAll()) != BeatPeriodText(open.Record))
        return;
    // A time ahead of the clock (set back since) says nothing about when the period last ran.
    const TDateTime beat = std::min(FromQDateTime(file.fileTime(QFileDevice::FileModificationTime)), Now());
    open.LastRun = std::max(open.LastRun, beat);
}

void TLocalState::PurgeLogIDList()
{
    const QString today = FloatToStr(Date());
    QStringList kept;
    for (const QString &id : std::as_const(LogIDList))
        if (QStringView(id).left(today.size()).compare(today) >= 0)
            kept.append(id);
    LogIDList = kept;
}

void TLocalState::SaveOnClose()
{
    if (LogIDList.size() > kPurgeThreshold)
        PurgeLogIDList();
    SaveLogIDList();
    SaveVisitedAlertIDList();
    SaveStatusLogData();
}
