// The login window: keys, buttons, links, the stored values and the check against the service.

#include "FakeService.h"
#include "ModalWatchdog.h"
#include "UColours.h"
#include "UConfig.h"
#include "UDialogTypes.h"
#include "UOpenUrl.h"
#include "UPasswordStore.h"
#include "UServiceWorker.h"
#include "UUserLoginForm.h"
#include "WidgetSteps.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Presses the left button 5 pixels in from the control's left edge, halfway down. Each control in
// the layout table is at least 11 pixels wide, so that point lies inside every one of them.
void Click(QWidget *form, const char *name)
{
    QWidget *control = Child<QWidget>(form, name);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(5, control->height() / 2));
}

// Clearing first makes the keys replace whatever the form loaded from the settings instead of
// adding to it. The text arrives as key clicks, so it goes through the box's own key handling.
void Type(QWidget *form, const char *edit, const QString &text)
{
    auto *box = Child<QLineEdit>(form, edit);
    box->clear();
    QTest::keyClicks(box, text);
}

// Shows form modally and runs action once the window is active. A window still open after the action is
// closed with mrAbort, so the answer tells whether the action closed it and how.
int RunModal(TUserLoginForm &form, const std::function<void()> &action)
{
    // A zero-delay timer queued before exec() fires inside exec's own event loop, so the action
    // runs while the window is modal. Capturing form by reference holds because form outlives the
    // exec() call that runs the lambda.
    QTimer::singleShot(0, &form, [&form, action] {
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("the login window did not become active");
        action();
        // mrAbort marks "still open after the action", apart from the form's own mrOk or mrCancel.
        // Naming QDialog::done calls the base class's version and bypasses any override in the
        // form's class.
        if (form.isVisible())
            form.QDialog::done(mrAbort);
    });
    // exec() returns the code given to done(), so the answer is mrOk, mrCancel or whatever the
    // form chose, or mrAbort from above.
    return form.exec();
}

// Answers the next message window with OK and records its text. The timer dies with the object, so a
// message that never came cannot leave it waiting for a later test's window.
class MessageAnswer {
public:
    // The object must exist before the click that leads to a message, because that click returns
    // only after the message is closed. The 10 ms timer keeps firing in the nested event loops the
    // login window runs meanwhile.
    MessageAnswer()
    {
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            // While the service is still being asked, the active modal widget is the login window
            // itself; it has no "LaMessage" label, so the poll tries again on the next tick.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            auto *message = dialog ? dialog->findChild<QLabel *>("LaMessage") : nullptr;
            if (!message)
                return; // not yet: the login window waits for the service
            // Stopping before the click keeps a later timeout from answering a second dialog that
            // the click might open.
            fTimer.stop();
            Text = message->text();
            Click(dialog, "BuClose");
        });
        fTimer.start(10);
    }
    // Stays empty when no message window appeared before the object was destroyed.
    QString Text;

private:
    QTimer fTimer;
};

} // namespace

class LoginFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void confirmedValuesAreTrimmedStoredAndSent_data();
    void confirmedValuesAreTrimmedStoredAndSent();
    void cancelLeavesSettingsAlone_data();
    void cancelLeavesSettingsAlone();
    void emptyBox();
    void failedCheckKeepsWindowOpen_data();
    void failedCheckKeepsWindowOpen();
    void busyWhileTheServiceIsAsked();
    void showPassword();
    void typedTextSurvivesFocusChanges();
    void links_data();
    void links();

private:
    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    // Each call builds a fresh worker around a communicator with fixed credentials and the given
    // address, owned by the test that asked for it.
    std::unique_ptr<TServiceWorker> Worker(const QString &url) const;

    // Holds the settings file for the whole run; it is removed together with this object.
    QTemporaryDir fFolder;
    std::unique_ptr<FakeService> fService;
    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TPasswordStore> fPasswords; // not opened: the passwords stay in the file
};

