// The question after a time away, in the signed-in shell: asked by the notification area when the user comes
// back from a time away while the clock ran (here the period taken over from the service), every control
// named and reached from the keyboard, and the answer given there leaving its periods; gone unanswered when
// the setting is switched off.

#include "AccessibleTreeWalk.h"
#include "ScriptedAwaySource.h"
#include "ShellTestSupport.h"
#include "UAwayForm.h"
#include "UConfig.h"
#include "ULocalState.h"
#include "UShell.h"
#include "UTimeTracking.h"
#include "UTimeTrackingTray.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

using namespace AccessibleTreeWalk;

class AwayFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartSuite()); }
    void cleanupTestCase() { gService.reset(); }

    // The clock runs on the service's period (taken over at the start), the question is on, and the test
    // plays the away source.
    void init()
    {
        fSignedIn = std::make_unique<TSignedInShell>(
            TSignedInOptions{.TestClock = true, .LogCheck = false, .HungarianFormats = true});
        TShell &shell = fSignedIn->Shell();
        QVERIFY(shell.AwayTracking());
        shell.Config()->SetAwayQuestionEnabled(true);
        auto source = std::make_unique<ScriptedAwaySource>();
        fSource = source.get();
        shell.AwayTracking()->AddSource(std::move(source));
        shell.AwayTracking()->ApplySetting();
        QCOMPARE(fSource->Opened, 1);
        QTRY_COMPARE(Tracking().TimeTrackingTimerStatus(), ttRunning);
    }
    void cleanup() { fSignedIn.reset(); }

    void askedNamedAndAnsweredFromTheKeyboard()
    {
        FakeClock &clock = fSignedIn->Clock();
        clock.AdvanceSeconds(60);
        const TDateTime left = Now();
        emit fSource->Away(left);
        clock.AdvanceSeconds(47 * 60);
        fSource->Return();

        TAwayForm *form = fSignedIn->Shell().AwayForm();
        QVERIFY(form->isVisible());
        QCOMPARE(form->FormTitle(), QString("Time away"));
        QCOMPARE(form->LaQuestion->text(),
                 QString("You were away from %1 to %2 (47 minutes)")
                     .arg(TimeOf(left).toString("H:mm"), TimeOf(Now()).toString("H:mm")));
        QCOMPARE(UnnamedControls(form), QStringList());
        QCOMPARE(TabChain(form), QStringList({"BuKeep", "BuPause", "BuStop", "ImClose"}));
        QVERIFY(form->grab().save(ZN_SCREENSHOT_DIR "/away-question.png"));

        const int before = fSignedIn->Shell().LocalState()->StatusLogData.size();
        form->BuPause->setFocus();
        QTest::keyClick(form->BuPause, Qt::Key_Space);
        QVERIFY(!form->isVisible());
        const StatusLogDataArray &periods = fSignedIn->Shell().LocalState()->StatusLogData;
        QCOMPARE(periods.size(), before + 2);
        QCOMPARE(periods[before].Status, tsWorking);
        QVERIFY(std::fabs(periods[before].EndDate - left) * 86400 < 1);
        QCOMPARE(periods[before + 1].Status, tsPause);
        QCOMPARE(Tracking().TimeTrackingStatus(), tsWorking);
        QVERIFY(std::fabs(Tracking().StatusLogRecord().StartDate - Now()) * 86400 < 1);
    }

    // Switched off in the settings while asked: the question goes, the periods stay as they were.
    void switchedOffWhileAsked()
    {
        emit fSource->Away(Now());
        fSignedIn->Clock().AdvanceSeconds(30 * 60);
        fSource->Return();
        TAwayForm *form = fSignedIn->Shell().AwayForm();
        QVERIFY(form->isVisible());
        const TStatusLogRecord running = Tracking().StatusLogRecord();
        fSignedIn->Shell().Config()->SetAwayQuestionEnabled(false);
        fSignedIn->Shell().WindowHost().ApplyAwayQuestion();
        QVERIFY(!form->isVisible());
        QCOMPARE(fSource->Closed, 1);
        QCOMPARE(Tracking().StatusLogRecord(), running);
    }

private:
    TTimeTracking &Tracking() const { return *fSignedIn->Shell().TimeTracking()->TimeTracking(); }

    std::unique_ptr<TSignedInShell> fSignedIn;
    ScriptedAwaySource *fSource = nullptr;
};

QTEST_MAIN(AwayFormTest)
#include "AwayFormTest.moc"
