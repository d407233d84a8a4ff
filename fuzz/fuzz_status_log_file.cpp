// The status-log file loader: any bytes in StatusLogData.dat must load as the periods of the lines that read
// (each line on its own through the line reader, then the whole file through the loader), never a crash, a
// hang or a leak. A period read from a line must also survive being written and read back when its texts
// hold nothing the unescaped format cannot carry.
// Input: the first byte picks the user's formats (even: Hungarian, odd: English (US)); the rest is the file.
// Seeds in fuzz/seeds/fuzz_status_log_file.
#include "UCodePage.h"
#include "ULocalState.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const TFormatSettings &Formats(bool english)
{
    static const TFormatSettings hungarian = TFormatSettings::FromLocale(QLocale(QLocale::Hungarian));
    static const TFormatSettings us =
        TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return english ? us : hungarian;
}

// Texts the format writes as they are and reads back the same: no tag-like '<' and no line break.
bool PlainText(const QString &text)
{
    return !text.contains(u'<') && !text.contains(u'\r') && !text.contains(u'\n');
}

bool SameRecord(const TStatusLogRecord &a, const TStatusLogRecord &b)
{
    return a.ID == b.ID && a.Status == b.Status && a.TaskID == b.TaskID && a.Description == b.Description &&
           a.TaskTitle == b.TaskTitle && a.Uploaded == b.Uploaded;
}

void CheckLine(const QString &line, const TFormatSettings &fs)
{
    TStatusLogRecord record;
    if (!StatusLogRecordFromLine(line, record, fs) || !PlainText(record.Description) ||
        !PlainText(record.TaskTitle))
        return;
    TStatusLogRecord again;
    if (!StatusLogRecordFromLine(StatusLogRecordToLine(record, fs), again, fs) || !SameRecord(record, again))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir home;
    static const bool made = home.isValid();
    if (!made)
        __builtin_trap();

    const TFormatSettings &fs = Formats(data[0] % 2);
    SetFormatSettings(fs);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    for (const QString &line : SplitLines(bytes))
        CheckLine(line, fs);

    TLocalState state(home.path());
    {
        QFile file(state.FilePath(QStringLiteral("StatusLogData.dat")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            __builtin_trap();
    }
    const bool whole = state.LoadStatusLogData();
    // A load that read every line names no file; one that skipped a line names exactly this one.
    if (whole != state.UnreadableFiles().empty())
        __builtin_trap();
    return 0;
}