void LoginFormTest::initTestCase()
{
    QVERIFY(fFolder.isValid());
    // The layout test saves its screenshot into this folder, so it must exist first.
    QDir().mkpath(ZN_SCREENSHOT_DIR);
    // One fake service process serves the whole run; init() resets it before each test.
    fService = std::make_unique<FakeService>(FakeServiceProgram(), ZN_TEST_DATA "/fake/basic.json");
    QVERIFY2(fService->IsRunning(), qPrintable(fService->StartError()));
}

void LoginFormTest::init()
{
    // Removing the file first gives every test a configuration built from an empty settings file.
    QFile::remove(fFolder.filePath("velkoNotifier.ini"));
    fConfig = std::make_unique<TConfig>(fFolder.filePath("velkoNotifier.ini"), 1);
    fPasswords = std::make_unique<TPasswordStore>(*fConfig);
    // Resetting clears the scripted behaviour and the recorded requests, which the request counts
    // and the empty checks rely on.
    fService->Control("reset");
}

void LoginFormTest::cleanup()
{
    // Restores the default URL opener and points the host variable back at the fake service,
    // undoing what links() changed.
    SetOpenUrlFunction({});
    qputenv("ZENTRIO_SERVICE_HOST", fService->ServiceHost().toLatin1());
}

std::unique_ptr<TServiceWorker> LoginFormTest::Worker(const QString &url) const
{
    return std::make_unique<TServiceWorker>(
        std::make_unique<TSystrayCommunicator>("nobody", "none", url, QString()));
}

