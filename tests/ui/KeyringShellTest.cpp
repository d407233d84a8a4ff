// The program with a real keyring (an unlocked gnome-keyring on the test's own session bus): the password
// typed into the login window lives in the keyring only and the next start signs in without asking; an older
// version's installation in Documents moves to the XDG places and its password into the keyring; the settings
// window shows and changes the passwords of the keyring.

#include "ShellTestSupport.h"
#include "UApplication.h"
#include "UDialogTypes.h"
#include "UDialogs.h"
#include "ULocalState.h"
#include "UPasswordStore.h"
#include "USettingsForm.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTest>

#include <sys/stat.h>

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing settings
// file counts as holding no password.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches the raw bytes rather than parsed settings, so a password key is found in whatever
// section it sits.
bool HoldsAPassword(const QString &settingsFile)
{
    const QByteArray bytes = Bytes(settingsFile);
    return bytes.contains("\nPassword=") || bytes.contains("\nProxyPassword=");
}

// Keeps the permission bits (masked with 07777) and gives 0 when stat fails, so a missing file or
// folder never equals the expected 0600 or 0700.
mode_t Mode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A start that must sign in by itself: no window asks anything.
void ExpectSignedInWithoutAsking(TShell &shell)
{
    // No answers are scripted; every window that opens is still recorded in Seen, which must stay
    // empty.
    DialogScript script({});
    shell.FormCreate();
    QVERIFY2(script.Seen.isEmpty(), qPrintable(Kinds(script.Seen)));
    QVERIFY(!shell.Stopped());
    QVERIFY(!shell.DisconnectedState());
    // Both checks together show the sign-in took the password from the keyring, not from the
    // settings file.
    QCOMPARE(shell.Passwords()->Place(), TPasswordStore::ppKeyring);
    QCOMPARE(shell.Passwords()->Password(), QString(kPassword));
}

// Every line the program logs while it lives, the trace included.
class ScopedLogCapture {
public:
    ScopedLogCapture()
    {
        // The trace category is switched on so the login window's trace line is logged; the
        // destructor clears the rule again.
        QLoggingCategory::setFilterRules("zentrio.trace=true");
        // The handler must be a captureless lambda to convert to QtMessageHandler, so it reaches
        // Lines through this static pointer, which allows one capture at a time.
        sLines = &Lines;
        fPrevious = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { sLines->append(text); });
    }
    ~ScopedLogCapture()
    {
        // The previous handler is restored before sLines is cleared, so no message reaches the
        // lambda after the pointer is null.
        qInstallMessageHandler(fPrevious);
        QLoggingCategory::setFilterRules({});
        sLines = nullptr;
    }
    // A copy would share the static pointer and handler, and destroying either one would undo the
    // capture for both.
    ScopedLogCapture(const ScopedLogCapture &) = delete;
    ScopedLogCapture &operator=(const ScopedLogCapture &) = delete;

    QStringList Lines;

private:
    static inline QStringList *sLines = nullptr;
    QtMessageHandler fPrevious;
};

} // namespace

class KeyringShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    // Each test starts with dialogs not cancelled, no pending end request and the fake service
    // reset, so one test's state does not carry into the next.
    void init()
    {
        SetDialogsCancelled(false);
        ClearEndRequest();
        gService->Control("reset");
    }

    void loginWindowPasswordLivesInTheKeyringOnly()
    {
        ScopedHome home;
        ScopedLogCapture log;
        {
            // Answers go out in order: OK to the welcome, then OK to the login window once its
            // fields are filled.
            DialogScript script({mrOk, mrOk}); // the welcome, then the login window filled in
            // Runs on every dialog before it is answered; the welcome has no such fields, so only
            // the login window gets the user and password.
            script.BeforeAnswer = [](QDialog *dialog) {
                if (auto *user = dialog->findChild<QLineEdit *>("EdUsername"))
                    user->setText(kUser);
                if (auto *password = dialog->findChild<QLineEdit *>("EdPassword"))
                    password->setText(kPassword);
            };
            // The inner scope ends this shell before the files are checked and before the next
            // start.
            TShell shell;
            shell.FormCreate();
            QVERIFY2(DialogsMatch(script.Seen, {"TMessageForm:Welcome", "TUserLoginForm:"}),
                     qPrintable(Kinds(script.Seen)));
            QVERIFY(!shell.DisconnectedState());
            shell.Exit();
        }
        // The password must not be in the file, which is owner-only (0600) inside owner-only
        // folders (0700).
        QVERIFY(!HoldsAPassword(home.UserFile("velkoNotifier.ini")));
        QCOMPARE(Mode(home.UserFile("velkoNotifier.ini")), mode_t(0600));
        QCOMPARE(Mode(QFileInfo(home.UserFile("velkoNotifier.ini")).path()), mode_t(0700));
        QCOMPARE(Mode(QFileInfo(home.UserFile("LogIDList.dat")).path()), mode_t(0700));

        TShell next;
        ExpectSignedInWithoutAsking(next);
        // The trace line proves logging was on, so the absence of the password below means
        // something.
        QVERIFY(log.Lines.join('\n').contains("login window closed: OK")); // the trace was on
        QVERIFY2(!log.Lines.join('\n').contains(kPassword), qPrintable(log.Lines.join('\n')));
    }

    void oldInstallationMovesAndItsPasswordGoesToTheKeyring()
    {
        ScopedHome home;
        const QString oldSettings = home.OldUserFile("velkoNotifier.ini");
        QVERIFY(QDir().mkpath(QFileInfo(oldSettings).path()));
        {
            // The block ends the config before the shell starts, so the shell finds the old
            // installation as the config left it.
            TConfig config(oldSettings, 0);
            config.SetUsername(kUser);
            config.SetPassword(kPassword);
            config.SetFirstStart(false);
            config.SetvelkoToZentrio_Done(true);
        }
        QFile ids(home.OldUserFile("VisitedAlertIDList.dat"));
        QVERIFY(ids.open(QIODevice::WriteOnly));
        // A CRLF line end: the moved file must keep these bytes exactly while the id parses to
        // "4711".
        ids.write("4711\r\n");
        ids.close();

        TShell shell;
        ExpectSignedInWithoutAsking(shell);
        QVERIFY(!QFileInfo::exists(QFileInfo(oldSettings).path()));
        QVERIFY(!HoldsAPassword(home.UserFile("velkoNotifier.ini")));
        QCOMPARE(Bytes(home.UserFile("VisitedAlertIDList.dat")), QByteArray("4711\r\n"));
        QCOMPARE(shell.LocalState()->VisitedAlertIDList, QStringList{"4711"});
        auto *notice = shell.Windows().findChild<QMessageBox *>("PlacesMessage");
        QVERIFY(notice);
        QVERIFY2(notice->text().contains(QFileInfo(home.UserFile("velkoNotifier.ini")).path()),
                 qPrintable(notice->text()));
        // The keyring answered: nothing to say about where the passwords are.
        QVERIFY(!shell.Windows().findChild<QMessageBox *>("PasswordPlaceMessage"));
    }

    void settingsWindowShowsAndChangesTheKeyringsPasswords()
    {
        TSignedInShell signedIn; // the returning user's password moves from the file into the keyring
        TShell &shell = signedIn.Shell();
        QCOMPARE(shell.Passwords()->Place(), TPasswordStore::ppKeyring);
        shell.Windows().ShowWindow(TMainWindow::Settings);
        TSettingsForm *window = shell.Windows().SettingsForm();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *password = window->findChild<QLineEdit *>("EdPassword");
        QCOMPARE(password->text(), QString(kPassword));
        // The trailing space is dropped on the way to the keyring: the store later reads "new
        // pass".
        password->setText("new pass ");
        window->findChild<QLineEdit *>("EdProxyServer")->setText("proxy.example");
        window->findChild<QLineEdit *>("EdProxyUsername")->setText("bob");
        window->findChild<QLineEdit *>("EdProxyPassword")->setText("proxy pass");
        window->close();
        // Flush before checking the file and opening a second store, so both see what the window
        // saved.
        shell.Passwords()->Flush();
        QVERIFY(!HoldsAPassword(signedIn.Home().UserFile("velkoNotifier.ini")));

        // A fresh config and store on the same file must read both passwords back from the keyring
        // alone.
        TConfig config(signedIn.Home().UserFile("velkoNotifier.ini"), 0);
        TPasswordStore next(config);
        next.Open();
        QCOMPARE(next.Password(), QString("new pass"));
        QCOMPARE(next.ProxyPassword(), QString("proxy pass"));
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    // Closing a test's last window must not quit the application while more tests are still to
    // run.
    QApplication::setQuitOnLastWindowClosed(false);
    KeyringShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeyringShellTest.moc"
