#pragma once
// The single-byte code page of the program's text files, and line files written the way they are read.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Characters the code page lacks become '?'.
QByteArray ToAnsi(const QString &text);
QString FromAnsi(QByteArrayView bytes);

// Every CR and LF becomes one blank, so a text stays on its line; the length does not change.
QString ReplaceEnterToSpace(const QString &text);

// Raw lines split at LF with a trailing CR dropped; a last line without LF counts, a final line end adds
// none.
QList<QByteArray> SplitRawLines(QByteArrayView bytes);

// Lines split at LF with a trailing CR dropped; a last line without LF counts, a final line end adds none.
QStringList SplitLines(QByteArrayView bytes);

// Reads a code-page text file into lines; false when it cannot be opened or read.
bool ReadAnsiLines(const QString &path, QStringList &lines);

// Replaces the file by the lines, each ended by CR LF. The old file stays whole when the write fails.
bool WriteAnsiLines(const QString &path, const QStringList &lines);

// Replaces the file by bytes atomically, readable and writable by the user only (0600); false (old file
// untouched) on any failure.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes);