void LoginFormTest::layout()
{
    TUserLoginForm form(*fConfig, *fPasswords, nullptr);
    QCOMPARE(form.windowTitle(), QString("Zentrio Notifier - Login"));
    QCOMPARE(form.FormTitle(), QString("Zentrio login"));
    // As designed; labels whose text needs more room in this font widen, and what lies right of them moves
    // over by as much (the accessibility test covers longer texts).
    int labelWidth = 106;
    // As designed; a label whose size hint is taller raises this, as with the width.
    int labelHeight = 14;
    for (const char *name : {"LaUsername", "LaPassword"}) {
        // For example, if "Username or email:" needs 120 pixels, labelWidth becomes 120 and dx 14.
        // The edits then sit at x 198, and the client width is 381.
        labelWidth = std::max(labelWidth, Child<QLabel>(&form, name)->sizeHint().width());
        labelHeight = std::max(labelHeight, Child<QLabel>(&form, name)->sizeHint().height());
    }
    const int dx = labelWidth - 106;
    QCOMPARE(form.ClientSize(), QSize(367 + dx, 201));
    const struct {
        const char *name;
        QRect geometry;
        const char *text;
    } controls[] = {
        {"LaUsername", QRect(76, 56, labelWidth, labelHeight), "Username or email:"},
        {"EdUsername", QRect(184 + dx, 52, 153, 21), ""},
        {"LaPassword", QRect(76, 88, labelWidth, labelHeight), "Password:"},
        {"EdPassword", QRect(184 + dx, 84, 153, 21), ""},
        {"ChbShowPassword", QRect(320 + dx, 87, 13, 16), ""},
        {"BuOk", QRect(144 + dx, 131, 113, 25), "Login"},
        {"BuCancel", QRect(263 + dx, 131, 75, 25), "Cancel"},
        {"ImOk", QRect(5, 39, 64, 64), ""},
        {"ImClose", QRect(344 + dx, 8, 11, 11), ""},
    };
    for (const auto &c : controls) {
        QWidget *control = Child<QWidget>(&form, c.name);
        QCOMPARE(control->geometry(), c.geometry);
        // For labels the text is compared only when the table gives one; an empty entry skips the
        // text check. Button texts are always compared.
        if (auto *label = qobject_cast<QLabel *>(control); label && *c.text)
            QCOMPARE(label->text(), QString(c.text));
        if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), QString(c.text));
    }
    // Links must not open by themselves: their clicks go through the replaceable open-URL function
    // that links() records.
    for (const char *link : {"AlRegister", "AlHelp", "AlLostPassword"}) {
        auto *label = Child<QLabel>(&form, link);
        QVERIFY(!label->openExternalLinks());
        // Each link's markup must carry the accent colour.
        QVERIFY2(label->text().contains("color: " + clAccentOrange.name()), link);
    }
    QCOMPARE(Child<QLineEdit>(&form, "EdPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(Child<QCheckBox>(&form, "ChbShowPassword")->toolTip(), QString("Show password"));
    // The check box must have no tab focus, so Tab skips it.
    QVERIFY(!(Child<QCheckBox>(&form, "ChbShowPassword")->focusPolicy() & Qt::TabFocus));

    // Setting the values after construction still shows them, because the form reads the settings
    // when it is shown; the screenshot therefore has filled boxes.
    fConfig->SetUsername("anna");
    fConfig->SetPassword("s3cret");
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.grab().save(ZN_SCREENSHOT_DIR "/login.png");
}

void LoginFormTest::confirmedValuesAreTrimmedStoredAndSent_data()
{
    QTest::addColumn<bool>("withService");
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter in the password box, service checks") << true << "Enter";
    QTest::newRow("Login button, service checks") << true << "BuOk";
    QTest::newRow("Enter, no service client yet") << false << "Enter";
}

void LoginFormTest::confirmedValuesAreTrimmedStoredAndSent()
{
    QFETCH(bool, withService);
    QFETCH(QString, how);
    // Without a worker the form gets a null pointer and must store the values without asking the
    // service.
    const auto worker = withService ? Worker(fService->ServiceUrl()) : nullptr;
    TUserLoginForm form(*fConfig, *fPasswords, worker.get());
    const int result = RunModal(form, [&] {
        // Spaces and a tab around the name must be trimmed before storing and sending.
        Type(&form, "EdUsername", "  anna \t");
        // The password exercises both trimming and XML escaping of &, < and > in the request body.
        Type(&form, "EdPassword", " s3cret & <pass>  ");
        if (how == "Enter")
            QTest::keyClick(Child<QLineEdit>(&form, "EdPassword"), Qt::Key_Return);
        else
            Click(&form, "BuOk");
    });
    QCOMPARE(result, int(mrOk));
    QCOMPARE(fConfig->Username(), QString("anna"));
    QCOMPARE(fConfig->Password(), QString("s3cret & <pass>"));

    const QList<FakeRequest> requests = fService->Requests();
    if (!withService) {
        // With no worker no request may reach the service.
        QVERIFY(requests.isEmpty());
        return;
    }
    // Exactly one request: confirming asks the service once.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].Operation, QString("GetUserID"));
    QVERIFY(requests[0].Body.contains("<UserName>anna</UserName>"));
    QVERIFY(requests[0].Body.contains("<Password>s3cret &amp; &lt;pass&gt;</Password>"));
}

void LoginFormTest::cancelLeavesSettingsAlone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape in the user name box") << "Escape";
    QTest::newRow("Cancel button") << "BuCancel";
    QTest::newRow("close mark") << "ImClose";
}

void LoginFormTest::cancelLeavesSettingsAlone()
{
    QFETCH(QString, how);
    // Preset values show that cancelling does not overwrite what was stored.
    fConfig->SetUsername("old");
    fConfig->SetPassword("oldpw");
    const auto worker = Worker(fService->ServiceUrl());
    TUserLoginForm form(*fConfig, *fPasswords, worker.get());
    const int result = RunModal(form, [&] {
        Type(&form, "EdUsername", "anna");
        Type(&form, "EdPassword", "s3cret & <pass>");
        if (how == "Escape")
            QTest::keyClick(Child<QLineEdit>(&form, "EdUsername"), Qt::Key_Escape);
        else
            Click(&form, qPrintable(how));
    });
    QCOMPARE(result, int(mrCancel));
    QCOMPARE(fConfig->Username(), QString("old"));
    QCOMPARE(fConfig->Password(), QString("oldpw"));
    // Cancelling sends nothing to the service.
    QVERIFY(fService->Requests().isEmpty());
}

