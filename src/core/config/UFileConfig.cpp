#include "UFileConfig.h"

#include "UCodePage.h"
#include "UDateTime.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace {
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text.at(begin)))
        ++begin;
    while (end > begin && IsBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// One pair of enclosing quotes, either kind, is not part of the value.
QString Unquote(const QString &text)
{
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file: its bytes, written back as they are unless the line is edited, and what the reader
// takes it for, decoded once when the file is read.
struct TIniLine {
    enum TKind {
        lkOther, // no line the reader takes for anything
        lkNote,  // blank or a comment
        lkSection,
        lkKey, // "key=value"; comment lines (;) and lines without '=' hold no key
    };
    QByteArray Raw;
    TKind Kind = lkOther;
    QString Name; // of the section or the key
    QString Value;
};

TIniLine ParseLine(const QByteArray &raw)
{
    TIniLine line;
    line.Raw = raw;
    const QString text = TrimBlanks(FromAnsi(raw));
    if (text.isEmpty() || text.startsWith(QLatin1Char(';'))) {
        line.Kind = TIniLine::lkNote;
        return line;
    }
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    if (text.startsWith(QLatin1Char('[')) && close >= 1) {
        line.Kind = TIniLine::lkSection;
        line.Name = TrimBlanks(text.mid(1, close - 1));
        return line;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return line;
    const QString key = TrimBlanks(text.left(equals));
    if (key.isEmpty() || key.startsWith(QLatin1Char('[')))
        return line;
    line.Kind = TIniLine::lkKey;
    line.Name = key;
    line.Value = Unquote(TrimBlanks(text.mid(equals + 1)));
    return line;
}

// A readable file has only lines the reader takes for what they are: blank, a comment, a section or a key,
// and no NUL byte (no text file holds one). Any other line would be skipped without a word, so such a file
// is likely not one a person or this program wrote, and it is kept rather than rewritten.
bool IsIniLine(const TIniLine &line)
{
    return line.Kind != TIniLine::lkOther && !line.Raw.contains('\0');
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("TFileConfig", text);
}

// Line numbers count from 1.
std::optional<QString> BadLinesReason(const QList<qsizetype> &badLines)
{
    if (badLines.isEmpty())
        return std::nullopt;
    if (badLines.size() == 1)
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "line %1 cannot be read")).arg(badLines.first());
    return Tr(QT_TRANSLATE_NOOP("TFileConfig", "%1 lines cannot be read, the first is line %2"))
        .arg(badLines.size())
        .arg(badLines.first());
}

bool SameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// One state of the file, told from another without reading it: a replacement (the way this program writes)
// changes the inode, an edit in place the size or the times. The change time is set by the system on every
// edit and cannot be put back by hand, as the modification time can.
struct TFileStamp {
    bool Exists = false; // a file that cannot be looked at reads as missing, as it always did
    bool Folder = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
    // False when the file changed in the clock tick the stamp was taken in: file times come from a clock
    // that moves in ticks of a few milliseconds, so a later edit in that tick could leave the same stamp.
    bool Settled = false;

    bool operator==(const TFileStamp &other) const
    {
        return Exists == other.Exists && Folder == other.Folder && Device == other.Device &&
               Inode == other.Inode && Size == other.Size && SameTime(Modified, other.Modified) &&
               SameTime(Changed, other.Changed);
    }
};

TFileStamp StampOf(const QString &path)
{
    // The clock is read first: an edit after the look then gets a change time past the one seen.
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    struct stat info {};
    TFileStamp stamp;
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        stamp.Settled = true;
        return stamp;
    }
    stamp.Exists = true;
    stamp.Folder = S_ISDIR(info.st_mode);
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = info.st_size;
    stamp.Modified = info.st_mtim;
    stamp.Changed = info.st_ctim;
    stamp.Settled = info.st_ctim.tv_sec < now.tv_sec ||
                    (info.st_ctim.tv_sec == now.tv_sec && info.st_ctim.tv_nsec < now.tv_nsec);
    return stamp;
}
} // namespace

// The file as parsed lines, so that lines nobody edits are written back byte for byte.
class TFileConfig::TIniText {
public:
    TIniText() = default;

    // The file in the state of stamp, taken before it is read. For a file that exists but cannot be read
    // whole, the reason; only the lines that parse are kept from it. A missing file reads as empty.
    std::optional<QString> Load(const QString &path, const TFileStamp &stamp);
    QByteArray Bytes() const;

    QStringList SectionNames() const;
    // The line of the key in the section, -1 when missing.
    qsizetype FindKey(const QString &section, const QString &key) const;
    const QString &ValueAt(qsizetype line) const { return fLines.at(line).Value; }
    void Set(const QString &section, const QString &key, const QString &value);
    void RemoveLine(qsizetype line) { fLines.removeAt(line); }

private:
    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype header) const;

    QList<TIniLine> fLines;
};

