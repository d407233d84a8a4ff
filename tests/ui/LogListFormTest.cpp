// The log list window against the fake service: what showing it lists, counts as seen and tells the service,
// ticks, closing, the watcher's refresh, lines that keep their event, "Refresh list" without the service,
// double clicks.

#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "UApplication.h"
#include "UDialogs.h"
#include "ULocalState.h"
#include "ULogListForm.h"
#include "USystrayCommunicator.h"
#include "WidgetSteps.h"

#include <QAccessible>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// A user's double click reaches the list as a click, then the double click.
void DoubleClick(QListWidget *list, const QPoint &at)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The log list ids of the program's events, in list order.
QStringList EventIds(const TVelkoLogList &logs)
{
    QStringList ids;
    for (int i = 0; i < logs.Count(); ++i)
        ids.append(DateToIDString(logs.GetLog(i)->Created()));
    return ids;
}

} // namespace

class LogListFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    void cleanupTestCase() { gService.reset(); }

    // A signed-in shell whose watcher stays quiet, and pages opened only on record.
    void init() { fSignedIn = std::make_unique<TSignedInShell>(); }
    void cleanup()
    {
        fWindow.reset();
        fSignedIn.reset();
    }

    void frameAndControls()
    {
        TLogListForm window(fSignedIn->Shell().WindowHost());
        QCOMPARE(window.windowTitle(), QString("Zentrio Notifier - Log list"));
        QCOMPARE(window.FormTitle(), QString("Log list"));
        QCOMPARE(window.ClientSize(), QSize(500, 259));
        const QList<QWidget *> controls = window.Body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), 3);
        for (const QWidget *control : controls)
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }

    // Showing: the connection check, every listed event counted as seen (an id known already is not added
    // twice), then the list that records the user's view; the lines unticked, 20 pixels high.
    void showingListsCountsAndRecordsTheView()
    {
        TVelkoLogList &logs = *fSignedIn->Shell().LogList();
        logs.Apply(fSignedIn->Shell().ServiceWorker()->Wait(logs.FetchJob()));
        const QStringList ids = EventIds(logs);
        QCOMPARE(ids.size(), 4);
        fSignedIn->Shell().LocalState()->LogIDList = {ids[2]};
        const qsizetype before = RequestCount();

        TLogListForm &window = ShowWindow();

        QCOMPARE(Calls(before), QStringList({"GetUserID", "GetLogs(false)", "GetLogs(true)"}));
        QCOMPARE(fSignedIn->Shell().LocalState()->LogIDList, QStringList({ids[2], ids[0], ids[1], ids[3]}));
        QStringList texts;
        for (int row = 0; row < List()->count(); ++row)
            texts.append(List()->item(row)->text());
        QCOMPARE(texts, QStringList({"Progress of task Quarterly report changed to 50%.",
                                     "Shared project Office move has new task Boxes.",
                                     "New file plan.pdf attached to info Floor plan.",
                                     "Partner is registered: Partner Ltd."}));
        QCOMPARE(TickedRows(List()), QList<int>());
        QCOMPARE(List()->visualItemRect(List()->item(1)).height(), 20);
        QTRY_COMPARE(window.windowOpacity(), 1.0);
        window.grab().save(ZN_SCREENSHOT_DIR "/log-list.png");
    }

    // Ticked lines are marked read on the service; closing deletes the read events there, forgets the
    // ticked events' ids (the others stay) and runs a log check.
    void ticksAndClosing()
    {
        TLogListForm &window = ShowWindow();
        const QStringList ids = fSignedIn->Shell().LocalState()->LogIDList;
        QSignalSpy visibility(&window, &TFramedForm::VisibilityChanged);
        qsizetype before = RequestCount();
        Toggle(List(), 1);
        Toggle(List(), 3);
        QTRY_COMPARE(Calls(before), QStringList({"MarkLogRead(2,true)", "MarkLogRead(4,true)"}));
        QCOMPARE(TickedRows(List()), QList<int>({1, 3}));

        before = RequestCount();
        QTest::mouseClick(window.findChild<QPushButton *>("BuClose"), Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
        QTRY_COMPARE(Calls(before), QStringList({"DeleteReadLogs", "GetUserID", "GetLogs(false)"}));
        QCOMPARE(fSignedIn->Shell().LocalState()->LogIDList, QStringList({ids[0], ids[2]}));
        QCOMPARE(visibility.count(), 1);
    }

    // The watcher's refresh brings every line back unticked, also those whose events are read now.
    void watcherRefreshUnticksTheLines()
    {
        TLogListForm &window = ShowWindow();
        qsizetype before = RequestCount();
        Toggle(List(), 0);
        Toggle(List(), 2);
        QTRY_COMPARE(Calls(before).size(), 2);

        before = RequestCount();
        window.RefreshList(false);
        QTRY_COMPARE(TickedRows(List()), QList<int>());
        QCOMPARE(Calls(before), QStringList({"GetLogs(false)"}));
        QCOMPARE(List()->count(), 4);
    }

    // After the program's list was reloaded in another order and with another event, a line's tick and
    // double click still mean the event the line was built from.
    void lineKeepsItsEventAfterAReload()
    {
        ShowWindow();
        const int shownId = fSignedIn->Shell().LogList()->GetLog(0)->ID();
        gService->Control("log-event",
                          {{"user", kUser}, {"logClass", 1}, {"changeType", 1}, {"taskTitle", "New one"}});
        TLogListFetch reloaded =
            fSignedIn->Shell().ServiceWorker()->Wait(fSignedIn->Shell().LogList()->FetchJob());
        std::reverse(reloaded.Answer->LogList.begin(), reloaded.Answer->LogList.end());
        fSignedIn->Shell().LogList()->Apply(reloaded);
        QCOMPARE(fSignedIn->Shell().LogList()->Count(), 5);
        QVERIFY(fSignedIn->Shell().LogList()->GetLog(0)->ID() != shownId);

        const qsizetype before = RequestCount();
        Toggle(List(), 0);
        QTRY_COMPARE(Calls(before), QStringList({QString("MarkLogRead(%1,true)").arg(shownId)}));

        DoubleClick(List(), List()->visualItemRect(List()->item(0)).center());
        QCOMPARE(fSignedIn->Opened.size(), 1);
        QVERIFY2(fSignedIn->Opened[0].endsWith(QString("logid=%1").arg(shownId)),
                 qPrintable(fSignedIn->Opened[0]));
    }

    // A sentence longer than its row ends with an ellipsis in the picture; its tooltip and its name in the
    // accessibility tree hold all of it. Return on a line opens its event and keeps the window.
    void longLineKeepsItsTextAndReturnOpens()
    {
        TLogListForm &window = ShowWindow();
        gService->Control("log-event", {{"user", kUser},
                                        {"logClass", 1},
                                        {"changeType", 1},
                                        {"taskTitle", "A task whose title goes on well past the right end of "
                                                      "the list of the window"}});
        window.RefreshList(false);
        QTRY_COMPARE(List()->count(), 5);
        QListWidgetItem *line = List()->item(0);
        for (int row = 1; row < List()->count(); ++row)
            if (List()->item(row)->text().size() > line->text().size())
                line = List()->item(row);
        QVERIFY(List()->fontMetrics().horizontalAdvance(line->text()) > List()->viewport()->width());
        QCOMPARE(line->toolTip(), line->text());
        QCOMPARE(QAccessible::queryAccessibleInterface(List())
                     ->tableInterface()
                     ->cellAt(List()->row(line), 0)
                     ->text(QAccessible::Name),
                 line->text());
        window.grab().save(ZN_SCREENSHOT_DIR "/log-list-long-line.png");

        List()->setCurrentItem(line);
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_Return);
        QCOMPARE(fSignedIn->Opened.size(), 1);
        QVERIFY(window.isVisible());
    }

    void doubleClickAwayFromTheLinesOpensNothing()
    {
        ShowWindow();
        const QPoint below(50, List()->viewport()->height() - 5);
        QVERIFY(List()->visualItemRect(List()->item(3)).bottom() < below.y());
        List()->setCurrentRow(1);
        DoubleClick(List(), below);
        QCOMPARE(fSignedIn->Opened, QStringList());
    }

    // Busy while the check runs; a failed check says so, loads nothing and keeps the lines.
    void refreshWithoutTheService()
    {
        TLogListForm &window = ShowWindow();
        auto *refresh = window.findChild<QPushButton *>("BuRefresh");
        gService->Control("drop");
        DialogScript script({mrOk});
        const qsizetype before = RequestCount();

        QTest::mouseClick(refresh, Qt::LeftButton);
        QVERIFY(!refresh->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTRY_COMPARE(script.Seen.size(), 1);
        QCOMPARE(script.Seen[0].Text, QString("Failed to communicate with the Zentrio server!"));
        QTest::qWait(200);
        QVERIFY(!Calls(before).contains("GetLogs(true)"));
        QVERIFY(refresh->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(List()->count(), 4);
    }

    // A refused tick is told in the program's message window, naming the event; the line stays ticked.
    void refusedTickNamesTheEvent()
    {
        ShowWindow();
        gService->Control("response-code",
                          {{"operation", "MarkLogRead"}, {"code", 4}, {"text", "No such event"}});
        const QString event = List()->item(0)->text();
        DialogScript answers({});
        Toggle(List(), 0);
        QTRY_COMPARE(answers.Seen.size(), 1);
        const SeenDialog &seen = answers.Seen.first();
        QCOMPARE(seen.Kind, QString("TMessageForm"));
        QCOMPARE(seen.Text,
                 "This log event could not be marked as read: " + event + "\nNo such event (Error code: 4)");
        QCOMPARE(TickedRows(List()), QList<int>({0}));
    }

    void checkingOffTheEventsClearsTheGreyTray_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("state");
        QTest::newRow("every event checked off") << QList<int>({0, 1, 2, 3}) << int(ssDefault);
        QTest::newRow("one event left") << QList<int>({0, 1, 2}) << int(ssGrayLogEvent);
    }

    // The events were seen (the tray turned grey: "unchecked events"); the user ticks them in the log list
    // and closes it. With every one checked off nothing is left to look at: the tray goes back to its
    // quiet look. An event left unticked keeps it grey.
    void checkingOffTheEventsClearsTheGreyTray()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(int, state);
        fSignedIn->Shell().Watchers()->LogCheckTick();
        QTRY_COMPARE(fSignedIn->Shell().SystrayState(), ssRedLogEvent);
        TLogListForm &window = ShowWindow();
        fSignedIn->Shell().Watchers()->LogCheckTick();
        QTRY_COMPARE(fSignedIn->Shell().SystrayState(), ssGrayLogEvent);
        const QString greyHint = fSignedIn->Shell().Tray().Icon()->toolTip();
        QCOMPARE(greyHint, QString("Zentrio - Unchecked log event, click to view it."));

        qsizetype before = RequestCount();
        for (int row : ticked)
            Toggle(List(), row);
        QTRY_COMPARE(Calls(before).size(), ticked.size());
        before = RequestCount();
        QTest::mouseClick(window.findChild<QPushButton *>("BuClose"), Qt::LeftButton);
        QTRY_COMPARE(Calls(before), QStringList({"DeleteReadLogs", "GetUserID", "GetLogs(false)"}));
        fSignedIn->Shell().ServiceWorker()->Wait(
            [](TSystrayCommunicator &) {}); // the log check's outcome applied

        QCOMPARE(int(fSignedIn->Shell().SystrayState()), state);
        QCOMPARE(fSignedIn->Shell().Tray().Icon()->toolTip() == greyHint, state == ssGrayLogEvent);
    }

private:
    // The window shown, its first list filled.
    TLogListForm &ShowWindow()
    {
        fWindow = std::make_unique<TLogListForm>(fSignedIn->Shell().WindowHost());
        fWindow->show();
        if (!QTest::qWaitFor([this] { return List()->count() == 4; }, 5000))
            qFatal("the log list window was not filled");
        return *fWindow;
    }
    QListWidget *List() const { return fWindow->findChild<QListWidget *>("ClbLogList"); }

    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    std::unique_ptr<TSignedInShell> fSignedIn;
    std::unique_ptr<TLogListForm> fWindow;
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    LogListFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LogListFormTest.moc"