// An empty box after trimming: the button only moves the focus, Enter closes the window as cancelled.
void LoginFormTest::emptyBox()
{
    TUserLoginForm form(*fConfig, *fPasswords, nullptr);
    bool focusMoved = false;
    int result = RunModal(form, [&] {
        Type(&form, "EdUsername", "anna");
        // Only spaces, so the password is empty after trimming.
        Type(&form, "EdPassword", "   ");
        Click(&form, "BuOk");
        focusMoved = form.focusWidget() == Child<QLineEdit>(&form, "EdUsername");
    });
    // mrAbort means the button left the window open and RunModal closed it.
    QCOMPARE(result, int(mrAbort));
    QVERIFY(focusMoved);

    // The same form object is shown a second time with a new exec() call.
    result = RunModal(form, [&] {
        Type(&form, "EdUsername", " ");
        Type(&form, "EdPassword", "s3cret");
        QTest::keyClick(Child<QLineEdit>(&form, "EdPassword"), Qt::Key_Return);
    });
    QCOMPARE(result, int(mrCancel));
    // Nothing was stored: init() removed the settings file, so both values stay empty.
    QCOMPARE(fConfig->Username(), QString());
    QCOMPARE(fConfig->Password(), QString());
}

void LoginFormTest::failedCheckKeepsWindowOpen_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("message");
    QTest::newRow("login refused") << true
                                   << "Login error, make sure you typed the username or email and password!";
    // Nothing listens on port 1: the connection itself fails and the transport's text is shown.
    QTest::newRow("service unreachable") << false << "The service cannot be reached: ";
}

void LoginFormTest::failedCheckKeepsWindowOpen()
{
    QFETCH(bool, reachable);
    QFETCH(QString, message);
    // Scripts the fake service to refuse the login.
    if (reachable)
        fService->Control("refuse-login");
    const auto worker =
        Worker(reachable ? fService->ServiceUrl() : "https://127.0.0.1:1/app/SOAP_systray_client/");
    TUserLoginForm form(*fConfig, *fPasswords, worker.get());
    QString shown;
    bool usernameFocused = false;
    const int result = RunModal(form, [&] {
        Type(&form, "EdUsername", "anna ");
        Type(&form, "EdPassword", " s3cret & <pass>");
        // Focus starts on the password, so finding it on the user name later proves the form moved
        // it.
        Child<QLineEdit>(&form, "EdPassword")->setFocus();
        // Created before the click, because the click returns only after the message is answered.
        MessageAnswer answer;
        Click(&form, "BuOk");
        shown = answer.Text;
        usernameFocused = form.focusWidget() == Child<QLineEdit>(&form, "EdUsername");
    });
    // A failed check keeps the window open, so RunModal closes it with mrAbort.
    QCOMPARE(result, int(mrAbort));
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    if (reachable)
        QVERIFY(usernameFocused); // back to the name for another try
    // The trimmed values are stored even though the check failed.
    QCOMPARE(fConfig->Username(), QString("anna"));
    QCOMPARE(fConfig->Password(), QString("s3cret & <pass>"));
    // An unreachable service records no request, so the count is checked only when it is
    // reachable.
    if (reachable)
        QCOMPARE(fService->Requests().size(), 1);
}

