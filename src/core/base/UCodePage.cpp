#include "UCodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kAnsiCodePage = "windows-1250";
}

// Opening a converter for the code page is costly next to converting one line, so each thread keeps one of
// each kind. Stateless: no call leaves anything behind for the next one.
QByteArray ToAnsi(const QString &text)
{
    thread_local QStringEncoder encoder(kAnsiCodePage, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // The converter marks a character the code page lacks with SUB; the system's profile functions write '?'.
    const QList<uint> codePoints = text.toUcs4();
    if (bytes.size() == codePoints.size()) {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\x1A' && codePoints[i] != 0x1A)
                bytes[i] = '?';
    }
    return bytes;
}

QString FromAnsi(QByteArrayView bytes)
{
    thread_local QStringDecoder decoder(kAnsiCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString ReplaceEnterToSpace(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return result;
}

QList<QByteArray> SplitRawLines(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line.toByteArray());
        start = end + 1;
    }
    return lines;
}

QStringList SplitLines(QByteArrayView bytes)
{
    QStringList lines;
    for (const QByteArray &line : SplitRawLines(bytes))
        lines.append(FromAnsi(line));
    return lines;
}

bool ReadAnsiLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    lines = SplitLines(bytes);
    return true;
}

bool WriteAnsiLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += ToAnsi(line) + "\r\n";
    return WriteFileAtomically(path, bytes);
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The program's files are the user's alone, whatever the umask or the mode of the file replaced.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
