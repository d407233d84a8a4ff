#pragma once
// What the tests of a module (UModule.h) look at: the libraries this process has loaded, and this test
// program started again, to see a module's first use in a fresh process (a process loads each module once).

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// The files this process has mapped whose name starts with NameStart, by path, each once.
inline QStringList MappedFiles(const QString &NameStart)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("no /proc/self/maps");
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (!line.contains('/'))
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (QFileInfo(path).fileName().startsWith(NameStart) && !files.contains(path))
            files << path;
    }
    return files;
}

// Puts what stands as a module at Path: nothing (an empty Module), a text file ("text") or a link to the
// library Module names. False when it cannot.
inline bool PutModule(const QString &Path, const QString &Module)
{
    if (Module == QLatin1String("text")) {
        QFile text(Path);
        return text.open(QIODevice::WriteOnly) && text.write("not a library\n") > 0;
    }
    return Module.isEmpty() || QFile::link(Module, Path);
}

// This test program, run again with Arguments: how it ended, its output and its error output (where its trace
// goes). A run that crashes or takes over 30 s has the exit code -1.
struct TRunAgain {
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

inline TRunAgain RunAgain(const QStringList &Arguments)
{
    QProcess again;
    again.start(QCoreApplication::applicationFilePath(), Arguments);
    TRunAgain run;
    const bool finished = again.waitForFinished(30000);
    if (finished && again.exitStatus() == QProcess::NormalExit)
        run.ExitCode = again.exitCode();
    run.Output = QString::fromLocal8Bit(again.readAllStandardOutput());
    run.Errors = QString::fromUtf8(again.readAllStandardError());
    return run;
}
