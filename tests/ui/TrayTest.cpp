// The tray icon of the shell: what a click on the icon or its balloon does in each state, the animation,
// the tooltips and the menu.

#include "ModalWatchdog.h"
#include "ShellTestSupport.h"
#include "UApplication.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "UOpenUrl.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

namespace {

// What a click did, as the user would notice it.
QString Effect(TShell &shell, QSignalSpy &balloons, QSignalSpy &windows)
{
    // Builds the effect as a comma-joined string in a fixed order: "menu" when the menu is open,
    // then the first balloon's text, then the first window asked for. takeFirst consumes each
    // recorded signal, so a later call reports only what happened after this one, and hiding the
    // menu means the next click starts with it closed. For example, a red icon clicked without
    // single-click mode yields "balloon 3 new events".
    QStringList effects;
    if (shell.Tray().Menu()->isVisible())
        effects.append("menu");
    if (!balloons.isEmpty())
        effects.append("balloon " + balloons.takeFirst().at(1).toString());
    if (!windows.isEmpty())
        effects.append(windows.takeFirst().at(0).toString());
    shell.Tray().Menu()->hide();
    return effects.join(", ");
}

// Creates the folder on every call; mkpath also succeeds when the folder already exists, so the
// returned path can be written to at once.
QString Screenshots()
{
    QDir().mkpath(ZN_SCREENSHOT_DIR);
    return QStringLiteral(ZN_SCREENSHOT_DIR);
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    // One shell is built for the whole suite and shared by every test, so each test sets the tray
    // state it needs rather than relying on the order the tests run in.
    void initTestCase()
    {
        QVERIFY(StartSuite());
        fHome = std::make_unique<ScopedHome>();
        fHome->WriteSettings(kUser, kPassword);
        fShell = std::make_unique<TShell>();
        fShell->FormCreate();
        QVERIFY(!fShell->Stopped());
        QTest::qWait(150);
        // Both check timers are stopped so that no background check changes the tray state between
        // a test's own SetSystrayData call and its checks.
        fShell->Watchers()->LogCheckTimer()->stop();
        fShell->Watchers()->AlertCheckTimer()->stop();
    }
    void cleanupTestCase()
    {
        // The shell goes before the home folder it was started in, and the service after both.
        fShell.reset();
        fHome.reset();
        gService.reset();
        SetDialogsCancelled(false);
    }

    // Each row gives the starting state, whether single-click mode is on, the expected state after
    // a left click, and the effect Effect reports. For example, red with single click opens the
    // log list and turns the icon grey, while red without it shows the balloon and stays red.
    void iconClick_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("singleClick");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<QString>("effect");
        QTest::newRow("default, single") << int(ssDefault) << true << int(ssDefault) << "menu";
        QTest::newRow("default") << int(ssDefault) << false << int(ssDefault) << "menu";
        QTest::newRow("red, single") << int(ssRedLogEvent) << true << int(ssGrayLogEvent) << "LogList";
        QTest::newRow("red") << int(ssRedLogEvent) << false << int(ssRedLogEvent) << "balloon 3 new events";
        QTest::newRow("grey, single") << int(ssGrayLogEvent) << true << int(ssGrayLogEvent) << "LogList";
        QTest::newRow("grey") << int(ssGrayLogEvent) << false << int(ssGrayLogEvent) << "menu";
        QTest::newRow("alert, single") << int(ssAlertEvent) << true << int(ssDefault) << "Alerts";
        QTest::newRow("alert") << int(ssAlertEvent) << false << int(ssAlertEvent) << "balloon 3 new events";
    }

    void iconClick()
    {
        QFETCH(int, state);
        QFETCH(bool, singleClick);
        QFETCH(int, stateAfter);
        QFETCH(QString, effect);
        TShell &shell = *fShell;
        shell.Config()->SetSystraySingleClick(singleClick);
        shell.SetSystrayData(TSystrayData{TSystrayState(state), "hint", "title", "3 new events"});
        QSignalSpy balloons(&shell.Tray(), &TTrayIcon::BalloonShown);
        QSignalSpy windows(&shell.Windows(), &TMainForm::WindowRequested);

        // The activation signal is emitted directly, so no real mouse or panel is involved.
        emit shell.Tray().Icon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(Effect(shell, balloons, windows), effect);
        QCOMPARE(int(shell.SystrayState()), stateAfter);

        // Other activations (the context menu, a double click) are not the left click.
        emit shell.Tray().Icon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(Effect(shell, balloons, windows), QString());
    }

