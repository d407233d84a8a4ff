// The message, confirmation and progress windows and the calls that show them.

#include "ModalWatchdog.h"
#include "TestSupport.h"
#include "UConfig.h"
#include "UConfirmationForm.h"
#include "UDateTime.h"
#include "UDialogs.h"
#include "UMessageForm.h"
#include "UProgressForm.h"
#include "WidgetSteps.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// Once the next modal window is up, hands it to action. Returns a flag telling whether one came up.
std::shared_ptr<bool> OnModal(const std::function<void(QDialog *)> &action)
{
    auto shown = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [shown, action] {
        // The zero-delay timer fires only once an event loop runs, which is the modal window's own
        // loop started by the call under test, so OnModal must be called before that call. If no
        // QDialog is the active modal widget at that moment, the action is skipped and the flag
        // stays false.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *shown = true;
            action(dialog);
        }
    });
    // The flag is shared with the queued lambda so it can still be set after OnModal returns;
    // callers read it once the blocking call has come back.
    return shown;
}

void Click(QWidget *form, const char *button)
{
    // The click lands 5 pixels in from the top-left corner of the child, which is inside even a
    // small control such as the close mark.
    QTest::mouseClick(Child<QWidget>(form, button), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// One way of leaving a modal window.
void Leave(QDialog *dialog, const QString &how)
{
    // "Escape" and "Enter" are keys sent to the window. Any other text is taken as the name of the
    // child to click, as the data rows' "BuClose", "ImClose", "BuYes" and others are.
    if (how == "Escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == "Enter")
        QTest::keyClick(dialog, Qt::Key_Return);
    else
        Click(dialog, qPrintable(how));
}

QString VisiblePicture(QWidget *form, const QStringList &names)
{
    // Joins the names of the labels that are not hidden, so exactly one shown gives its name, and
    // none shown gives "" as the confirmation rows expect. Two shown would give a joined name that
    // no row expects.
    QString visible;
    for (const QString &name : names) {
        // isHidden, not isVisible, because the form is never shown here, and isVisible would be
        // false for every child.
        if (!Child<QLabel>(form, qPrintable(name))->isHidden())
            visible += name;
    }
    return visible;
}

void Screenshot(QWidget *form, const QString &name)
{
    form->grab().save(QStringLiteral(ZN_SCREENSHOT_DIR "/%1.png").arg(name));
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void messageKinds_data();
    void messageKinds();
    void messageButtonsAndMoreInformation();
    void messageAnswers_data();
    void messageAnswers();
    void confirmationKinds();
    void confirmationAnswers_data();
    void confirmationAnswers();
    void throttleDecision();
    void throttledMessage();
    void cancelledWhileStopping();
    void openDialogsCloseWhenStopping();
    void progress();
    void unansweredWindowFailsTheTestSoon();

private:
    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    // Holds the ini files of the throttle and stopping tests, so no run touches another's
    // settings.
    QTemporaryDir fFolder;
};

void DialogsTest::initTestCase()
{
    QVERIFY(fFolder.isValid());
    QDir().mkpath(ZN_SCREENSHOT_DIR);
}

void DialogsTest::cleanup()
{
    // Tests that set the cancelled flag would otherwise make every later window return at once
    // without showing.
    SetDialogsCancelled(false);
}

void DialogsTest::messageKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("title");
    QTest::newRow("warning") << int(mtWarning) << "ImWarning"
                             << "Warning";
    QTest::newRow("error") << int(mtError) << "ImError"
                           << "Error";
    QTest::newRow("information") << int(mtInformation) << "ImInformation"
                                 << "Information";
    QTest::newRow("custom") << int(mtCustom) << "ImOk"
                            << "Information";
    // The confirmation kind shows none of the four pictures and keeps the plain "Message" title.
    QTest::newRow("confirmation") << int(mtConfirmation) << ""
                                  << "Message";
}

void DialogsTest::messageKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);
    QFETCH(QString, title);
    TMessageForm form;
    QCOMPARE(form.windowTitle(), QString("Zentrio Notifier - Message"));
    QCOMPARE(form.ClientSize(), QSize(422, 145));
    form.SetMessage(TMsgDlgType(kind), "The service could not be reached.", QString(), obNone);
    QCOMPARE(VisiblePicture(&form, {"ImWarning", "ImError", "ImInformation", "ImOk"}), picture);
    QCOMPARE(form.FormTitle(), title);
    QCOMPARE(Child<QLabel>(&form, "LaMessage")->text(), QString("The service could not be reached."));
    Screenshot(&form, "message-" + QString(QTest::currentDataTag()));
}

