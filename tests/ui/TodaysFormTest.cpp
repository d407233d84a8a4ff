// The today's list window against the fake service, with the clock in the test's hand: the lines and their
// work times, the separator, ticking a task done (and the refusal of a delegated one), lines that keep their
// task, "Refresh list" with and without the service, the time-tracking panel, a walk through start, pause
// and stop with the second tray icon, the "Next task" menu and the Done action, and "Today" in the tray menu.

#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "UAlertForm.h"
#include "UApplication.h"
#include "UBalloonTip.h"
#include "UColours.h"
#include "UDialogs.h"
#include "ULocalState.h"
#include "ULogListForm.h"
#include "UMainForm.h"
#include "USettingsForm.h"
#include "UTodaysForm.h"
#include "UTrayItem.h"
#include "UVelkoTaskList.h"
#include "WidgetSteps.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Whether the part of a row's picture at x from..to holds anything but the background and the current row's
// outline.
bool Drawn(const QImage &row, int from, int to)
{
    for (int x = from; x < to; ++x)
        for (int y = 0; y < row.height(); ++y) {
            const QColor c = row.pixelColor(x, y);
            if (c != QColor(Qt::white) && c != clHighlightGrey && c != clFocusMark)
                return true;
        }
    return false;
}

QColor IconColour(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(3, 8);
}

QStringList StatusStatuses(const StatusLogDataArray &data)
{
    QStringList statuses;
    for (const TStatusLogRecord &record : data)
        statuses.append(QString::number(record.Status) + "@" + QString::number(record.TaskID));
    return statuses;
}

} // namespace

class TodaysFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    void cleanupTestCase() { gService.reset(); }

    // A signed-in shell whose watchers stay quiet, with time tracking off, in Hungarian formats; the test's
    // clock starts now.
    void init()
    {
        fSignedIn = std::make_unique<TSignedInShell>(TSignedInOptions{
            .TestClock = true, .LogCheck = false, .TimeTracking = false, .HungarianFormats = true});
    }
    void cleanup()
    {
        fWindow.reset();
        fSignedIn.reset();
    }

    void frameAndControls()
    {
        TTodaysForm window(fSignedIn->Shell().WindowHost());
        QCOMPARE(window.windowTitle(), QString("Zentrio Notifier - Today's list"));
        QCOMPARE(window.FormTitle(), QString("Today's list"));
        QCOMPARE(window.ClientSize(), QSize(500, 309));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(List(window)->geometry(), QRect(14, 40, 470, 211));
        QCOMPARE(Panel(window)->geometry(), QRect(14, 208, 470, 42));
        QCOMPARE(window.findChild<QPushButton *>("BuClose")->mapTo(window.Body(), QPoint(0, 0)),
                 QPoint(410, 267));
        QCOMPARE(Combo(window)->count(), 4);
        QCOMPARE(Combo(window)->currentText(), QString("Working"));
        QVERIFY(!Tray().TrayIconTimeTracking->QtIcon()->isVisible());
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(), QString("Zentrio Time Tracking"));

        QList<QWidget *> controls = window.Body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), 3);
        controls += Panel(window)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        controls +=
            window.findChild<QWidget *>("PaFooter")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        controls += {window.ImClose, Tray().PmTimeTracking.get(), Tray().MiNextTask};
        QCOMPARE(controls.size(), 3 + 6 + 4 + 3);
        for (const QWidget *control : controls)
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));

        QStringList items;
        for (const QAction *item : Tray().PmTimeTracking->actions())
            items.append(item->isSeparator() ? "-" : item->text());
        QCOMPARE(items, QStringList({"Morning planning", "Working", "Interrupt", "Pause", "-", "Start",
                                     "Stop", "Today's list", "Next task", "-", "Done"}));
    }

    void workTimeText_data()
    {
        QTest::addColumn<int>("today");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("rounded to the minute") << 89 << 3600 << "00:01 / 01:00";
        QTest::newRow("29 s round down") << 29 << 3629 << "00:00 / 01:00";
        QTest::newRow("nothing today") << 0 << 3600 << "    - / 01:00";
        QTest::newRow("no work time") << 0 << 0 << "";
        QTest::newRow("hours wrap at 24") << 0 << 25 * 3600 << "    - / 01:00";
        QTest::newRow("both wrap") << 24 * 3600 + 60 << 49 * 3600 << "00:01 / 01:00";
    }
    void workTimeText()
    {
        QFETCH(int, today);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(WorkTimeText(today, total), text);
    }

    void doneLinesOfTheAlertsWindow()
    {
        QVERIFY(GetDoneFromString("<*DON*>[11:00 - 12:00] - Finished"));
        QVERIFY(GetDoneFromString("text <*DON*> inside"));
        QVERIFY(!GetDoneFromString("<*don*>lower case"));
        QVERIFY(!GetDoneFromString("<*PRG*>Running"));
        QVERIFY(!GetDoneFromString(""));
    }

    // Without time tracking: the lines of folder 2 in the service's order, the delegated task with its
    // delegator, the done task ticked, the separator without a check box, the first line selected, and no
    // work time drawn.
    void showingListsTodaysTasks()
    {
        const qsizetype before = RequestCount();
        TTodaysForm &window = ShowWindow();
        QCOMPARE(Calls(before), QStringList({"GetUserID", "GetTasksOfFolder(2,false)"}));
        QCOMPARE(Texts(List()), QStringList({"Quarterly report", "Afternoon", "Call the printer",
                                             "Budget review - [Béla Kovács]"}));
        QCOMPARE(TickedRows(List()), QList<int>({2}));
        QVERIFY(!(List()->item(1)->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(RowPicture(1).pixelColor(2, 10), QColor(251, 251, 251)); // shaded over the check box column
        QVERIFY(List()->item(0)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(List()->currentRow(), 0);
        QCOMPARE(List()->visualItemRect(List()->item(2)).height(), 20);
        QVERIFY(Panel(window)->isHidden());
        QCOMPARE(List()->height(), 211);
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        QVERIFY(!Drawn(RowPicture(0), 380, 460));
        window.grab().save(ZN_SCREENSHOT_DIR "/todays-list.png");
        // The current row is outlined, the separator too: it is a stop of the keyboard as well.
        for (const int row : {0, 1}) {
            List()->setCurrentRow(row);
            QTest::qWait(20);
            QCOMPARE(RowPicture(row).pixelColor(List()->visualItemRect(List()->item(row)).width() - 1, 10),
                     clFocusMark);
        }
    }

    // With time tracking: work times are fetched and drawn, the periods are fetched, and the period that
    // runs on the service (working on the quarterly report) is taken over: the tray icon turns green and the
    // line gets the working mark.
    void showingWithTimeTracking()
    {
        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(true);
        const qsizetype before = RequestCount();
        TTodaysForm &window = ShowWindow();
        QVERIFY(Calls(before).contains("GetTasksOfFolder(2,true)"));
        QTRY_VERIFY(Calls(before).contains("GetStatusLogs"));
        QTRY_COMPARE(Tray().TrayIconIndex(), 1);
        QVERIFY(Tray().TrayIconTimeTracking->QtIcon()->isVisible());
        QCOMPARE(IconColour(Tray().TrayIconTimeTracking->QtIcon()->icon()), QColor(79, 157, 86));
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("Zentrio Notifier - Working\nQuarterly report"));
        QVERIFY(!Panel(window)->isHidden());
        QCOMPARE(List()->height(), 153);
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString("Stop"));
        QVERIFY(!Button(window, "BuPause")->isHidden());
        QVERIFY(window.findChild<QCheckBox *>("ChbTimeTracking")->isChecked());
        // The service's period began 20 minutes ago.
        QVERIFY2(Elapsed(window).startsWith("0:19:") || Elapsed(window).startsWith("0:20:"),
                 qPrintable(Elapsed(window)));

        List()->setCurrentRow(2);
        QTest::qWait(50);
        const QImage working = RowPicture(0);
        QCOMPARE(working.pixelColor(QPoint(RowTextLeft() + 8, 10)), QColor(79, 157, 86));
        QVERIFY(Drawn(working, 380, 460)); // 00:10 / 01:00
        QVERIFY(!Drawn(RowPicture(3), 380, 460));
        window.grab().save(ZN_SCREENSHOT_DIR "/todays-list-timetracking.png");

        // A screen reader hears what the rows draw beside their titles, and the button by its caption.
        QCOMPARE(RowName(0), QString("Quarterly report, working, work time today / in all: 00:10 / 01:00"));
        QCOMPARE(RowName(3), List()->item(3)->text());
        QCOMPARE(
            QAccessible::queryAccessibleInterface(Button(window, "BuModifyStatus"))->text(QAccessible::Name),
            QString("Stop"));
        // Return on a row opens its task; the period runs on.
        List()->setCurrentRow(0);
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_Return);
        QCOMPARE(fSignedIn->Opened.size(), 1);
        QVERIFY2(fSignedIn->Opened[0].endsWith("taskid=101"), qPrintable(fSignedIn->Opened[0]));
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString("Stop"));
        QCOMPARE(Tray().TrayIconIndex(), 1);
    }

    // A delegated task cannot be done: the warning names its delegator and the tick goes back. A task the
    // service takes stays ticked; another refusal is shown with its code and the tick stays as the user
    // left it. A separator has nothing to tick.
    void tickingDone()
    {
        ShowWindow();
        {
            DialogScript script({mrOk});
            const qsizetype before = RequestCount();
            Toggle(List(), 3);
            QTRY_COMPARE(script.Seen.size(), 1);
            QCOMPARE(script.Seen[0].Text,
                     QString("This task has been delegated by the other (Béla Kovács), it "
                             "can not be done! (Error code: 3)"));
            QCOMPARE(TickedRows(List()), QList<int>({2}));
            QCOMPARE(Calls(before), QStringList({"SetTaskDone(103,true)"}));
        }
        qsizetype before = RequestCount();
        Toggle(List(), 0);
        QTRY_COMPARE(Calls(before), QStringList({"SetTaskDone(101,true)"}));
        QTest::qWait(100);
        QCOMPARE(TickedRows(List()), QList<int>({0, 2}));

        before = RequestCount();
        Toggle(List(), 1);
        QTest::qWait(100);
        QCOMPARE(Calls(before), QStringList());

        // Unticking is refused the same way: the line shows the task done again, as the service keeps it.
        {
            QSignalBlocker quiet(List());
            List()->item(3)->setCheckState(Qt::Checked);
        }
        {
            DialogScript script({mrOk});
            before = RequestCount();
            Toggle(List(), 3);
            QTRY_COMPARE(script.Seen.size(), 1);
            QCOMPARE(Calls(before), QStringList({"SetTaskDone(103,false)"}));
            QCOMPARE(TickedRows(List()), QList<int>({0, 2, 3}));
            QSignalBlocker quiet(List());
            List()->item(3)->setCheckState(Qt::Unchecked);
        }

        gService->Control("response-code", {{"operation", "SetTaskDone"}, {"code", 5}, {"text", "Broken"}});
        DialogScript script({mrOk});
        Toggle(List(), 2);
        QTRY_COMPARE(script.Seen.size(), 1);
        QCOMPARE(script.Seen[0].Text, QString("Broken (Error code: 5)"));
        QCOMPARE(TickedRows(List()), QList<int>({0}));
    }

    // "Refresh list" reloads and finds the selected line again by its text; a fresh showing selects the
    // first line. A line means the task it was built from, even when the program's list changed since.
    void refreshKeepsTheSelectionAndLinesKeepTheirTask()
    {
        TTodaysForm &window = ShowWindow();
        List()->setCurrentRow(3);
        const qsizetype before = RequestCount();
        QTest::mouseClick(Button(window, "BuRefresh"), Qt::LeftButton);
        QTRY_COMPARE(Calls(before), QStringList({"GetUserID", "GetTasksOfFolder(2,false)"}));
        QTest::qWait(50);
        QCOMPARE(List()->currentRow(), 3);
        QVERIFY(Button(window, "BuRefresh")->isEnabled());

        TTaskListFetch empty;
        empty.Answer.emplace();
        fSignedIn->Shell().TodayList()->Apply(empty);
        QCOMPARE(fSignedIn->Shell().TodayList()->Count(), 0);
        QTest::mouseClick(Button(window, "BuJumpTo"), Qt::LeftButton);
        QCOMPARE(fSignedIn->Opened.size(), 1);
        QVERIFY2(fSignedIn->Opened[0].endsWith("taskid=103"), qPrintable(fSignedIn->Opened[0]));
        // A user's double click reaches the list as a click, then the double click.
        const QPoint at = List()->visualItemRect(List()->item(0)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(fSignedIn->Opened.size(), 2);
        QVERIFY2(fSignedIn->Opened[1].endsWith("taskid=101"), qPrintable(fSignedIn->Opened[1]));

        List()->setCurrentRow(3);
        window.hide();
        window.show();
        QTRY_COMPARE(List()->currentRow(), 0);
    }

    // Without the service "Refresh list" shows the failure and loads nothing; a refused load is shown and
    // keeps the lines.
    void refreshWithoutTheServiceAndAFailedLoad()
    {
        TTodaysForm &window = ShowWindow();
        gService->Control("drop", {{"operation", "GetUserID"}});
        {
            DialogScript script({mrOk, mrOk});
            const qsizetype before = RequestCount();
            QTest::mouseClick(Button(window, "BuRefresh"), Qt::LeftButton);
            QTRY_VERIFY(!script.Seen.isEmpty());
            QTest::qWait(200);
            QVERIFY(!Calls(before).contains("GetTasksOfFolder(2,false)"));
            QCOMPARE(List()->count(), 4);
        }
        gService->Control("reset");
        gService->Control("response-code",
                          {{"operation", "GetTasksOfFolder"}, {"code", 5}, {"text", "Broken"}});
        DialogScript script({mrOk});
        Tray().RefreshList();
        QTRY_COMPARE(script.Seen.size(), 1);
        QCOMPARE(script.Seen[0].Text, QString("Error: Broken, Code: 5"));
        QCOMPARE(List()->count(), 4);
    }

    // The box switches the panel and the setting; an activation applies the setting to the window.
    void timeTrackingBoxSwitchesThePanel()
    {
        TTodaysForm &window = ShowWindow();
        auto *box = window.findChild<QCheckBox *>("ChbTimeTracking");
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        QVERIFY(fSignedIn->Shell().Config()->TimeTrackingEnabled());
        QVERIFY(!Panel(window)->isHidden());
        QCOMPARE(List()->height(), 153);

        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        QVERIFY(!fSignedIn->Shell().Config()->TimeTrackingEnabled());
        QVERIFY(Panel(window)->isHidden());
        QCOMPARE(List()->height(), 211);

        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(true);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
        QVERIFY(box->isChecked());
        QVERIFY(!Panel(window)->isHidden());
    }

    // Periods the service sent with a date that cannot be read, left out by a download: the user is told
    // once, in the trace at once and, where the periods show, in a warning balloon at the time-tracking
    // panel: when the window next shows if it is hidden. A later answer with the same period tells nothing; a
    // new one tells only the new one.
    void unreadablePeriodsAreToldOnceAtThePanel()
    {
        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("zentrio.trace=true"));
        const auto traceOff = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        TBalloonTip *tip = fSignedIn->Shell().Windows().InformationBalloon();
        tip->hide();
        fWindow = std::make_unique<TTodaysForm>(fSignedIn->Shell().WindowHost());
        TTimeTracking *tracking = fWindow->TimeTracking();
        const QString first = "ID 7: StartDate \"not a date\"";
        const QString heading = "Time-tracking periods the service sent that cannot be read were left out:";

        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable("time tracking: periods the service sent that cannot be read, "
                                        "left out: " +
                                        first));
        emit tracking->UnreadablePeriodsLeftOut({first});
        QVERIFY(!tip->isVisible());

        fWindow->show();
        QTRY_COMPARE(List()->count(), 4);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->Title, QString("Time tracking"));
        QCOMPARE(tip->Prompt, QStringList({heading, first}));
        QCOMPARE(tip->BalloonIcon, bWarning);
        const QPoint panel =
            Panel(*fWindow)->mapToGlobal(QPoint(Panel(*fWindow)->width() / 2, Panel(*fWindow)->height()));
        QVERIFY(tip->y() == panel.y() || tip->geometry().bottom() + 1 == panel.y());
        tip->grab().save(ZN_SCREENSHOT_DIR "/todays-list-unreadable-period-balloon.png");

        tip->hide();
        emit tracking->UnreadablePeriodsLeftOut({first});
        QVERIFY(!tip->isVisible());
        const QString second = "ID 9: EndDate \"2024-13-45T99:00:00\"";
        emit tracking->UnreadablePeriodsLeftOut({first, second});
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->Prompt, QStringList({heading, second}));
    }

    // Start, pause and stop with the buttons, the clock in the test's hand: the tray icon's colour and hint,
    // the button, the elapsed time and the marks follow each step; stopping the pause goes back to work on
    // the task, and a second stop stops for good. Each step's period is kept.
    void startPauseStop()
    {
        TTodaysForm &window = ShowWithoutRunningPeriod();
        QCOMPARE(Tray().TrayIconIndex(), -1);
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString("Start"));
        QVERIFY(Button(window, "BuPause")->isHidden());

        List()->setCurrentRow(0);
        QTest::mouseClick(Button(window, "BuModifyStatus"), Qt::LeftButton);
        QCOMPARE(Tray().TrayIconIndex(), 1);
        QVERIFY(Tray().TrayIconTimeTracking->QtIcon()->isVisible());
        QCOMPARE(IconColour(Tray().TrayIconTimeTracking->QtIcon()->icon()), QColor(79, 157, 86));
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("Zentrio Notifier - Working\nQuarterly report"));
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString("Stop"));
        QVERIFY(!Button(window, "BuPause")->isHidden() && !Button(window, "BuDone")->isHidden());
        QVERIFY(window.findChild<QLineEdit *>("EdTimeTrackingTime")->isEnabled());
        Settle(window);

        fSignedIn->Clock().AdvanceSeconds(42);
        Tick(window.TimeTracking()->StatusTimer);
        Tick(window.TimeTracking()->DisplayInfoTimer);
        QCOMPARE(Elapsed(window), QString("0:00:42"));
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("[Zentrio Notifier - Working]\nQuarterly report\nTime: 0:00:42"));
        QCOMPARE(RowPicture(0).pixelColor(QPoint(RowTextLeft() + 8, 10)), QColor(79, 157, 86));

        QTest::mouseClick(Button(window, "BuPause"), Qt::LeftButton);
        QCOMPARE(Tray().TrayIconIndex(), 3);
        QCOMPARE(IconColour(Tray().TrayIconTimeTracking->QtIcon()->icon()), QColor(124, 124, 124));
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("Zentrio Notifier - Pause\nQuarterly report"));
        QCOMPARE(Combo(window)->currentText(), QString("Pause"));
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString("Stop"));
        QVERIFY(Button(window, "BuPause")->isHidden());
        QCOMPARE(Elapsed(window), QString("0:00:00"));
        QCOMPARE(RowPicture(0).pixelColor(QPoint(RowTextLeft() + 9, 10)), QColor(124, 124, 124));
        emit Tray().PmTimeTracking->aboutToShow();
        QVERIFY(!Tray().MiStart->isVisible() && !Tray().MiStop->isVisible());
        Settle(window);
        // The pause period is uploaded before the list's reload asks the service for the open period: it
        // comes back from that forced download as this clock's own period and stays paused.
        QCOMPARE(window.TimeTracking()->TimeTrackingTimerStatus(), ttPaused);

        fSignedIn->Clock().AdvanceSeconds(60);
        QTest::mouseClick(Button(window, "BuModifyStatus"), Qt::LeftButton);
        QCOMPARE(Tray().TrayIconIndex(), 1); // back to work on the report
        QCOMPARE(Combo(window)->currentText(), QString("Working"));
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("Zentrio Notifier - Working\nQuarterly report"));
        Settle(window);

        fSignedIn->Clock().AdvanceSeconds(60);
        QTest::mouseClick(Button(window, "BuModifyStatus"), Qt::LeftButton);
        QCOMPARE(Tray().TrayIconIndex(), -1);
        QVERIFY(Tray().TrayIconTimeTracking->QtIcon()->isVisible()); // stopped, while time tracking is on
        QCOMPARE(IconColour(Tray().TrayIconTimeTracking->QtIcon()->icon()), QColor(Qt::white));
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString("Start"));
        QVERIFY(Button(window, "BuPause")->isHidden());
        QVERIFY(!window.findChild<QLineEdit *>("EdTimeTrackingTime")->isEnabled());
        Settle(window);
        const StatusLogDataArray &periods = fSignedIn->Shell().LocalState()->StatusLogData;
        QCOMPARE(StatusStatuses(periods.mid(periods.size() - 3)), QStringList({"2@101", "4@101", "2@101"}));
    }

    // "Next task" lists the unticked tasks (no separator); choosing one works on it, closing the running
    // period first. Done ticks the task, marks it done on the service and stops the clock.
    void nextTaskAndDone()
    {
        TTodaysForm &window = ShowWithoutRunningPeriod();
        QCOMPARE(List()->contextMenuPolicy(), Qt::CustomContextMenu);
        emit Tray().PmTimeTracking->aboutToShow();
        QVERIFY(Tray().MiStart->isVisible() && !Tray().MiStop->isVisible());
        QCOMPARE(NextTasks(), QStringList({"Quarterly report", "Budget review - [Béla Kovács]"}));

        NextTaskAction("Budget review - [Béla Kovács]")->trigger();
        QCOMPARE(Tray().TrayIconIndex(), 1);
        QCOMPARE(List()->currentRow(), 3);
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("Zentrio Notifier - Working\nBudget review - [Béla Kovács]"));
        Settle(window);
        emit Tray().PmTimeTracking->aboutToShow();
        QVERIFY(!Tray().MiStart->isVisible() && Tray().MiStop->isVisible());
        QVERIFY(!Tray().MiWorking->isEnabled() && Tray().MiInterrupt->isEnabled());

        fSignedIn->Clock().AdvanceSeconds(90);
        const qsizetype periods = fSignedIn->Shell().LocalState()->StatusLogData.size();
        NextTaskAction("Quarterly report")->trigger();
        QCOMPARE(List()->currentRow(), 0);
        QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                 QString("Zentrio Notifier - Working\nQuarterly report"));
        QCOMPARE(fSignedIn->Shell().LocalState()->StatusLogData.size(), periods + 1);
        QCOMPARE(fSignedIn->Shell().LocalState()->StatusLogData.last().TaskID, 103);
        Settle(window);

        fSignedIn->Clock().AdvanceSeconds(90);
        const qsizetype before = RequestCount();
        QTest::mouseClick(Button(window, "BuDone"), Qt::LeftButton);
        QCOMPARE(TickedRows(List()), QList<int>({0, 2}));
        QCOMPARE(Tray().TrayIconIndex(), -1);
        QCOMPARE(fSignedIn->Shell().LocalState()->StatusLogData.last().TaskID, 101);
        QTRY_VERIFY(Calls(before).contains("SetTaskDone(101,true)"));
        Settle(window);
        emit Tray().PmTimeTracking->aboutToShow();
        QCOMPARE(NextTasks(), QStringList({"Budget review - [Béla Kovács]"}));
        QVERIFY(!Tray().MiDone->isEnabled());
    }

    void reloadKeepsTheSelectedTask_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("call");
        QTest::newRow("Start") << QString("BuModifyStatus") << QString("SetStatusLogs");
        QTest::newRow("Done") << QString("BuDone") << QString("SetTaskDone(101,true)");
    }

    // While the user has the quarterly report selected, a task is added on the service at the top of
    // today's list. After the list reloads, the selection is still on the quarterly report (now one row
    // lower), so Start works on it and Done sets it done, not the new task.
    void reloadKeepsTheSelectedTask()
    {
        QFETCH(QString, action);
        QFETCH(QString, call);
        TTodaysForm &window = ShowWithoutRunningPeriod();
        List()->setCurrentRow(0);
        const QJsonObject added{
            {"user", kUser}, {"position", 0}, {"id", 104}, {"title", "Order toner"}, {"dueInMinutes", 30}};
        QVERIFY(gService->Control("folder-task", added).value("ok").toBool());
        QTest::mouseClick(Button(window, "BuRefresh"), Qt::LeftButton);
        QTRY_COMPARE(List()->count(), 5);
        Settle(window);
        QCOMPARE(List()->item(0)->text(), QString("Order toner"));
        QCOMPARE(List()->currentItem()->text(), QString("Quarterly report"));
        QCOMPARE(List()->currentRow(), 1);

        if (action == "BuDone") {
            // Done is shown while the clock runs on the selected task.
            QTest::mouseClick(Button(window, "BuModifyStatus"), Qt::LeftButton);
            Settle(window);
        }
        const qsizetype before = RequestCount();
        QTest::mouseClick(Button(window, action.toLatin1().constData()), Qt::LeftButton);
        QTRY_VERIFY2(Calls(before).contains(call), qPrintable(Calls(before).join(", ")));
        Settle(window);
        QVERIFY(!Calls(before).contains("SetTaskDone(104,true)"));
        if (action == "BuModifyStatus") {
            QCOMPARE(window.TimeTracking()->FocusedTaskData().TaskID, 101);
            QCOMPARE(Tray().TrayIconTimeTracking->QtIcon()->toolTip(),
                     QString("Zentrio Notifier - Working\nQuarterly report"));
        } else {
            QCOMPARE(TickedRows(List()), QList<int>({1, 3}));
            QCOMPARE(fSignedIn->Shell().LocalState()->StatusLogData.last().TaskID, 101);
        }
    }

    void untickingTheWorkedTaskKeepsTheClock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("taskID");
        QTest::addColumn<bool>("running");
        // The task the clock works on is ticked on the list (done on the service) and the user unticks it.
        QTest::newRow("unticked") << 2 << 102 << true;
        QTest::newRow("ticked") << 0 << 101 << false;
    }

    // Unticking the task being worked on says it is not done after all: the clock goes on and its period
    // stays open. Ticking it done stops the clock and closes the period.
    void untickingTheWorkedTaskKeepsTheClock()
    {
        QFETCH(int, row);
        QFETCH(int, taskID);
        QFETCH(bool, running);
        TTodaysForm &window = ShowWithoutRunningPeriod();
        List()->setCurrentRow(row);
        QTest::mouseClick(Button(window, "BuModifyStatus"), Qt::LeftButton);
        Settle(window);
        QCOMPARE(window.TimeTracking()->FocusedTaskData().TaskID, taskID);
        const TDateTime started = window.TimeTracking()->StatusLogRecord().StartDate;
        const qsizetype periods = fSignedIn->Shell().LocalState()->StatusLogData.size();
        fSignedIn->Clock().AdvanceSeconds(90);

        const bool wasTicked = List()->item(row)->checkState() == Qt::Checked;
        const qsizetype before = RequestCount();
        Toggle(List(), row);
        QTRY_VERIFY(Calls(before).contains(
            QString("SetTaskDone(%1,%2)").arg(taskID).arg(wasTicked ? "false" : "true")));
        Settle(window);

        QCOMPARE(window.TimeTracking()->TimeTrackingTimerStatus() == ttRunning, running);
        QCOMPARE(Tray().TrayIconIndex(), running ? 1 : -1);
        QCOMPARE(Button(window, "BuModifyStatus")->text(), QString(running ? "Stop" : "Start"));
        const StatusLogDataArray &data = fSignedIn->Shell().LocalState()->StatusLogData;
        if (running) {
            QVERIFY(std::fabs(window.TimeTracking()->StatusLogRecord().StartDate - started) * 86400 < 1);
            QCOMPARE(data.size(), periods);
            QCOMPARE(window.TimeTracking()->View().TimeText, QString("0:01:30"));
        } else {
            QCOMPARE(data.size(), periods + 1);
            QCOMPARE(data.last().TaskID, taskID);
            // The service keeps whole seconds.
            QVERIFY(std::fabs(data.last().StartDate - started) * 86400 < 1);
        }
    }

    // With time tracking on, the program takes over the period running on the service at its start: the
    // time-tracking icon shows it, and its menu stops it, without today's list window ever being made. The
    // window made afterwards shows the same period on its task's line. Switched off, the icon goes.
    void timeTrackingRunsFromTheStart()
    {
        fSignedIn.reset();
        fSignedIn = std::make_unique<TSignedInShell>(TSignedInOptions{.LogCheck = false});
        QVERIFY(fSignedIn->Shell().TimeTracking());
        QTRY_COMPARE(Tray().TrayIconIndex(), 1);
        QVERIFY(Tray().TrayIconTimeTracking->QtIcon()->isVisible());
        QCOMPARE(IconColour(Tray().TrayIconTimeTracking->QtIcon()->icon()), QColor(79, 157, 86));
        QCOMPARE(Tray().TimeTracking()->FocusedTaskData().TaskID, 101);
        QCOMPARE(Tray().Tasks().Count(), 4);
        emit Tray().PmTimeTracking->aboutToShow();
        QVERIFY(Tray().MiStop->isVisible() && Tray().MiDone->isEnabled());
        QCOMPARE(NextTasks(), QStringList({"Quarterly report", "Budget review - [Béla Kovács]"}));
        QVERIFY(!fSignedIn->Shell().Windows().TodaysForm());

        fSignedIn->Shell().Windows().ShowWindow(TMainWindow::Today);
        TTodaysForm *today = fSignedIn->Shell().Windows().TodaysForm();
        QVERIFY(today && today->isVisible());
        QTRY_COMPARE(List(*today)->count(), 4);
        QCOMPARE(Button(*today, "BuModifyStatus")->text(), QString("Stop"));
        QCOMPARE(today->TimeTracking(), Tray().TimeTracking());
        today->hide();

        Tray().TimeTracking()->ApplyTimeTrackingEnabled(false);
        QTRY_COMPARE(Tray().TrayIconIndex(), -1);
        QVERIFY(!Tray().TrayIconTimeTracking->QtIcon()->isVisible());
    }

    // Done in the time-tracking menu, with today's list never opened: the task the clock runs on is set done
    // on the service, leaves "Next task", and the clock stops with its period closed.
    void doneFromTheTrayWithoutTheWindow()
    {
        fSignedIn.reset();
        fSignedIn = std::make_unique<TSignedInShell>(TSignedInOptions{.LogCheck = false});
        QTRY_COMPARE(Tray().TimeTracking()->FocusedTaskData().TaskID, 101);
        QTRY_VERIFY(!Tray().TimeTracking()->UploadRunning() && !Tray().TimeTracking()->DownloadRunning());
        const qsizetype periods = fSignedIn->Shell().LocalState()->StatusLogData.size();
        const qsizetype before = RequestCount();
        emit Tray().PmTimeTracking->aboutToShow();
        Tray().MiDone->trigger();
        QCOMPARE(Tray().TrayIconIndex(), -1);
        QTRY_VERIFY(Calls(before).contains("SetTaskDone(101,true)"));
        QCOMPARE(fSignedIn->Shell().LocalState()->StatusLogData.size(), periods + 1);
        QCOMPARE(fSignedIn->Shell().LocalState()->StatusLogData.last().TaskID, 101);
        emit Tray().PmTimeTracking->aboutToShow();
        QCOMPARE(NextTasks(), QStringList({"Budget review - [Béla Kovács]"}));
        QVERIFY(!fSignedIn->Shell().Windows().TodaysForm());
    }

    // A hidden window runs no timer of its own. With a period running (taken over from the service at start),
    // today's clock ticks only while its window is visible; each main window, opened and closed again, leaves
    // none of its timers running. Time tracking's other timers (the tray hint, the crash beat) are not the
    // window's.
    void hiddenWindowsRunNoTimer()
    {
        fSignedIn.reset();
        fSignedIn = std::make_unique<TSignedInShell>(TSignedInOptions{.LogCheck = false});
        TMainForm &windows = fSignedIn->Shell().Windows();
        TTimeTracking *tracking = Tray().TimeTracking();
        QTRY_VERIFY(tracking->StatusTimerEnabled());
        QVERIFY(!tracking->StatusTimer->isActive());

        const auto runningTimers = [](QWidget *window) {
            QStringList running;
            for (QTimer *timer : window->findChildren<QTimer *>()) {
                bool tracking = false;
                for (QObject *o = timer->parent(); o && o != window; o = o->parent())
                    tracking = tracking || qobject_cast<TTimeTracking *>(o);
                if (timer->isActive() && !tracking)
                    running << timer->objectName() + "/" + timer->parent()->metaObject()->className();
            }
            return running;
        };
        const QList<QPair<TMainWindow, std::function<QWidget *()>>> all = {
            {TMainWindow::Today, [&] { return static_cast<QWidget *>(windows.TodaysForm()); }},
            {TMainWindow::Alerts, [&] { return static_cast<QWidget *>(windows.AlertForm()); }},
            {TMainWindow::LogList, [&] { return static_cast<QWidget *>(windows.LogListForm()); }},
            {TMainWindow::Settings, [&] { return static_cast<QWidget *>(windows.SettingsForm()); }},
        };
        for (const auto &[kind, form] : all) {
            windows.ShowWindow(kind);
            QWidget *window = form();
            QTRY_VERIFY(window->isVisible());
            if (kind == TMainWindow::Today)
                QVERIFY(tracking->StatusTimer->isActive());
            QTest::qWait(100);
            window->hide();
            QTRY_VERIFY2(runningTimers(window).isEmpty(), qPrintable(runningTimers(window).join(", ")));
        }
        QVERIFY(!tracking->StatusTimer->isActive());
        QVERIFY(tracking->StatusTimerEnabled());
    }

    // Switched on in the settings while today's list was never opened: the next log check starts time
    // tracking as a start would, with no window.
    void timeTrackingSwitchedOnStartsAtTheNextLogCheck()
    {
        QVERIFY(!fSignedIn->Shell().TimeTracking());
        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(true);
        fSignedIn->Shell().Watchers()->LogCheckTick();
        fSignedIn->Shell().Watchers()->LogCheckTimer()->stop();
        QVERIFY(fSignedIn->Shell().TimeTracking());
        QVERIFY(!fSignedIn->Shell().Windows().TodaysForm());
        QVERIFY(Tray().TimeTracking()->TimeTrackingEnabled());
        QVERIFY(Tray().TimeTracking()->DownloadStatusLogTimer->isActive());
        QVERIFY(fSignedIn->Shell().AwayTracking());
        QTRY_COMPARE(Tray().TimeTracking()->FocusedTaskData().TaskID, 101);
    }

    // With time tracking off, today's list is made when it is first opened, and its clock starts with it.
    // "Today's list" in the time-tracking menu opens it again.
    void todayCommandOfTheTrayMenu()
    {
        QVERIFY(!fSignedIn->Shell().Windows().TodaysForm());
        QVERIFY(!fSignedIn->Shell().TimeTracking());
        QVERIFY(!fSignedIn->Shell().AwayTracking());
        QVERIFY(fSignedIn->Shell().Tray().Action(TTrayCommand::Today)->isEnabled());
        fSignedIn->Shell().Tray().Action(TTrayCommand::Today)->trigger();
        QVERIFY(fSignedIn->Shell().Windows().TodaysForm()->isVisible());
        QVERIFY(fSignedIn->Shell().AwayTracking());
        auto *list = fSignedIn->Shell().Windows().TodaysForm()->findChild<QListWidget *>("ClbTodaysList");
        QTRY_COMPARE(list->count(), 4);
        QVERIFY(fSignedIn->Shell().Windows().MainFormVisible());
        fSignedIn->Shell().Windows().TodaysForm()->hide();
        Tray().MiTodaysList->trigger();
        QVERIFY(fSignedIn->Shell().Windows().TodaysForm()->isVisible());

        QTimer *download = Tray().TimeTracking()->DownloadStatusLogTimer;
        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(true);
        fSignedIn->Shell().Watchers()->LogCheckTick();
        QVERIFY(download->isActive());
        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(false);
        fSignedIn->Shell().Watchers()->LogCheckTick();
        QVERIFY(!download->isActive());
        fSignedIn->Shell().Watchers()->LogCheckTimer()->stop();
    }