// While the service is asked the window repaints and keeps its events going, OK is disabled under the
// wait cursor, and another Enter does nothing; the answer then closes the window with OK, asked once.
void LoginFormTest::busyWhileTheServiceIsAsked()
{
    // The fake service holds its answer to the check for one second.
    fService->Control("stall", {{"operation", "GetUserID"}, {"seconds", 1}});
    const auto worker = Worker(fService->ServiceUrl());
    TUserLoginForm form(*fConfig, *fPasswords, worker.get());
    bool okDisabled = false;
    bool waitCursor = false;
    int ticks = 0;
    // The ticker counts event-loop turns during the wait: at 20 ms, one second gives about 50.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    const int result = RunModal(form, [&] {
        Type(&form, "EdUsername", "anna");
        Type(&form, "EdPassword", "s3cret & <pass>");
        // Fires halfway through the stall to read the busy state and press Enter a second time
        // while the check is still running.
        QTimer::singleShot(500, &form, [&] {
            okDisabled = !Child<QPushButton>(&form, "BuOk")->isEnabled();
            waitCursor = QGuiApplication::overrideCursor() &&
                         QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            QTest::keyClick(Child<QLineEdit>(&form, "EdPassword"), Qt::Key_Return);
        });
        ticker.start(20);
        // The click returns only when the service answers, because the form waits inside it while
        // it keeps processing events.
        Click(&form, "BuOk");
        ticker.stop();
    });
    QCOMPARE(result, int(mrOk));
    QVERIFY(okDisabled);
    QVERIFY(waitCursor);
    QVERIFY2(ticks >= 30, qPrintable(QString::number(ticks))); // about 50 in the second of waiting
    // The wait cursor is removed once the answer arrives.
    QVERIFY(!QGuiApplication::overrideCursor());
    // One request proves the second Enter sent nothing.
    QCOMPARE(fService->Requests().size(), 1);
}

void LoginFormTest::showPassword()
{
    TUserLoginForm form(*fConfig, *fPasswords, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *password = Child<QLineEdit>(&form, "EdPassword");
    auto *box = Child<QCheckBox>(&form, "ChbShowPassword");
    // The box starts in password mode, so the three clicks give Normal, Password, Normal.
    for (QLineEdit::EchoMode expected : {QLineEdit::Normal, QLineEdit::Password, QLineEdit::Normal}) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QCOMPARE(password->echoMode(), expected);
    }
}

void LoginFormTest::typedTextSurvivesFocusChanges()
{
    fConfig->SetUsername("anna");
    fConfig->SetPassword("s3cret");
    TUserLoginForm form(*fConfig, *fPasswords, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(Child<QLineEdit>(&form, "EdUsername")->text(), QString("anna"));
    QCOMPARE(Child<QLineEdit>(&form, "EdPassword")->text(), QString("s3cret"));
    // On showing, the focus starts in the user name box.
    QVERIFY(Child<QLineEdit>(&form, "EdUsername")->hasFocus());

    Type(&form, "EdUsername", "typed");
    Type(&form, "EdPassword", "not confirmed");
    // A second top-level window takes the activation away and gives it back, three times over.
    QWidget other;
    for (int round = 0; round < 3; ++round) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(Child<QLineEdit>(&form, "EdUsername")->text(), QString("typed"));
        QCOMPARE(Child<QLineEdit>(&form, "EdPassword")->text(), QString("not confirmed"));
    }
    // Only confirming writes to the settings; the text typed so far is not stored.
    QCOMPARE(fConfig->Username(), QString("anna")); // nothing is stored before the user confirms

    // Opened again, the window shows the settings anew.
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(Child<QLineEdit>(&form, "EdUsername")->text(), QString("anna"));
}

void LoginFormTest::links_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("url");
    QTest::newRow("register") << "AlRegister"
                              << "https://pages.example:8443/vkregister?fr=systray";
    QTest::newRow("help") << "AlHelp"
                          << "https://pages.example:8443/systray_help";
    QTest::newRow("lost password") << "AlLostPassword"
                                   << "https://pages.example:8443/user/password";
}

void LoginFormTest::links()
{
    QFETCH(QString, label);
    QFETCH(QString, url);
    // The link addresses are built from this host; cleanup() sets it back.
    qputenv("ZENTRIO_SERVICE_HOST", "pages.example:8443");
    QStringList opened;
    // Records the addresses instead of opening them.
    SetOpenUrlFunction([&opened](const QString &address) { opened << address; });

    TUserLoginForm form(*fConfig, *fPasswords, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Click(&form, qPrintable(label));
    // The click must open exactly one address, the expected one.
    QCOMPARE(opened, QStringList{url});
    // Following a link leaves the login window open.
    QVERIFY(form.isVisible());
}

// Q_OBJECT in a class defined in this .cpp file needs the moc output included at the end.
QTEST_MAIN(LoginFormTest)
#include "LoginFormTest.moc"
