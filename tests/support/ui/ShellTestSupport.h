#pragma once
// Fixtures of the shell's tests: a throwaway home, settings written ahead, the fake service, and a script
// that answers the modal windows the program opens.

#include "FakeService.h"
#include "UConfig.h"
#include "UMainForm.h"
#include "UPaths.h"
#include "UShell.h"
#include "UTrayIcon.h"
#include "UWatchers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Per test: HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR inside a fresh temporary folder.
class ScopedHome {
public:
    ScopedHome()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            fSaved.append({name, qgetenv(name)});
        qputenv("HOME", fDir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (fDir.path() + "/config").toLocal8Bit());
        QDir().mkpath(fDir.path() + "/runtime");
        QFile::setPermissions(fDir.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (fDir.path() + "/runtime").toLocal8Bit());
    }
    ~ScopedHome()
    {
        for (const auto &[name, value] : fSaved)
            qputenv(name, value);
    }
    ScopedHome(const ScopedHome &) = delete;
    ScopedHome &operator=(const ScopedHome &) = delete;

    QString UserFile(const QString &name) const { return GetUserFilePath(GetHomeDir(), name); }

    // Settings of a user who has run the program before.
    void WriteSettings(const QString &user, const QString &password) const
    {
        QDir().mkpath(QFileInfo(UserFile("velkoNotifier.ini")).path());
        TConfig config(UserFile("velkoNotifier.ini"), 0);
        config.SetUsername(user);
        config.SetPassword(password);
        config.SetFirstStart(false);
        config.SetvelkoToZentrio_Done(true);
    }

private:
    QTemporaryDir fDir;
    QList<QPair<const char *, QByteArray>> fSaved;
};

// One modal window as the script met it: its class and the text of its message, if it has one.
struct SeenDialog {
    QString Kind;
    QString Text;
    QString MoreInformation;
};

// Answers every modal window with the next answer (a done() result); windows beyond the answers are
// cancelled. Keeps what it saw. A window is answered once per showing: it is marked when answered and the
// mark goes when it closes, so a new window that happens to get the address of the last one is answered
// too.
class DialogScript : public QObject {
public:
    explicit DialogScript(QList<int> answers) : fAnswers(std::move(answers))
    {
        connect(&fTimer, &QTimer::timeout, this, &DialogScript::Poll);
        fTimer.start(20);
    }
    QList<SeenDialog> Seen;

private:
    void Poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->property(kAnswered).toBool())
            return;
        dialog->setProperty(kAnswered, true);
        connect(
            dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty(kAnswered, false); },
            Qt::SingleShotConnection);
        SeenDialog seen{QString::fromLatin1(dialog->metaObject()->className()), {}, {}};
        if (auto *label = dialog->findChild<QLabel *>("LaMessage"))
            seen.Text = label->text();
        if (auto *label = dialog->findChild<QLabel *>("LaMoreInformation"))
            seen.MoreInformation = label->toolTip(); // the hint line
        Seen.append(seen);
        const int answer = fAnswers.isEmpty() ? QDialog::Rejected : fAnswers.takeFirst();
        if (answer == QDialog::Rejected)
            dialog->reject();
        else
            dialog->done(answer);
    }

    static constexpr const char *kAnswered = "answeredByTestScript";
    QList<int> fAnswers;
    QTimer fTimer;
};

// Whether the windows met are, in order, of these kinds ("<class>:<start of the message>").
inline bool DialogsMatch(const QList<SeenDialog> &seen, const QStringList &expected)
{
    if (seen.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (!(seen[i].Kind + QLatin1Char(':') + seen[i].Text).startsWith(expected[i]))
            return false;
    }
    return true;
}

// A stop asks the application to end; the request stays pending until the application's loop has run and
// would end every later modal loop at once. Runs the loop once so that the next test starts clean.
inline void ClearEndRequest()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

inline QString ScenarioFile()
{
    return QStringLiteral(ZN_TEST_DATA "/fake/basic.json");
}

// The user of the basic scenario.
inline const char *kUser = "anna";
inline const char *kPassword = "s3cret & <pass>";

// The connection check as a watcher runs it, waited for: the probe on the service worker, its outcome here;
// false when the caller is to leave.
inline bool CheckConnection(TShell &shell, bool showInformation)
{
    return shell.CheckConnectedState(shell.ServiceWorker()->Wait(&ProbeConnection), showInformation);
}

// The start-up and the start timer's tick, with both watchers stopped so that the test ticks them itself.
inline void StartWithWatchersStopped(TShell &shell)
{
    shell.FormCreate();
    QTest::qWait(150);
    shell.Watchers()->LogCheckTimer()->stop();
    shell.Watchers()->AlertCheckTimer()->stop();
}

// Same picture as a resource file.
inline bool ShowsPicture(const QIcon &icon, const QString &resource)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) ==
           QImage(resource).convertToFormat(QImage::Format_ARGB32);
}