private:
    TTodaysForm &ShowWindow()
    {
        fWindow = std::make_unique<TTodaysForm>(fSignedIn->Shell().WindowHost());
        fWindow->show();
        fWindow->activateWindow();
        if (!QTest::qWaitFor([this] { return List()->count() == 4; }, 5000))
            qFatal("today's list was not filled");
        return *fWindow;
    }

    // Time tracking on, and no period running on the service: an upload without an open period ends it.
    TTodaysForm &ShowWithoutRunningPeriod()
    {
        fSignedIn->Shell().Config()->SetTimeTrackingEnabled(true);
        fSignedIn->Shell().ServiceWorker()->Wait(
            [](TSystrayCommunicator &client) { client.SetStatusLogs({}); });
        TTodaysForm &window = ShowWindow();
        Settle(window);
        return window;
    }

    // Until every upload, refresh and download that the last step started has been applied.
    void Settle(TTodaysForm &window)
    {
        for (int round = 0; round < 3; ++round) {
            QTest::qWait(150);
            QTRY_VERIFY(!window.TimeTracking()->UploadRunning() && !window.TimeTracking()->DownloadRunning());
        }
    }

    static void Tick(QTimer *timer) { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); }

    QListWidget *List() const { return List(*fWindow); }
    static QListWidget *List(const TTodaysForm &window)
    {
        return window.findChild<QListWidget *>("ClbTodaysList");
    }
    static QWidget *Panel(const TTodaysForm &window) { return window.findChild<QWidget *>("PaTimeTracking"); }
    static QComboBox *Combo(const TTodaysForm &window)
    {
        return window.findChild<QComboBox *>("CobStatusList");
    }
    static QPushButton *Button(const TTodaysForm &window, const char *name)
    {
        return window.findChild<QPushButton *>(name);
    }
    static QString Elapsed(const TTodaysForm &window)
    {
        return window.findChild<QLineEdit *>("EdTimeTrackingTime")->text();
    }

    // The row's name in the accessibility tree.
    QString RowName(int row) const
    {
        return QAccessible::queryAccessibleInterface(List())->tableInterface()->cellAt(row, 0)->text(
            QAccessible::Name);
    }

    // The picture of one row as the list shows it.
    QImage RowPicture(int row) const
    {
        const QRect rect = List()->visualItemRect(List()->item(row));
        return List()->viewport()->grab(rect).toImage();
    }
    // Where a row's text rectangle begins: right of the check box.
    int RowTextLeft() const
    {
        QStyleOptionViewItem option;
        option.initFrom(List());
        option.rect = List()->visualItemRect(List()->item(0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect check =
            List()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List());
        return check.x() + check.width() + 2 + 4;
    }

    QStringList NextTasks() const
    {
        QStringList captions;
        for (const QAction *item : Tray().MiNextTask->actions())
            captions.append(item->text());
        return captions;
    }
    QAction *NextTaskAction(const QString &caption) const
    {
        emit Tray().PmTimeTracking->aboutToShow();
        for (QAction *item : Tray().MiNextTask->actions())
            if (item->text() == caption)
                return item;
        qFatal("no such next task");
    }

    // Time tracking as the shell runs it: its tray icon and menu.
    TTimeTrackingTray &Tray() const { return *fSignedIn->Shell().TimeTracking(); }

    ModalWatchdog fWatchdog;
    std::unique_ptr<TSignedInShell> fSignedIn;
    std::unique_ptr<TTodaysForm> fWindow;
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TodaysFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TodaysFormTest.moc"
