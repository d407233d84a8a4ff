#include "UFileConfig.h"

#include "UCodePage.h"
#include "UDateTime.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

bool ParseSection(const QByteArray &line, QString &name)
{
    const QString text = TrimBlanks(FromAnsi(line));
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    if (!text.startsWith(QLatin1Char('[')) || close < 1)
        return false;
    name = TrimBlanks(text.mid(1, close - 1));
    return true;
}

// A key line is "key=value"; comment lines (;) and lines without '=' hold no key.
bool ParseKey(const QByteArray &line, QString &key, QString &value)
{
    const QString text = FromAnsi(line);
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    key = TrimBlanks(text.left(equals));
    if (key.isEmpty() || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('[')))
        return false;
    value = Unquote(TrimBlanks(text.mid(equals + 1)));
    return true;
}

// A readable file has only lines the reader takes for what they are: blank, a comment, a section or a key,
// and no NUL byte (no text file holds one). Any other line would be skipped without a word, so such a file
// is likely not one a person or this program wrote, and it is kept rather than rewritten.
bool IsIniLine(const QByteArray &line)
{
    QString name;
    QString value;
    const QString text = TrimBlanks(FromAnsi(line));
    return !line.contains('\0') && (text.isEmpty() || text.startsWith(QLatin1Char(';')) ||
                                    ParseSection(line, name) || ParseKey(line, name, value));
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
} // namespace

// The file as raw lines, so that lines nobody edits are written back byte for byte.
class TIniText {
public:
    TIniText() = default;
    explicit TIniText(const QList<QByteArray> &lines) : fLines(lines) {}

    // A missing file reads as empty. For a file that exists but cannot be read whole, the reason; only the
    // lines that parse are kept from it.
    std::optional<QString> Load(const QString &path);
    bool Save(const QString &path) const;
    const QList<QByteArray> &Lines() const { return fLines; }

    QStringList SectionNames() const;
    // The line of the key in the section, -1 when missing.
    qsizetype FindKey(const QString &section, const QString &key) const;
    QString ValueAt(qsizetype line) const;
    void Set(const QString &section, const QString &key, const QString &value);
    void RemoveLine(qsizetype line) { fLines.removeAt(line); }

private:
    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype header) const;

    QList<QByteArray> fLines;
};

std::optional<QString> TIniText::Load(const QString &path)
{
    fLines.clear();
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (QFileInfo(path).isDir())
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "it is a folder"));
    if (!file.open(QIODevice::ReadOnly))
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "it cannot be opened: %1")).arg(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Tr(QT_TRANSLATE_NOOP("TFileConfig", "it cannot be read: %1")).arg(file.errorString());
    QList<qsizetype> badLines;
    const QList<QByteArray> lines = SplitRawLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsIniLine(lines.at(i)))
            fLines.append(lines.at(i));
        else
            badLines.append(i + 1);
    }
    return BadLinesReason(badLines);
}

bool TIniText::Save(const QString &path) const
{
    QByteArray bytes;
    for (const QByteArray &line : fLines)
        bytes += line + "\r\n";
    return WriteFileAtomically(path, bytes);
}

QStringList TIniText::SectionNames() const
{
    QStringList names;
    QString name;
    for (const QByteArray &line : fLines)
        if (ParseSection(line, name))
            names.append(name);
    return names;
}

qsizetype TIniText::FindSection(const QString &section) const
{
    QString name;
    for (qsizetype i = 0; i < fLines.size(); ++i)
        if (ParseSection(fLines.at(i), name) && SameName(name, section))
            return i;
    return -1;
}

qsizetype TIniText::SectionEnd(qsizetype header) const
{
    QString name;
    qsizetype end = header + 1;
    while (end < fLines.size() && !ParseSection(fLines.at(end), name))
        ++end;
    return end;
}

qsizetype TIniText::FindKey(const QString &section, const QString &key) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return -1;
    QString name;
    QString value;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (ParseKey(fLines.at(i), name, value) && SameName(name, key))
            return i;
    return -1;
}

QString TIniText::ValueAt(qsizetype line) const
{
    QString key;
    QString value;
    ParseKey(fLines.at(line), key, value);
    return value;
}

// A known key keeps its line and its spelling; a new key follows the last key line of its section, a new
// section goes to the end of the file.
void TIniText::Set(const QString &section, const QString &key, const QString &value)
{
    const qsizetype header = FindSection(section);
    if (header < 0) {
        fLines.append(ToAnsi(QLatin1Char('[') + section + QLatin1Char(']')));
        fLines.append(ToAnsi(key + QLatin1Char('=') + value));
        return;
    }
    qsizetype lastKey = header;
    QString name;
    QString oldValue;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (!ParseKey(fLines.at(i), name, oldValue))
            continue;
        if (SameName(name, key)) {
            fLines[i] = ToAnsi(name + QLatin1Char('=') + value);
            return;
        }
        lastKey = i;
    }
    fLines.insert(lastKey + 1, ToAnsi(key + QLatin1Char('=') + value));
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

TFileConfig::TFileConfig(const QString &iniFileName) : FFileName(iniFileName)
{
    TIniText text;
    if (const std::optional<QString> problem = text.Load(FFileName)) {
        FUnreadable.emplace(FFileName, *problem);
        FHeldLines = text.Lines();
    }
    FSections = text.SectionNames();
}

void TFileConfig::Reload()
{
    TIniText text;
    FSections = Load(text) ? text.SectionNames() : QStringList();
}

// An unreadable file is read only once, at construction: a second look would see the same problem, or,
// once the original is moved aside, only what this object wrote.
bool TFileConfig::Load(TIniText &text) const
{
    if (FUnreadable) {
        text = TIniText(FHeldLines);
        return true;
    }
    return !text.Load(FFileName);
}

// The bytes of an unreadable file are never written over: they are moved aside first, and where they cannot
// be, the change lives on in memory for this run only.
void TFileConfig::Save(const TIniText &text) const
{
    if (FUnreadable) {
        FHeldLines = text.Lines();
        if (!FUnreadable->MakeWritable())
            return;
    }
    text.Save(FFileName);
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
    TIniText text;
    if (!Load(text))
        return false;
    const qsizetype line = text.FindKey(section, key);
    if (line < 0)
        return false;
    value = text.ValueAt(line);
    return true;
}

// A file that became unreadable since construction is not written: that would lose every other setting.
void TFileConfig::WriteValue(const QString &section, const QString &key, const QString &value) const
{
    TIniText text;
    if (!Load(text))
        return;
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
    TIniText text;
    return Load(text) && text.FindKey(section, key) >= 0;
}

// A hand-edited file may hold the key more than once: every line of it goes, or an older value would be read
// in its place.
void TFileConfig::DeleteKey(const QString &section, const QString &key)
{
    TIniText text;
    if (!Load(text))
        return;
    qsizetype line = text.FindKey(section, key);
    if (line < 0)
        return;
    for (; line >= 0; line = text.FindKey(section, key))
        text.RemoveLine(line);
    Save(text);
}
