/*
 * Keeps three files in the per-user folder that FilePath resolves. The id lists are stored one id
 * per line through ReadAnsiLines and WriteAnsiLines. Each period is one line of eight tagged
 * fields, written by StatusLogRecordToLine and parsed by StatusLogRecordFromLine. Each load treats
 * a missing file as success and leaves memory untouched. SaveOnClose may purge the log ids first,
 * then writes all three files.
 */
#include "ULocalState.h"

#include "UCodePage.h"
#include "UPaths.h"

#include <QFileInfo>

namespace {
const QString kLogIDListFile = QStringLiteral("LogIDList.dat");
const QString kVisitedAlertIDListFile = QStringLiteral("VisitedAlertIDList.dat");
const QString kStatusLogDataFile = QStringLiteral("StatusLogData.dat");
constexpr int kFieldCount = 8;
constexpr int kPurgeThreshold = 100;
// 30/86400 of a day, which is 30 seconds; periods not longer than this are left out when saving.
constexpr double kShortestKeptPeriod = 30.0 / 86400.0;

QString Tagged(int tag, const QString &text)
{
    // For example, Tagged(4, "2") gives "<4>2</4>".
    return QStringLiteral("<%1>%2</%1>").arg(tag).arg(text);
}

// Each tag is looked up on its own, by its first opening and first closing occurrence, so fields
// may come in any order; "<1></1>" gives start 0 and end 3, which yields an empty text and true.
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

bool ToInt(const QString &text, int &value)
{
    bool ok = false;
    // QString::toInt fails on empty or non-numeric text, which rejects a blank field.
    value = text.toInt(&ok);
    return ok;
}
} // namespace

// A line break inside a text would split the record's line, so texts are written on one line.
QString StatusLogRecordToLine(const TStatusLogRecord &r, const TFormatSettings &fs)
{
    return Tagged(1, QString::number(r.ID)) + Tagged(2, DateTimeToStr(r.StartDate, fs)) +
           Tagged(3, DateTimeToStr(r.EndDate, fs)) + Tagged(4, QString::number(r.Status)) +
           Tagged(5, QString::number(r.TaskID)) + Tagged(6, ReplaceEnterToSpace(r.Description)) +
           Tagged(7, ReplaceEnterToSpace(r.TaskTitle)) + Tagged(8, QString::number(r.Uploaded));
}

bool StatusLogRecordFromLine(const QString &line, TStatusLogRecord &r, const TFormatSettings &fs)
{
    QString f[kFieldCount];
    for (int tag = 1; tag <= kFieldCount; ++tag)
        if (!FieldText(line, tag, f[tag - 1]))
            return false;
    // Parsed as int and range-checked before narrowing, so "256" rejects the line instead of
    // wrapping to 0.
    int uploaded = 0;
    if (!ToInt(f[0], r.ID) || !TryStrToDateTime(f[1], r.StartDate, fs) ||
        !TryStrToDateTime(f[2], r.EndDate, fs) || !ToInt(f[3], r.Status) || !ToInt(f[4], r.TaskID) ||
        !ToInt(f[7], uploaded) || uploaded < 0 || uploaded > 255)
        return false;
    r.Description = f[5];
    r.TaskTitle = f[6];
    r.Uploaded = static_cast<std::uint8_t>(uploaded);
    return true;
}

TLocalState::TLocalState(const QString &homeDir) : fHomeDir(homeDir) {}

QString TLocalState::FilePath(const QString &fileName) const
{
    return GetUserFilePath(fHomeDir, fileName);
}

bool TLocalState::LoadIdList(const QString &fileName, QStringList &list)
{
    const QString path = FilePath(fileName);
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!ReadAnsiLines(path, lines))
        return false;
    list = lines;
    return true;
}

bool TLocalState::LoadLogIDList()
{
    return LoadIdList(kLogIDListFile, LogIDList);
}

bool TLocalState::LoadVisitedAlertIDList()
{
    return LoadIdList(kVisitedAlertIDListFile, VisitedAlertIDList);
}

bool TLocalState::SaveLogIDList() const
{
    return WriteAnsiLines(FilePath(kLogIDListFile), LogIDList);
}

bool TLocalState::SaveVisitedAlertIDList() const
{
    return WriteAnsiLines(FilePath(kVisitedAlertIDListFile), VisitedAlertIDList);
}

bool TLocalState::LoadStatusLogData()
{
    const QString path = FilePath(kStatusLogDataFile);
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!ReadAnsiLines(path, lines))
        return false;
    // Cleared only after the file has been read; a failed read keeps the old periods.
    StatusLogData.clear();
    for (const QString &line : lines) {
        TStatusLogRecord record;
        // Reading stops at the first unreadable line; what follows it is dropped, never kept as empty
        // periods.
        if (!StatusLogRecordFromLine(line, record))
            return false;
        StatusLogData.append(record);
    }
    return true;
}

bool TLocalState::SaveStatusLogData() const
{
    QStringList lines;
    for (const TStatusLogRecord &record : StatusLogData)
        if (record.EndDate - kShortestKeptPeriod > record.StartDate)
            lines.append(StatusLogRecordToLine(record));
    return WriteAnsiLines(FilePath(kStatusLogDataFile), lines);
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
    // All three saves run even if an earlier one fails, and their results are ignored.
    SaveLogIDList();
    SaveVisitedAlertIDList();
    SaveStatusLogData();
}
