// The tray icon on the main form: what a click on the icon or its balloon does in each state, the animation,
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

std::unique_ptr<FakeService> gService;

// What a click did, as the user would notice it.
QString Effect(TMainForm &form, QSignalSpy &balloons, QSignalSpy &windows)
{
    QStringList effects;
    if (form.PmMain->isVisible())
        effects.append("menu");
    if (!balloons.isEmpty())
        effects.append("balloon " + balloons.takeFirst().at(1).toString());
    if (!windows.isEmpty())
        effects.append(windows.takeFirst().at(0).toString());
    form.PmMain->hide();
    return effects.join(", ");
}

QString Screenshots()
{
    QDir().mkpath(ZN_SCREENSHOT_DIR);
    return QStringLiteral(ZN_SCREENSHOT_DIR);
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        gService = std::make_unique<FakeService>(FakeServiceProgram(), ScenarioFile());
        QVERIFY2(gService->IsRunning(), qPrintable(gService->StartError()));
        fHome = std::make_unique<ScopedHome>();
        fHome->WriteSettings(kUser, kPassword);
        fForm = std::make_unique<TMainForm>();
        fForm->FormCreate();
        QVERIFY(!fForm->Stopped());
        QTest::qWait(150);
        fForm->LogCheckTimer->stop();
        fForm->AlertCheckTimer->stop();
    }
    void cleanupTestCase()
    {
        fForm.reset();
        fHome.reset();
        gService.reset();
        SetDialogsCancelled(false);
    }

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
        TMainForm &form = *fForm;
        form.Config->SetSystraySingleClick(singleClick);
        form.SetSystrayData(TSystrayData{TSystrayState(state), "hint", "title", "3 new events"});
        QSignalSpy balloons(&form, &TMainForm::TrayBalloonShown);
        QSignalSpy windows(&form, &TMainForm::WindowRequested);

        emit form.TrayIconHandler->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(Effect(form, balloons, windows), effect);
        QCOMPARE(int(form.SystrayState()), stateAfter);

        // Other activations (the context menu, a double click) are not the left click.
        emit form.TrayIconHandler->activated(QSystemTrayIcon::Context);
        QCOMPARE(Effect(form, balloons, windows), QString());
    }

    void balloonClick_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<QString>("effect");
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
        TMainForm &form = *fForm;
        form.SetSystrayData(TSystrayState(state));
        QSignalSpy balloons(&form, &TMainForm::TrayBalloonShown);
        QSignalSpy windows(&form, &TMainForm::WindowRequested);
        emit form.TrayIconHandler->messageClicked();
        QCOMPARE(Effect(form, balloons, windows), effect);
        QCOMPARE(int(form.SystrayState()), stateAfter);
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
        TMainForm &form = *fForm;
        form.SetSystrayData(); // the blink's switch starts from wherever the last animation left it
        if (form.Systray().fLogEventSwitch)
            form.TrayIconHandlerAnimate();
        form.SetSystrayData(TSystrayState(state));
        QVERIFY(form.AnimateTimer->isActive());
        QCOMPARE(form.AnimateTimer->interval(), 500);
        for (int i = 0; i < pictures.size(); ++i) {
            if (i > 0)
                form.TrayIconHandlerAnimate();
            QVERIFY2(ShowsPicture(form.TrayIconHandler->icon(), ":/tray/" + pictures[i] + ".png"),
                     qPrintable(QString("step %1: %2").arg(i).arg(pictures[i])));
        }
        form.SetSystrayData(ssGrayLogEvent);
        QVERIFY(!form.AnimateTimer->isActive());
        QVERIFY(ShowsPicture(form.TrayIconHandler->icon(), ":/tray/grey.png"));
    }

    // The timer really drives the animation.
    void animationRunsOnItsTimer()
    {
        TMainForm &form = *fForm;
        form.SetSystrayData(ssAlertEvent);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsPicture(form.TrayIconHandler->icon(), ":/tray/alert1.png"), 2000);
        form.SetSystrayData();
    }

    void tooltips()
    {
        TMainForm &form = *fForm;
        form.SetSystrayData(TSystrayData{ssGrayLogEvent, "custom hint", "t", "b"});
        QCOMPARE(form.TrayIconHandler->toolTip(), QString("custom hint"));
        form.SetSystrayData(ssRedLogEvent);
        QCOMPARE(form.TrayIconHandler->toolTip(), QString("custom hint"));
        form.SetSystrayData();
        QCOMPARE(form.TrayIconHandler->toolTip(), QString("Zentrio Notifier 2.3.01"));
        QVERIFY(ShowsPicture(form.TrayIconHandler->icon(), ":/tray/default.png"));
    }

    void menu()
    {
        TMainForm &form = *fForm;
        QCOMPARE(form.TrayIconHandler->contextMenu(), form.PmMain);
        QStringList rows;
        for (QAction *action : form.PmMain->actions()) {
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
        QCOMPARE(rows, QStringList({"1000 velko Notifier (disabled)", "10 Check connection (hidden)", "- (hidden)",
                                    "1 Today", "2 Alerts", "6 Log list",
                                    "7 Settings", "-", "5 New task", "-", "8 Help", "9 Exit"}));
        auto *logo = qobject_cast<QWidgetAction *>(form.PmMain->actions().first());
        QVERIFY(logo);
        QCOMPARE(logo->defaultWidget()->height(), 42);

        // "Check connection" and its separator only while disconnected.
        form.PmMain->popup(QPoint(10, 10));
        QVERIFY(!form.MiCheckConnection->isVisible());
        QVERIFY(!form.N3->isVisible());
        form.PmMain->grab().save(Screenshots() + "/tray-menu-connected.png");
        form.PmMain->hide();
        gService->Control("drop", {{"operation", "GetUserID"}});
        QVERIFY_THROWS_EXCEPTION(TSilentAbort, CheckConnection(form, false, true));
        form.PmMain->popup(QPoint(10, 10));
        QVERIFY(form.MiCheckConnection->isVisible());
        QVERIFY(form.N3->isVisible());
        // "Check connection" widens the menu: the logo row goes along, as wide as every command.
        QCOMPARE(logo->defaultWidget()->width(), form.PmMain->actionGeometry(form.MiCheckConnection).width());
        form.PmMain->grab().save(Screenshots() + "/tray-menu-disconnected.png");
        form.PmMain->hide();
        gService->Control("reset");
        CheckConnection(form, false, true);
        QVERIFY(!form.DisconnectedState());
    }

    void pagesOpenThroughTheOpener()
    {
        QStringList opened;
        SetOpenUrlFunction([&opened](const QString &url) { opened.append(url); });
        fForm->MiNewTask->trigger();
        fForm->MiHelp->trigger();
        SetOpenUrlFunction({});
        const QString host = gService->ServiceHost();
        QCOMPARE(opened,
                 QStringList({"https://" + host + "/app/php/systray.php?operation=showfolder&folderid=1",
                              "https://" + host + "/systray_help"}));
    }

private:
    ModalWatchdog fWatchdog; // a window no one answers fails the test instead of holding it
    std::unique_ptr<ScopedHome> fHome;
    std::unique_ptr<TMainForm> fForm;
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TrayTest.moc"