    void balloonClick_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<QString>("effect");
        // With nothing new to show, clicking the balloon does nothing and the state stays the
        // same.
        QTest::newRow("default") << int(ssDefault) << int(ssDefault) << "";
        QTest::newRow("red") << int(ssRedLogEvent) << int(ssGrayLogEvent) << "LogList";
        QTest::newRow("grey") << int(ssGrayLogEvent) << int(ssGrayLogEvent) << "LogList";
        QTest::newRow("alert") << int(ssAlertEvent) << int(ssDefault) << "Alerts";
    }

    void balloonClick()
    {
        QFETCH(int, state);
        QFETCH(int, stateAfter);
        QFETCH(QString, effect);
        TShell &shell = *fShell;
        shell.SetSystrayData(TSystrayState(state));
        QSignalSpy balloons(&shell.Tray(), &TTrayIcon::BalloonShown);
        QSignalSpy windows(&shell.Windows(), &TMainForm::WindowRequested);
        emit shell.Tray().Icon()->messageClicked();
        QCOMPARE(Effect(shell, balloons, windows), effect);
        QCOMPARE(int(shell.SystrayState()), stateAfter);
    }

    // Red blinks between the red and the normal icon; an alert runs 0, 1, 2, 0, ... from the normal icon.
    void animation_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("red") << int(ssRedLogEvent)
                             << QStringList{"newred", "red", "default", "red", "default"};
        QTest::newRow("alert") << int(ssAlertEvent) << QStringList{"default", "alert0", "alert1", "alert2",
                                                                   "alert0",  "alert1", "alert2"};
    }

    void animation()
    {
        QFETCH(int, state);
        QFETCH(QStringList, pictures);
        TShell &shell = *fShell;
        shell.SetSystrayData(); // the blink's switch starts from wherever the last animation left it
        // When the blink switch is left on, one tick turns it off, so the red row's picture list
        // starts from the same phase on every run.
        if (shell.Systray().fLogEventSwitch)
            emit shell.Tray().AnimationTick();
        shell.SetSystrayData(TSystrayState(state));
        // The animation runs only while red or alert is set; 500 is its interval in milliseconds.
        QVERIFY(shell.Tray().AnimateTimer()->isActive());
        QCOMPARE(shell.Tray().AnimateTimer()->interval(), 500);
        for (int i = 0; i < pictures.size(); ++i) {
            // Step 0 checks the picture before any tick; later steps drive the animation by
            // emitting the tick rather than waiting for the timer.
            if (i > 0)
                emit shell.Tray().AnimationTick();
            QVERIFY2(ShowsPicture(shell.Tray().Icon()->icon(), ":/tray/" + pictures[i] + ".png"),
                     qPrintable(QString("step %1: %2").arg(i).arg(pictures[i])));
        }
        // Switching to grey must both stop the timer and replace the animated picture with the
        // plain grey one.
        shell.SetSystrayData(ssGrayLogEvent);
        QVERIFY(!shell.Tray().AnimateTimer()->isActive());
        QVERIFY(ShowsPicture(shell.Tray().Icon()->icon(), ":/tray/grey.png"));
    }

    // Every picture is drawn at the sizes panels draw it at (16 to 48 pixels), none scaled up from a smaller
    // one; the icon in the tray offers them all.
    void picturesAtPanelSizes()
    {
        const QList<int> sizes = {16, 22, 24, 32, 48};
        // Walks every picture from DefaultICO to AlertPhase2 inclusive as integers, so it assumes
        // the enum values in that range are contiguous.
        for (int picture = int(TTrayPicture::DefaultICO); picture <= int(TTrayPicture::AlertPhase2);
             ++picture) {
            const QIcon icon = TTrayIcon::TrayPicture(TTrayPicture(picture));
            for (const int size : sizes) {
                QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                         qPrintable(QString::number(size)));
                // Asking for a pixmap at a size must return exactly that size, not a smaller
                // image.
                QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
            }
        }
        // The alert state is set so that the icon actually shown in the tray, not only the stored
        // pictures, is checked at each size.
        fShell->SetSystrayData(ssAlertEvent);
        for (const int size : sizes)
            QVERIFY(fShell->Tray().Icon()->icon().availableSizes().contains(QSize(size, size)));
        fShell->SetSystrayData();
    }

    // The timer really drives the animation.
    void animationRunsOnItsTimer()
    {
        TShell &shell = *fShell;
        shell.SetSystrayData(ssAlertEvent);
        // From the normal icon, alert1 is the second animation step, about 1000 ms in at a 500 ms
        // interval; the 2000 ms timeout leaves room for a slow run.
        QTRY_VERIFY_WITH_TIMEOUT(ShowsPicture(shell.Tray().Icon()->icon(), ":/tray/alert1.png"), 2000);
        shell.SetSystrayData();
    }

    void tooltips()
    {
        TShell &shell = *fShell;
        shell.SetSystrayData(TSystrayData{ssGrayLogEvent, "custom hint", "t", "b"});
        QCOMPARE(shell.Tray().Icon()->toolTip(), QString("custom hint"));
        // Setting only a state keeps the hint that was set before it.
        shell.SetSystrayData(ssRedLogEvent);
        QCOMPARE(shell.Tray().Icon()->toolTip(), QString("custom hint"));
        shell.SetSystrayData();
        // Resetting to the default data brings back the program's name and version as the tooltip.
        QCOMPARE(shell.Tray().Icon()->toolTip(), QString("Zentrio Notifier 2.3.01"));
        QVERIFY(ShowsPicture(shell.Tray().Icon()->icon(), ":/tray/default.png"));
    }

    void menu()
    {
        TShell &shell = *fShell;
        QCOMPARE(shell.Tray().Icon()->contextMenu(), shell.Tray().Menu());
        QStringList rows;
        // Each row is the action's Tag and text; the check for hidden comes first, so a hidden
        // action that is also disabled shows only "(hidden)".
        for (QAction *action : shell.Tray().Menu()->actions()) {
            QString row = action->isSeparator()
                              ? QString("-")
                              : QString("%1 %2").arg(action->property("Tag").toInt()).arg(action->text());
            if (!action->isVisible())
                row += " (hidden)";
            else if (!action->isEnabled())
                row += " (disabled)";
            rows.append(row);
        }
        // The logo row is a heading: disabled, so that the keyboard passes over it.
        QCOMPARE(rows, QStringList({"1000 velko Notifier (disabled)", "10 Check connection (hidden)",
                                    "- (hidden)", "1 Today", "2 Alerts", "6 Log list", "7 Settings", "-",
                                    "5 New task", "-", "8 Help", "9 Exit"}));
        auto *logo = qobject_cast<QWidgetAction *>(shell.Tray().Menu()->actions().first());
        QVERIFY(logo);
        // The logo row keeps a fixed height of 42.
        QCOMPARE(logo->defaultWidget()->height(), 42);

        // "Check connection" and its separator only while disconnected.
        shell.Tray().Menu()->popup(QPoint(10, 10));
        QVERIFY(!shell.Tray().Action(TTrayCommand::CheckConnection)->isVisible());
        QVERIFY(!shell.Tray().CheckConnectionSeparator()->isVisible());
        shell.Tray().Menu()->grab().save(Screenshots() + "/tray-menu-connected.png");
        shell.Tray().Menu()->hide();
        // Dropping the service's GetUserID answers makes the connection check fail, which puts the
        // shell in its disconnected state.
        gService->Control("drop", {{"operation", "GetUserID"}});
        QVERIFY(!CheckConnection(shell, false));
        shell.Tray().Menu()->popup(QPoint(10, 10));
        QVERIFY(shell.Tray().Action(TTrayCommand::CheckConnection)->isVisible());
        QVERIFY(shell.Tray().CheckConnectionSeparator()->isVisible());
        // "Check connection" widens the menu: the logo row goes along, as wide as every command.
        QCOMPARE(
            logo->defaultWidget()->width(),
            shell.Tray().Menu()->actionGeometry(shell.Tray().Action(TTrayCommand::CheckConnection)).width());
        shell.Tray().Menu()->grab().save(Screenshots() + "/tray-menu-disconnected.png");
        shell.Tray().Menu()->hide();
        // The service is reset and the connection checked again so that later tests start
        // connected.
        gService->Control("reset");
        QVERIFY(CheckConnection(shell, false));
        QVERIFY(!shell.DisconnectedState());
    }

    void pagesOpenThroughTheOpener()
    {
        QStringList opened;
        // The opener is replaced to record each URL instead of opening it; it is reset to an empty
        // function afterwards so later tests get the default behaviour back.
        SetOpenUrlFunction([&opened](const QString &url) { opened.append(url); });
        fShell->Tray().Action(TTrayCommand::NewTask)->trigger();
        fShell->Tray().Action(TTrayCommand::Help)->trigger();
        SetOpenUrlFunction({});
        const QString host = gService->ServiceHost();
        // New task opens folder 1 on the service's host.
        QCOMPARE(opened,
                 QStringList({"https://" + host + "/app/php/systray.php?operation=showfolder&folderid=1",
                              "https://" + host + "/systray_help"}));
    }

private:
    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    // Declared before fShell, so by the reverse order of member destruction the shell is destroyed
    // before its home folder, in the same order cleanupTestCase resets them.
    std::unique_ptr<ScopedHome> fHome;
    std::unique_ptr<TShell> fShell;
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    // Without this, closing the last visible window, such as a message, would quit the application
    // in the middle of the suite.
    QApplication::setQuitOnLastWindowClosed(false);
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TrayTest.moc"