struct TFileConfig::TState {
    // The file as last read or written here, or the lines held from an unreadable one.
    TIniText Text;
    // The state of the file Text was read from or written to; none: read the file at the next call.
    std::optional<TFileStamp> Stamp;
};

std::optional<QString> TFileConfig::TIniText::Load(const QString &path, const TFileStamp &stamp)
{
    fLines.clear();
    if (!stamp.Exists)
        return std::nullopt;
    if (stamp.Folder)
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "it is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "it cannot be opened: %1")).arg(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "it cannot be read: %1")).arg(file.errorString());
    QList<qsizetype> badLines;
    const QList<QByteArray> lines = SplitRawLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TIniLine line = ParseLine(lines.at(i));
        if (IsIniLine(line))
            fLines.append(std::move(line));
        else
            badLines.append(i + 1);
    }
    return BadLinesReason(badLines);
}

QByteArray TFileConfig::TIniText::Bytes() const
{
    QByteArray bytes;
    for (const TIniLine &line : fLines)
        bytes += line.Raw + "\r\n";
    return bytes;
}

QStringList TFileConfig::TIniText::SectionNames() const
{
    QStringList names;
    for (const TIniLine &line : fLines)
        if (line.Kind == TIniLine::lkSection)
            names.append(line.Name);
    return names;
}

qsizetype TFileConfig::TIniText::FindSection(const QString &section) const
{
    for (qsizetype i = 0; i < fLines.size(); ++i)
        if (fLines.at(i).Kind == TIniLine::lkSection && SameName(fLines.at(i).Name, section))
            return i;
    return -1;
}

qsizetype TFileConfig::TIniText::SectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < fLines.size() && fLines.at(end).Kind != TIniLine::lkSection)
        ++end;
    return end;
}

qsizetype TFileConfig::TIniText::FindKey(const QString &section, const QString &key) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return -1;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (fLines.at(i).Kind == TIniLine::lkKey && SameName(fLines.at(i).Name, key))
            return i;
    return -1;
}

// A known key keeps its line and its spelling; a new key follows the last key line of its section, a new
// section goes to the end of the file.
void TFileConfig::TIniText::Set(const QString &section, const QString &key, const QString &value)
{
    const qsizetype header = FindSection(section);
    if (header < 0) {
        fLines.append(ParseLine(ToAnsi(QLatin1Char('[') + section + QLatin1Char(']'))));
        fLines.append(ParseLine(ToAnsi(key + QLatin1Char('=') + value)));
        return;
    }
    qsizetype lastKey = header;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i) {
        const TIniLine &line = fLines.at(i);
        if (line.Kind != TIniLine::lkKey)
            continue;
        if (SameName(line.Name, key)) {
            fLines[i] = ParseLine(ToAnsi(line.Name + QLatin1Char('=') + value));
            return;
        }
        lastKey = i;
    }
    fLines.insert(lastKey + 1, ParseLine(ToAnsi(key + QLatin1Char('=') + value)));
}

