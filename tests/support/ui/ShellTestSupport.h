#pragma once
// Fixtures of the shell's tests: a throwaway home, settings written ahead, the fake service the program's
// tests share, a signed-in shell for one test, and a script that answers the modal windows the program opens.

#include "FakeService.h"
#include "TestSupport.h"
#include "UConfig.h"
#include "UMainForm.h"
#include "UOpenUrl.h"
#include "UPaths.h"
#include "UShell.h"
#include "UTrayIcon.h"
#include "UUserPlaces.h"
#include "UWatchers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Per test: HOME, XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR inside a fresh temporary folder.
class ScopedHome {
public:
    ScopedHome()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            fSaved.append({name, qgetenv(name)});
        qputenv("HOME", fDir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (fDir.path() + "/config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", (fDir.path() + "/state").toLocal8Bit());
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

    // Where the program keeps a file of the user's: the settings in the config folder, the rest in the state
    // folder.
    QString UserFile(const QString &name) const
    {
        const TUserPlaces places{XdgConfigFolder(), XdgStateFolder()};
        return name == kSettingsFileName ? places.SettingsFile() : places.StateFile(name);
    }
    // The folder older versions kept them all in.
    QString OldUserFile(const QString &name) const { return GetUserFilePath(GetHomeDir(), name); }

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
    // Called with each window before it is answered: to fill in what the answer needs (a login, say).
    std::function<void(QDialog *)> BeforeAnswer;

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
        if (BeforeAnswer)
            BeforeAnswer(dialog);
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

// The windows met, for a failure's message.
inline QString Kinds(const QList<SeenDialog> &seen)
{
    QStringList kinds;
    for (const SeenDialog &dialog : seen)
        kinds.append(dialog.Kind + QLatin1Char(':') + dialog.Text);
    return kinds.join(" / ");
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

// The fake service the tests of one program share; each test puts it back to the scenario's state.
inline std::unique_ptr<FakeService> gService;

// The start of a window test program, in initTestCase: the screenshot folder made and gService started with
// the basic scenario. False, with the reason in the test's log, when the service does not run.
inline bool StartSuite()
{
    QDir().mkpath(ZN_SCREENSHOT_DIR);
    gService = std::make_unique<FakeService>(FakeServiceProgram(), ScenarioFile());
    if (!gService->IsRunning())
        qWarning("The fake service did not start: %s", qPrintable(gService->StartError()));
    return gService->IsRunning();
}

// How many requests gService has received; a test takes it before a step and reads Calls(from) after.
inline qsizetype RequestCount()
{
    return gService->Requests().size();
}

// The calls gService received after the first `from`, with the arguments that tell them apart:
// "SetTaskDone(201,true)", "GetTasksOfFolder(2,false)", "GetLogs(true)" for a call that records the user's
// view, "MarkLogRead(2,true)"; other operations by name alone.
inline QStringList Calls(qsizetype from)
{
    QStringList calls;
    const QList<FakeRequest> requests = gService->Requests();
    for (qsizetype i = from; i < requests.size(); ++i) {
        const FakeRequest &request = requests[i];
        if (request.Operation == "SetTaskDone")
            calls.append("SetTaskDone(" + request.Field("TaskID") + "," + request.Field("Done") + ")");
        else if (request.Operation == "GetTasksOfFolder")
            calls.append("GetTasksOfFolder(" + request.Field("FolderID") + "," +
                         request.Field("WithWorkTimes") + ")");
        else if (request.Operation == "GetLogs")
            calls.append("GetLogs(" + request.Field("SetLogViewLastTime") + ")");
        else if (request.Operation == "MarkLogRead")
            calls.append("MarkLogRead(" + request.Field("LogID") + "," + request.Field("Read") + ")");
        else
            calls.append(request.Operation);
    }
    return calls;
}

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

// What a test's signed-in shell has besides a returning user's settings; only a setting a test turns off is
// written to the file.
struct TSignedInOptions {
    bool TestClock = false; // a clock of the test's from the scenario's now, that the shell starts on
    bool LogCheck = true;
    bool TimeTracking = true;
    bool HungarianFormats = false;
};

// A signed-in shell for one test, made in init and dropped in cleanup: gService back to the scenario's state,
// a throwaway home with a returning user's settings, the shell started with both watchers stopped and fades
// off (the frame's own test covers fading), and pages the program opens only recorded in Opened.
class TSignedInShell {
public:
    explicit TSignedInShell(const TSignedInOptions &options = {})
    {
        gService->Control("reset");
        if (options.TestClock)
            fClock = std::make_unique<FakeClock>(QDateTime::currentDateTime());
        ClearEndRequest();
        fHome = std::make_unique<ScopedHome>();
        fHome->WriteSettings(kUser, kPassword);
        // Before the start: time tracking on at the start takes over the period running on the service.
        if (!options.TimeTracking)
            TConfig(fHome->UserFile("velkoNotifier.ini"), 0).SetTimeTrackingEnabled(false);
        fShell = std::make_unique<TShell>();
        StartWithWatchersStopped(*fShell);
        fShell->Config()->SetFadeInOutEnabled(false);
        if (!options.LogCheck)
            fShell->Config()->SetLogCheckEnabled(false);
        if (options.HungarianFormats)
            fShell->SetLocaleFormatSettings(HungarianFormat());
        SetOpenUrlFunction([this](const QString &url) { Opened.append(url); });
    }
    ~TSignedInShell() { SetOpenUrlFunction({}); }
    TSignedInShell(const TSignedInShell &) = delete;
    TSignedInShell &operator=(const TSignedInShell &) = delete;

    TShell &Shell() const { return *fShell; }
    const ScopedHome &Home() const { return *fHome; }
    FakeClock &Clock() const { return *fClock; } // with TestClock only

    QStringList Opened;

private:
    // In the order they are made; they go in the reverse one.
    std::unique_ptr<FakeClock> fClock;
    std::unique_ptr<ScopedHome> fHome;
    std::unique_ptr<TShell> fShell;
};

// Same picture as a resource file.
inline bool ShowsPicture(const QIcon &icon, const QString &resource)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) ==
           QImage(resource).convertToFormat(QImage::Format_ARGB32);
}
