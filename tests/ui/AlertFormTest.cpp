// The alerts window against the fake service, with the clock in the test's hand: the marked lines of the
// timed tasks, the icon column that sets a task done (and the refusal of a delegated one), the separator
// before done tasks, "Jump to", the countdown and the rebuild without the service when its moment passes,
// a failed load, stay on top, the compact view and where the window opens.

#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "UAlertForm.h"
#include "UApplication.h"
#include "UDialogs.h"
#include "ULocalState.h"
#include "UTaskBar.h"
#include "UVelkoTaskList.h"

#include <QAccessible>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <tuple>

namespace {

void Press(QListWidget *list, int row, int x)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, rect.center().y()));
}

QString AccessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

void ClickPicture(QWidget *picture)
{
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// One tick of a clock timer, now.
void Tick(QTimer *timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

} // namespace

class AlertFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    void cleanupTestCase() { gService.reset(); }

    // A signed-in shell whose watchers stay quiet, in Hungarian formats; the test's clock starts at the
    // scenario's now.
    void init()
    {
        fSignedIn = std::make_unique<TSignedInShell>(
            TSignedInOptions{.TestClock = true, .LogCheck = false, .HungarianFormats = true});
    }
    void cleanup()
    {
        fWindow.reset();
        fSignedIn.reset();
    }

    void frameAndControls()
    {
        TAlertForm window(fSignedIn->Shell().WindowHost());
        QCOMPARE(window.windowTitle(), QString("Zentrio Notifier - Alerts"));
        QCOMPARE(window.FormTitle(), QString("  Alerts"));
        QCOMPARE(window.ClientSize(), QSize(500, 259));
        QCOMPARE(window.LaCountDown->text(), QString());
        QList<QWidget *> controls = window.Body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), 4);
        controls += window.PaHeaderRight->findChildren<QWidget *>();
        controls += {window.LaCountDown, window.ImClose};
        for (const QWidget *control : controls)
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }

    // The scenario's timed tasks sorted (no due moment first): 202 runs until its end, 203 is past its end
    // (it has none), 201 starts within the lead time: announced, and the tray shows an alert. The header
    // counts down to 201's start.
    void showingBuildsTheMarkedLines()
    {
        const ScopedFormatSettings formats(HungarianFormat());
        const qsizetype before = RequestCount();
        TAlertForm &window = ShowWindow();
        QCOMPARE(Calls(before), QStringList({"GetUserID", "GetTimedTasks"}));
        QCOMPARE(Lines(), QStringList({"<*PRG*>Deadline only", "<*OLD*>Started", "<*ALR*>Team meeting"}));
        // A screen reader hears the whole line and the state its icon shows.
        QAccessibleTableInterface *rows = QAccessible::queryAccessibleInterface(List())->tableInterface();
        for (const auto &[row, state] : {std::pair{0, ", in progress"}, {1, ", passed"}, {2, ", due soon"}}) {
            QCOMPARE(rows->cellAt(row, 0)->text(QAccessible::Name), List()->item(row)->text() + state);
            QCOMPARE(List()->item(row)->toolTip(), List()->item(row)->text());
        }
        QVERIFY(fSignedIn->Shell().LocalState()->VisitedAlertIDList.contains("201"));
        QCOMPARE(fSignedIn->Shell().SystrayState(), ssAlertEvent);
        QCOMPARE(List()->visualItemRect(List()->item(1)).height(), 20);
        QVERIFY(window.ClockTimer->isActive());
        QVERIFY(!window.ClockTimer_Compact->isActive());

        Tick(window.ClockTimer);
        QVERIFY2(QRegularExpression("^  >  0:1[12]:\\d\\d$").match(window.LaCountDown->text()).hasMatch(),
                 qPrintable(window.LaCountDown->text()));
        QCOMPARE(window.LaCountDown->palette().color(QPalette::WindowText), clQuietGrey);
        QCOMPARE(window.LaTime->text(), fSignedIn->Clock().CurrentDateTime().time().toString("H:mm"));
        // What a screen reader hears: each value with what it is.
        QCOMPARE(AccessibleName(window.LaCountDown), "Next moment: " + window.LaCountDown->text().mid(5));
        QCOMPARE(AccessibleName(window.LaTime), "Current time: " + window.LaTime->text());
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        window.grab().save(ZN_SCREENSHOT_DIR "/alerts.png");
    }

    // A press in the icon column sets the task done and reloads; done tasks follow the separator, and a
    // done line means its own task, not the one above the separator. A press right of the icons only
    // selects the line.
    void iconColumnSetsDoneAndDoneLinesFollowTheSeparator()
    {
        ShowWindow();
        qsizetype before = RequestCount();
        Press(List(), 2, 20);
        QTest::qWait(200);
        QCOMPARE(Calls(before), QStringList());
        QCOMPARE(List()->currentRow(), 2);

        Press(List(), 2, 5);
        QTRY_COMPARE(Lines().size(), 4);
        QCOMPARE(Calls(before), QStringList({"SetTaskDone(201,true)", "GetTimedTasks"}));
        QCOMPARE(Lines(),
                 QStringList({"<*PRG*>Deadline only", "<*OLD*>Started", "<*LIN*>", "<*DON*>Team meeting"}));
        QVERIFY(!fSignedIn->Shell().LocalState()->VisitedAlertIDList.contains("201"));
        List()->item(3)->setSelected(true);
        List()->setCurrentRow(3);
        fWindow->grab().save(ZN_SCREENSHOT_DIR "/alerts-done.png");

        const QPoint done = List()->visualItemRect(List()->item(3)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, done);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, done);
        QCOMPARE(fSignedIn->Opened.size(), 1);
        QVERIFY2(fSignedIn->Opened[0].endsWith("taskid=201"), qPrintable(fSignedIn->Opened[0]));

        // The separator neither toggles nor opens anything; the done line toggles back.
        before = RequestCount();
        Press(List(), 2, 5);
        QMetaObject::invokeMethod(fWindow->findChild<QPushButton *>("BuJumpTo"), "click");
        QTest::qWait(200);
        QCOMPARE(Calls(before), QStringList());
        QCOMPARE(fSignedIn->Opened.size(), 1);
        Press(List(), 3, 5);
        QTRY_COMPARE(Lines().size(), 3);
        QCOMPARE(Calls(before), QStringList({"SetTaskDone(201,false)", "GetTimedTasks"}));
    }

    // The service refuses a delegated task: the warning names the clicked task's delegator, and the list is
    // reloaded. Another refusal shows the service's text and its code as a signed byte.
    void refusedDoneIsExplained_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("delegated")
            << 3
            << "This task has been delegated by the other (Béla Kovács), it can not be "
               "done! (Error code: 3)";
        QTest::newRow("other") << 254 << "Not allowed (Error code: -2)";
    }
    void refusedDoneIsExplained()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        TAlertForm &window = ShowWindow();
        for (int i = 0; i < fSignedIn->Shell().AlertList()->Count(); ++i) {
            if (fSignedIn->Shell().AlertList()->GetTask(i)->ID() == 201)
                fSignedIn->Shell().AlertList()->GetTask(i)->SetDelegatedBy("Béla Kovács");
        }
        window.RefreshAlertList(true);
        QCOMPARE(List()->item(2)->text().right(16), QString(" - [Béla Kovács]"));

        gService->Control("response-code",
                          {{"operation", "SetTaskDone"}, {"code", code}, {"text", "Not allowed"}});
        DialogScript script({mrOk});
        const qsizetype before = RequestCount();
        Press(List(), 2, 5);
        QTRY_COMPARE(script.Seen.size(), 1);
        QCOMPARE(script.Seen[0].Text, message);
        QTRY_COMPARE(Calls(before), QStringList({"SetTaskDone(201,true)", "GetTimedTasks"}));
    }

    // Within the last minute the countdown warns; when the moment passes the header empties, the next
    // moment is chosen and the lines are rebuilt without a service call.
    void countdownFollowsTheClockWithoutTheService()
    {
        const ScopedFormatSettings formats(HungarianFormat());
        TAlertForm &window = ShowWindow();
        window.ClockTimer->stop(); // the test ticks
        const QDateTime start = TaskDue(201);
        const qsizetype before = RequestCount();

        fSignedIn->Clock().Set(start.addSecs(-30));
        Tick(window.ClockTimer);
        QCOMPARE(window.LaCountDown->text(), QString("  >  0:00:30"));
        QCOMPARE(window.LaCountDown->palette().color(QPalette::WindowText), clTitleGrey);

        fSignedIn->Clock().Set(start.addSecs(1));
        Tick(window.ClockTimer);
        QCOMPARE(window.LaCountDown->text(), QString());
        QCOMPARE(AccessibleName(window.LaCountDown), QString("Next moment"));
        QCOMPARE(Lines()[2], QString("<*PRG*>Team meeting"));

        fSignedIn->Clock().Set(start.addSecs(30 * 60 - 20));
        Tick(window.ClockTimer);
        QCOMPARE(window.LaCountDown->text(), QString("  >  0:00:20"));
        QCOMPARE(window.LaCountDown->palette().color(QPalette::WindowText), clCountDownRed);
        fSignedIn->Clock().Set(start.addSecs(20 * 60));
        Tick(window.ClockTimer);
        QCOMPARE(window.LaCountDown->palette().color(QPalette::WindowText), clCountDownGreen);
        QTest::qWait(100);
        QCOMPARE(Calls(before), QStringList());
    }

    // "Refresh list" checks the connection and reloads. A refused load, the window's own or the watcher's,
    // keeps the lines, also when the clock passes a moment; the watcher tells a lasting refusal once.
    void refreshAndAFailedLoad()
    {
        const ScopedFormatSettings formats(HungarianFormat());
        TAlertForm &window = ShowWindow();
        window.ClockTimer->stop(); // the test ticks
        qsizetype before = RequestCount();
        QTest::mouseClick(window.findChild<QPushButton *>("BuRefresh"), Qt::LeftButton);
        QTRY_COMPARE(Calls(before), QStringList({"GetUserID", "GetTimedTasks"}));
        const QStringList shown = Lines();
        QCOMPARE(shown.size(), 3);
        const QDateTime start = TaskDue(201);

        gService->Control("response-code", {{"operation", "GetTimedTasks"}, {"code", 5}, {"text", "Broken"}});
        DialogScript script({mrOk, mrOk, mrOk});
        window.RefreshAlertList(false);
        QTRY_COMPARE(script.Seen.size(), 1);
        QCOMPARE(script.Seen[0].Text, QString("Error: Broken, Code: 5"));
        QCOMPARE(Lines(), shown);

        TWatchers &watchers = *fSignedIn->Shell().Watchers();
        for (int tick = 0; tick < 2; ++tick) {
            before = RequestCount();
            watchers.AlertCheckTick();
            QTRY_VERIFY(Calls(before).contains("GetTimedTasks"));
            QTest::qWait(100);
            QCOMPARE(Lines(), shown);
        }
        QCOMPARE(script.Seen.size(), 2); // the watcher's refusal, told at its first tick only

        fSignedIn->Clock().Set(start.addSecs(1)); // the next moment passes: the lines follow the clock
        Tick(window.ClockTimer);
        QCOMPARE(Lines(), QStringList({"<*PRG*>Deadline only", "<*OLD*>Started", "<*PRG*>Team meeting"}));
    }

    // "Stay on top" is a toggle: a click or Space turns it on and off, and a screen reader hears its state.
    void stayOnTop()
    {
        TAlertForm &window = ShowWindow();
        QAccessibleInterface *toggle = QAccessible::queryAccessibleInterface(window.IMStayOnTop);
        QCOMPARE(toggle->role(), QAccessible::CheckBox);
        QCOMPARE(toggle->text(QAccessible::Name), QString("Stay on top"));
        QVERIFY(toggle->state().checkable && !toggle->state().checked);
        ClickPicture(window.IMStayOnTop);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(fSignedIn->Shell().Config()->AlertFormStayOnTop());
        QVERIFY(window.IMStayOnTop->isChecked() && toggle->state().checked);
        QVERIFY(window.isVisible());

        window.IMStayOnTop->setFocus(Qt::TabFocusReason);
        QCOMPARE(window.IMStayOnTop->grab().toImage().pixelColor(0, 0), clFocusMark); // the focus shows
        QTest::keyClick(window.IMStayOnTop, Qt::Key_Space);
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!fSignedIn->Shell().Config()->AlertFormStayOnTop());
        QVERIFY(!window.IMStayOnTop->isChecked() && !toggle->state().checked);
    }

    // The compact view keeps the window where it was, stores that place, and shows the clock in the title.
    void compactViewStaysInPlace()
    {
        TAlertForm &window = ShowWindow();
        const QPoint at = window.pos();
        QVERIFY(QAccessible::queryAccessibleInterface(window.IMCompactView)->state().checkable);
        ClickPicture(window.IMCompactView);
        QCOMPARE(window.ClientSize(), QSize(320, 194));
        QCOMPARE(List()->geometry(), QRect(4, 34, 309, 153));
        QCOMPARE(window.pos(), at);
        QCOMPARE(
            QPoint(fSignedIn->Shell().Config()->AlertFormLeft(), fSignedIn->Shell().Config()->AlertFormTop()),
            at);
        QVERIFY(fSignedIn->Shell().Config()->AlertFormCompactView());
        QCOMPARE(window.FormTitle(), "  " + fSignedIn->Clock().CurrentDateTime().time().toString("H:mm"));
        QCOMPARE(window.LaFormTitle->toolTip(), QString("Current time"));
        QVERIFY(!window.LaTime->isVisible());
        QVERIFY(window.ClockTimer_Compact->isActive() && !window.ClockTimer->isActive());
        QVERIFY(window.IMCompactView->isChecked());
        QVERIFY(QAccessible::queryAccessibleInterface(window.IMCompactView)->state().checked);
        QCOMPARE(AccessibleName(window.LaFormTitle), "Current time: " + window.FormTitle().trimmed());
        // No Tab stop lies outside the smaller window.
        const QRect inside(QPoint(0, 0), window.ClientSize());
        for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
            if (w->isVisibleTo(&window) && (w->focusPolicy() & Qt::TabFocus))
                QVERIFY2(inside.contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size())),
                         qPrintable(w->objectName()));
        window.grab().save(ZN_SCREENSHOT_DIR "/alerts-compact.png");

        ClickPicture(window.IMCompactView);
        QCOMPARE(window.ClientSize(), QSize(500, 259));
        QCOMPARE(List()->geometry(), QRect(16, 48, 467, 153));
        QCOMPARE(window.pos(), at);
        QCOMPARE(window.FormTitle(), QString("  Alerts"));
        QVERIFY(window.LaTime->isVisible());
        QVERIFY(window.ClockTimer->isActive() && !window.ClockTimer_Compact->isActive());
    }

    // Never placed and not centred: next to the notification area, also after an activation. Closing
    // stores the place, and the next showing opens there; with centring on, the centre of the screen.
    void placement()
    {
        QWidget probe;
        TAlertForm &window = ShowWindow();
        SetSystrayWindowCoord(&probe, window.ClientSize());
        QCOMPARE(window.pos(), probe.pos());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
        QCOMPARE(window.pos(), probe.pos());

        window.move(40, 50);
        QTest::mouseClick(window.findChild<QPushButton *>("BuClose"), Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(
            QPoint(fSignedIn->Shell().Config()->AlertFormLeft(), fSignedIn->Shell().Config()->AlertFormTop()),
            QPoint(40, 50));
        window.move(0, 0);
        window.show();
        QCOMPARE(window.pos(), QPoint(40, 50));
        window.hide();

        fSignedIn->Shell().Config()->SetAlertOnScreenCenter(true);
        window.show();
        probe.resize(window.size());
        SetScreenCenter(&probe);
        QCOMPARE(window.pos(), probe.pos());
    }

    // Dragged by its header, the window stays where the user put it at its next activations, with the
    // compact view switched and closed and shown again.
    void movedWindowStaysAfterActivation()
    {
        TAlertForm &window = ShowWindow();
        const QPoint byTheTray = window.pos();
        for (const auto &[type, at, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, QPoint(60, 10), Qt::LeftButton, Qt::LeftButton},
              std::tuple{QEvent::MouseMove, QPoint(-240, -110), Qt::NoButton, Qt::LeftButton},
              std::tuple{QEvent::MouseButtonRelease, QPoint(-240, -110), Qt::LeftButton, Qt::NoButton}}) {
            QMouseEvent event(type, at, window.PaHeader->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(window.PaHeader, &event);
        }
        const QPoint moved = byTheTray - QPoint(300, 120);
        QTRY_COMPARE(window.pos(), moved);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
        QCOMPARE(window.pos(), moved);
        ClickPicture(window.IMCompactView);
        ClickPicture(window.IMCompactView);
        QCOMPARE(window.pos(), moved);
        window.hide();
        window.show();
        QApplication::sendEvent(&window, &activate);
        QCOMPARE(window.pos(), moved);
    }

private:
    TAlertForm &ShowWindow()
    {
        fWindow = std::make_unique<TAlertForm>(fSignedIn->Shell().WindowHost());
        fWindow->show();
        if (!QTest::qWaitFor([this] { return List()->count() == 3; }, 5000))
            qFatal("the alerts window was not filled");
        return *fWindow;
    }
    QListWidget *List() const { return fWindow->findChild<QListWidget *>("LbAlerts"); }

    // Each line's marker and title, without the times.
    QStringList Lines() const
    {
        QStringList lines;
        for (int row = 0; row < List()->count(); ++row) {
            const QString line = List()->item(row)->data(Qt::UserRole).toString();
            const QString text = line.mid(7);
            lines.append(line.left(7) + (text.contains("] - ") ? text.section("] - ", 1) : text));
        }
        return lines;
    }

    QDateTime TaskDue(int id) const
    {
        for (int i = 0; i < fSignedIn->Shell().AlertList()->Count(); ++i) {
            const TVelkoTask *task = fSignedIn->Shell().AlertList()->GetTask(i);
            if (task->ID() == id)
                return ToQDateTime(task->DueDate());
        }
        return {};
    }

    ModalWatchdog fWatchdog;
    std::unique_ptr<TSignedInShell> fSignedIn;
    std::unique_ptr<TAlertForm> fWindow;
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AlertFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AlertFormTest.moc"