void DialogsTest::messageButtonsAndMoreInformation()
{
    // One row per second-button type. With obNone the button is hidden but keeps its default
    // caption.
    const struct {
        TOtherButtonType other;
        bool visible;
        const char *caption;
    } buttons[] = {
        {obNone, false, "Other function"}, {obCancel, true, "Cancel"}, {obRelogin, true, "Relogin"}};
    for (const auto &b : buttons) {
        TMessageForm form;
        form.SetMessage(mtError, "Wrong password.", QString(), b.other);
        auto *other = Child<QPushButton>(&form, "BuOther");
        // The form is not shown, so "shown" means not hidden, compared the same way as in
        // VisiblePicture.
        QCOMPARE(!other->isHidden(), b.visible);
        QCOMPARE(other->text(), QString(b.caption));
        QCOMPARE(Child<QPushButton>(&form, "BuClose")->text(), QString("OK"));
    }

    TMessageForm form;
    auto *more = Child<QLabel>(&form, "LaMoreInformation");
    QCOMPARE(more->text(), QString("More information"));
    form.SetMessage(mtError, "Upload failed.", "Code: 12", obRelogin);
    QVERIFY(!more->isHidden());
    QCOMPARE(more->toolTip(), QString("Code: 12"));
    // The form is shown so the label can take the tool-tip event. The help event sent straight to
    // the label stands for a hover, and QTRY_COMPARE polls until the tip's text appears.
    form.show();
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), more->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(more, &hover);
    QTRY_COMPARE(QToolTip::text(), QString("Code: 12"));
    // The tip is hidden so it is not in the screenshot and does not carry into later tests.
    QToolTip::hideText();
    Screenshot(&form, "message-relogin-more-information");
    // An empty detail hides "More information" again, so the label follows each SetMessage and not
    // only the first.
    form.SetMessage(mtError, "Upload failed.", QString(), obNone);
    QVERIFY(more->isHidden());
}

void DialogsTest::messageAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << "BuClose" << true;
    QTest::newRow("close mark") << "ImClose" << true;
    QTest::newRow("second button") << "BuOther" << false;
    QTest::newRow("Escape") << "Escape" << true;
    QTest::newRow("Enter") << "Enter" << true;
}

void DialogsTest::messageAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, ok);
    TMessageForm form;
    // ShowMessage blocks in its modal loop, so the answer is queued first and runs inside that
    // loop. Every way out counts as OK except the second button.
    const auto shown = OnModal([how](QDialog *dialog) { Leave(dialog, how); });
    QCOMPARE(form.ShowMessage(mtWarning, "Sign in again?", QString(), obCancel), ok);
    QVERIFY(*shown);
    QVERIFY(!form.isVisible());
}

