#pragma once
// A program a test starts beside itself (a session bus, a virtual X display), ended with the test, and the
// private session bus made from it: tests that play a desktop service on D-Bus use that, never the user's.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

class THelperProcess {
public:
    bool Start(const QString &program, const QStringList &arguments)
    {
        fProcess.start(program, arguments);
        return fProcess.waitForStarted(5000);
    }
    // The first line it writes on standard output, within five seconds.
    QString FirstLine()
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains('\n') && clock.elapsed() < 5000 && fProcess.state() == QProcess::Running) {
            fProcess.waitForReadyRead(200);
            out += fProcess.readAllStandardOutput();
        }
        return QString::fromUtf8(out).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    QString Errors() { return QString::fromUtf8(fProcess.readAllStandardError()); }
    ~THelperProcess()
    {
        if (fProcess.state() != QProcess::NotRunning) {
            fProcess.kill();
            fProcess.waitForFinished(3000);
        }
    }

private:
    QProcess fProcess;
};

// A session bus daemon of the test's own; Address() is empty when none could be started (Errors() says why).
class TPrivateSessionBus {
public:
    TPrivateSessionBus()
    {
        if (fDaemon.Start(QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")}))
            fAddress = fDaemon.FirstLine();
    }
    const QString &Address() const { return fAddress; }
    QString Errors() { return fDaemon.Errors(); }

private:
    THelperProcess fDaemon;
    QString fAddress;
};