namespace {
bool AllOf(QStringView text, bool (*test)(QChar))
{
    for (QChar c : text)
        if (!test(c))
            return false;
    return !text.isEmpty();
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c)
{
    const QChar lower = c.toLower();
    return IsDigit(c) || (lower >= QLatin1Char('a') && lower <= QLatin1Char('f'));
}

// "0x" and hexadecimal digits, wrapping to 32 bits as the profile functions do.
bool ParseHex(const QString &text, int &value)
{
    bool ok = false;
    const QStringView digits = QStringView(text).mid(2);
    const quint32 hex = AllOf(digits, IsHexDigit) ? digits.toUInt(&ok, 16) : 0;
    if (ok)
        value = int(hex);
    return ok;
}

// Decimal digits with an optional sign; blanks or anything else make it no number.
bool ParseDecimal(const QString &text, int &value)
{
    bool ok = false;
    const bool signed_ = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'));
    const int decimal = AllOf(QStringView(text).mid(signed_ ? 1 : 0), IsDigit) ? text.toInt(&ok, 10) : 0;
    if (ok)
        value = decimal;
    return ok;
}

bool ParseInteger(const QString &text, int &value)
{
    const bool hex = text.size() > 2 && text.at(0) == QLatin1Char('0') &&
                     (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'));
    return hex ? ParseHex(text, value) : ParseDecimal(text, value);
}
} // namespace

TFileConfig::TFileConfig(const QString &iniFileName)
    : FFileName(iniFileName), FState(std::make_unique<TState>())
{
    if (const std::optional<QString> problem = Read())
        FUnreadable.emplace(FFileName, *problem);
    FSections = FState->Text.SectionNames();
}

TFileConfig::~TFileConfig() = default;
TFileConfig::TFileConfig(TFileConfig &&) noexcept = default;
TFileConfig &TFileConfig::operator=(TFileConfig &&) noexcept = default;

void TFileConfig::Reload()
{
    FSections = Refresh() ? FState->Text.SectionNames() : QStringList();
}

// An unreadable file is read only once, at construction: a second look would see the same problem, or,
// once the original is moved aside, only what this object wrote.
bool TFileConfig::Refresh() const
{
    if (FUnreadable)
        return true;
    return (FState->Stamp && *FState->Stamp == StampOf(FFileName)) || !Read();
}

std::optional<QString> TFileConfig::Read() const
{
    const TFileStamp stamp = StampOf(FFileName);
    std::optional<QString> problem = FState->Text.Load(FFileName, stamp);
    // An unsettled stamp may hide an edit still to come in its tick: the next call reads once more.
    if (!problem && stamp.Settled)
        FState->Stamp = stamp;
    else
        FState->Stamp.reset();
    return problem;
}

// The bytes of an unreadable file are never written over: they are moved aside first, and where they cannot
// be, the change lives on in memory for this run only.
void TFileConfig::Save(const TIniText &text) const
{
    if (FUnreadable) {
        FState->Text = text;
        if (FUnreadable->MakeWritable())
            WriteFileAtomically(FFileName, text.Bytes());
        return;
    }
    // A failed write leaves the file, and so what is kept of it, as it was.
    if (!WriteFileAtomically(FFileName, text.Bytes()))
        return;
    FState->Text = text;
    // What was just written is known, so its stamp is trusted even in the tick of the write: that spares a
    // read after every set (see the header for the edit that could pass unseen).
    FState->Stamp = StampOf(FFileName);
}

int TFileConfig::SectionCount() const
{
    return int(FSections.size());
}

QString TFileConfig::GetSections(int index) const
{
    return index >= 0 && index < FSections.size() ? FSections.at(index) : QString();
}

bool TFileConfig::ReadValue(const QString &section, const QString &key, QString &value) const
{
    if (!Refresh())
        return false;
    const qsizetype line = FState->Text.FindKey(section, key);
    if (line < 0)
        return false;
    value = FState->Text.ValueAt(line);
    return true;
}

// A file that became unreadable since construction is not written: that would lose every other setting.
void TFileConfig::WriteValue(const QString &section, const QString &key, const QString &value) const
{
    if (!Refresh())
        return;
    TIniText text = FState->Text;
    // A line break in a value would forge lines of its own.
    text.Set(section, key, ReplaceEnterToSpace(value));
    Save(text);
}

bool TFileConfig::GetBool(const QString &section, const QString &key, bool defaultValue, bool) const
{
    QString text;
    if (!ReadValue(section, key, text)) {
        WriteValue(section, key, QString::number(defaultValue ? 1 : 0));
        return defaultValue;
    }
    int value = 0;
    return ParseInteger(text, value) ? value != 0 : defaultValue;
}

int TFileConfig::GetInteger(const QString &section, const QString &key, int defaultValue, bool) const
{
    QString text;
    if (!ReadValue(section, key, text)) {
        WriteValue(section, key, QString::number(defaultValue));
        return defaultValue;
    }
    int value = 0;
    return ParseInteger(text, value) ? value : defaultValue;
}

QString TFileConfig::GetString(const QString &section, const QString &key, const QString &defaultValue,
                               bool) const
{
    QString value;
    if (ReadValue(section, key, value))
        return value;
    WriteValue(section, key, defaultValue);
    return defaultValue;
}

TDateTime TFileConfig::GetDate(const QString &section, const QString &key, TDateTime defaultValue, bool) const
{
    QString text;
    TDateTime value = 0;
    return ReadValue(section, key, text) && TryStrToDateTime(text, value) ? value : defaultValue;
}

double TFileConfig::GetFloat(const QString &section, const QString &key, double defaultValue, bool) const
{
    QString text;
    double value = 0;
    return ReadValue(section, key, text) && TryStrToFloat(text, value) ? value : defaultValue;
}

void TFileConfig::SetBool(const QString &section, const QString &key, bool value, bool)
{
    WriteValue(section, key, QString::number(value ? 1 : 0));
}

void TFileConfig::SetInteger(const QString &section, const QString &key, int value, bool)
{
    WriteValue(section, key, QString::number(value));
}

void TFileConfig::SetString(const QString &section, const QString &key, const QString &value, bool)
{
    WriteValue(section, key, value);
}

void TFileConfig::SetDate(const QString &section, const QString &key, TDateTime value, bool)
{
    WriteValue(section, key, DateTimeToStr(value));
}

void TFileConfig::SetFloat(const QString &section, const QString &key, double value, bool)
{
    WriteValue(section, key, FloatToStr(value));
}

bool TFileConfig::KeyExists(const QString &section, const QString &key) const
{
    return Refresh() && FState->Text.FindKey(section, key) >= 0;
}

// A hand-edited file may hold the key more than once: every line of it goes, or an older value would be read
// in its place.
void TFileConfig::DeleteKey(const QString &section, const QString &key)
{
    if (!Refresh())
        return;
    TIniText text = FState->Text;
    qsizetype line = text.FindKey(section, key);
    if (line < 0)
        return;
    for (; line >= 0; line = text.FindKey(section, key))
        text.RemoveLine(line);
    Save(text);
}