void DialogsTest::confirmationKinds()
{
    const struct {
        TMsgDlgType kind;
        const char *picture;
    } cases[] = {{mtWarning, "ImYellow"},
                 {mtError, "ImRed"},
                 {mtInformation, "ImBlue"},
                 {mtConfirmation, "ImGreen"},
                 {mtCustom, ""}};
    for (const auto &c : cases) {
        TConfirmationForm form;
        QCOMPARE(form.windowTitle(), QString("Zentrio Notifier - Confirmation"));
        // The custom kind gets an empty detail, and its "More information" label is the one that
        // is hidden.
        form.SetQuestion(c.kind, "Delete the read log events?", c.kind == mtCustom ? "" : "All of them");
        QCOMPARE(VisiblePicture(&form, {"ImYellow", "ImRed", "ImBlue", "ImGreen"}), QString(c.picture));
        QCOMPARE(form.FormTitle(), QString("Confirmation"));
        QCOMPARE(Child<QLabel>(&form, "LaMoreInformation")->isHidden(), c.kind == mtCustom);
        if (c.kind == mtConfirmation)
            Screenshot(&form, "confirmation");
    }
}

void DialogsTest::confirmationAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << "BuYes" << int(mrYes);
    QTest::newRow("No") << "BuNo" << int(mrNo);
    // The close mark and Escape both answer No, and Enter answers Yes, the same as the Yes button.
    QTest::newRow("close mark") << "ImClose" << int(mrNo);
    QTest::newRow("Escape") << "Escape" << int(mrNo);
    QTest::newRow("Enter") << "Enter" << int(mrYes);
}

void DialogsTest::confirmationAnswers()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    // Through the call the rest of the program uses.
    const auto shown = OnModal([how](QDialog *dialog) { Leave(dialog, how); });
    QCOMPARE(int(Confirmation(mtConfirmation, "Exit Zentrio Notifier?")), answer);
    QVERIFY(*shown);
}

void DialogsTest::throttleDecision()
{
    // Last shown at 13:50. The rows show the message is due again from exactly 15 minutes on:
    // 14:04:59 is one second short, 14:05:00 is due. A time before the last one is not due.
    const TDateTime last = EncodeDateTime(QDate(2024, 3, 1), QTime(13, 50, 0));
    const struct {
        QTime now;
        bool due;
    } cases[] = {
        {QTime(13, 50, 0), false}, {QTime(14, 4, 59), false}, {QTime(14, 5, 0), true},
        {QTime(14, 5, 1), true},   {QTime(13, 30, 0), false}, // the clock went back
    };
    for (const auto &c : cases) {
        const TDateTime now = EncodeDateTime(QDate(2024, 3, 1), c.now);
        QVERIFY2(ThrottledMessageDue(now, last) == c.due, qPrintable(c.now.toString()));
    }
    // A last time of 0 means never shown, so the message is always due.
    QVERIFY(ThrottledMessageDue(EncodeDateTime(QDate(2024, 3, 1), QTime(0, 0)), 0)); // never shown before
}

void DialogsTest::throttledMessage()
{
    TConfig config(fFolder.filePath("throttle.ini"), 1);
    const QDateTime start(QDate(2024, 3, 1), QTime(13, 50, 0));
    // The fake clock fixes Now at 13:50 and moves it only when advanced, so the stored times can
    // be compared exactly.
    FakeClock clock(start);

    // First message: shown, and its time stored.
    auto shown = OnModal([](QDialog *dialog) { Click(dialog, "BuClose"); });
    QVERIFY(ShowMessage(mtError, "No connection.", QString(), config.LastErrorTime(), &config));
    QVERIFY(*shown);
    QCOMPARE(config.LastErrorTime(), FromQDateTime(start));

    // Ten minutes later: nothing shown, the stored time kept.
    clock.AdvanceSeconds(600);
    shown = OnModal([](QDialog *dialog) { Click(dialog, "BuClose"); });
    // At 600 s, 10 minutes is under 15, so no window comes up and false is returned. processEvents
    // lets the queued check run, and it finds no modal window, so the flag stays false.
    QVERIFY(!ShowMessage(mtError, "No connection.", QString(), config.LastErrorTime(), &config));
    QCoreApplication::processEvents();
    QVERIFY(!*shown);
    QCOMPARE(config.LastErrorTime(), FromQDateTime(start));

    // Fifteen minutes after the first: shown again.
    clock.AdvanceSeconds(300);
    shown = OnModal([](QDialog *dialog) { Click(dialog, "BuOther"); });
    // At 900 s the message is due and shown. Leaving by the second button returns false, yet the
    // time is stored anyway: showing, not the answer, updates it.
    QVERIFY(!ShowMessage(mtError, "No connection.", QString(), config.LastErrorTime(), &config, obRelogin));
    QVERIFY(*shown);
    QCOMPARE(config.LastErrorTime(), FromQDateTime(start.addSecs(900)));
}

void DialogsTest::cancelledWhileStopping()
{
    TConfig config(fFolder.filePath("stopping.ini"), 1);
    // With the flag set beforehand, no window opens at all. Each call returns its negative answer
    // at once, and the throttle time stays 0.
    SetDialogsCancelled(true);
    QVERIFY(DialogsCancelled());
    const auto shown = OnModal([](QDialog *dialog) { dialog->accept(); });
    QVERIFY(!ShowMessage(mtInformation, "Welcome!"));
    QCOMPARE(Confirmation(mtConfirmation, "Exit?"), mrNo);
    QVERIFY(!ShowMessage(mtError, "No connection.", QString(), 0, &config));
    QCoreApplication::processEvents();
    QVERIFY(!*shown);
    QCOMPARE(config.LastErrorTime(), 0.0);
}

void DialogsTest::openDialogsCloseWhenStopping()
{
    // The stop comes while the window is up, for instance from a timer.
    auto shown = OnModal([](QDialog *) { SetDialogsCancelled(true); });
    // Setting the flag from inside the open window closes it, and the call returns false as if
    // declined.
    QVERIFY(!ShowMessage(mtInformation, "Welcome!"));
    QVERIFY(*shown);

    // Cleared again so the confirmation window actually comes up before being cancelled in its
    // turn.
    SetDialogsCancelled(false);
    shown = OnModal([](QDialog *) { SetDialogsCancelled(true); });
    QCOMPARE(Confirmation(mtConfirmation, "Exit?"), mrNo);
    QVERIFY(*shown);
}

void DialogsTest::progress()
{
    TProgressForm form;
    QCOMPARE(form.windowTitle(), QString("Zentrio Notifier - Progress"));
    QCOMPARE(form.ClientSize(), QSize(274, 73));
    // The progress window has neither a close mark nor mouse moving: both members are empty or
    // false here.
    QVERIFY(!form.ImClose);
    QVERIFY(!form.MouseMove);
    auto *bar = Child<QProgressBar>(&form, "ProgressBar");
    // The bar keeps 10-pixel margins: 274 − 2 × 10 = 254 wide.
    QCOMPARE(bar->geometry(), QRect(10, 40, 254, 22));

    form.show();
    // StartProgress sets the title and the range 0 to 400, and StopProgress later hides the
    // window.
    form.StartProgress("Downloading upgrade", 400);
    QCOMPARE(form.FormTitle(), QString("Downloading upgrade"));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 400);
    form.SetProgress(100);
    QCOMPARE(bar->value(), 100);
    Screenshot(&form, "progress");
    form.StopProgress();
    QVERIFY(!form.isVisible());
}

// A message that no one answers ends within the watchdog's patience, failing the test with its text, instead
// of holding the test until the runner's limit.
void DialogsTest::unansweredWindowFailsTheTestSoon()
{
    // A second watchdog with 300 ms patience fails this message. QEXPECT_FAIL with Continue
    // records that failure as expected and goes on to check the time: well under the 2000 ms
    // bound.
    ModalWatchdog watchdog(300);
    QElapsedTimer timer;
    timer.start();
    QEXPECT_FAIL("", "the watchdog fails the test on purpose here", Continue);
    ShowMessage(mtError, "No one answers this.");
    QVERIFY(timer.elapsed() < 2000);
}

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
