// The watchers' decisions: new events counted once, the tray state they lead to, and a timed task's state.

#include "UDateTime.h"
#include "UWatcherLogic.h"

#include <gtest/gtest.h>

namespace {

// TDateTime counts whole days as a double, so one minute is 1/1440; kNow - 60 * kMinute is one
// hour before kNow.
constexpr TDateTime kMinute = 1.0 / (24 * 60);
// A fixed moment keeps every offset below independent of the real clock.
const TDateTime kNow = EncodeDateTime(QDate(2024, 1, 5), QTime(13, 0));

TEST(WatcherLogicTest, AnEventIsNewOnceAndOnlyFromAnAnsweredLoad)
{
    // The ids list starts with the oldest event's ID string, so that event already counts as known
    // and only the other two can be new.
    QStringList ids{DateToIDString(kNow - 60 * kMinute)};
    const QList<TDateTime> listed{kNow - 60 * kMinute, kNow - 5 * kMinute, kNow - kMinute};

    // With both flags true the call counts all three listed events, flags the two unknown ones as
    // new and appends their IDs, so ids grows from 1 to 3.
    TLogInformationData first = CheckLogListCount(listed, true, true, ids);
    EXPECT_EQ(first.AllCount, 3);
    EXPECT_EQ(first.NewCount, 2);
    EXPECT_TRUE(first.HasUnseen);
    EXPECT_EQ(ids.size(), 3);

    // The same list against the grown ids gives no new events: each event is counted as new only
    // once.
    const TLogInformationData second = CheckLogListCount(listed, true, true, ids);
    EXPECT_EQ(second.NewCount, 0);
    EXPECT_EQ(second.AllCount, 3);

    QStringList untouched;
    // With both flags false nothing is new and the ids list is left untouched, though AllCount
    // still reports what the list holds.
    const TLogInformationData failed = CheckLogListCount(listed, false, false, untouched);
    EXPECT_EQ(failed.AllCount, 3); // what the list still holds
    EXPECT_EQ(failed.NewCount, 0);
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(WatcherLogicTest, TheCountDecidesTheTrayStateAndTheBalloon)
{
    // Expected action and balloon per row: with events, HasUnseen picks Red or Grey; the balloon
    // needs Red and a new count above zero; an empty list is Quiet whatever the flag.
    const struct {
        TLogInformationData Data;
        TLogListAction Action;
        bool Balloon;
    } cases[] = {
        {{3, 2, true}, TLogListAction::Red, true},    {{3, 2, false}, TLogListAction::Grey, false},
        {{3, 0, true}, TLogListAction::Red, false},   {{3, 0, false}, TLogListAction::Grey, false},
        {{0, 0, true}, TLogListAction::Quiet, false}, {{0, 0, false}, TLogListAction::Quiet, false},
    };
    for (const auto &c : cases) {
        // The trace prints each row's numbers, since a failure inside the loop would otherwise not
        // say which row it came from.
        SCOPED_TRACE(testing::Message()
                     << c.Data.AllCount << "/" << c.Data.NewCount << "/" << c.Data.HasUnseen);
        const TLogListDecision decision = DecideLogList(c.Data);
        EXPECT_EQ(decision.Action, c.Action);
        EXPECT_EQ(decision.ShowBalloon, c.Balloon);
    }
    // A red state built with a count of 0 still carries balloon text holding that count.
    const TSystrayData red = LogEventSystrayData(TLogListAction::Red, 0);
    EXPECT_EQ(red.State, ssRedLogEvent);
    EXPECT_EQ(red.Hint, "Zentrio - New log event, click to view it.");
    EXPECT_EQ(red.BalloonHint, "New log event(s): 0"); // kept for a click on the icon
    const TSystrayData grey = LogEventSystrayData(TLogListAction::Grey, 2);
    EXPECT_EQ(grey.State, ssGrayLogEvent);
    EXPECT_EQ(grey.Hint, "Zentrio - Unchecked log event, click to view it.");
    EXPECT_EQ(grey.BalloonTitle, "Zentrio Notifier");
    // The alert tray data writes the given count, here 2, into its balloon hint.
    const TSystrayData alert = AlertSystrayData(2);
    EXPECT_EQ(alert.State, ssAlertEvent);
    EXPECT_EQ(alert.Hint, "Zentrio - New alert, click to view it.");
    EXPECT_EQ(alert.BalloonTitle, "Alert list");
    EXPECT_EQ(alert.BalloonHint, "New alert(s): 2");
}

TEST(WatcherLogicTest, TaskStateAtAMoment)
{
    // Times are minutes from kNow and AlertBefore is the lead in minutes; the rows pin the edges:
    // 29 of 30 alerts but 31 does not, due and end are both inclusive for tsProgress, a past end
    // is tsOld even before the due time, zero lead never alerts, and done wins over every date.
    const struct {
        const char *Name;
        bool Done;
        double DueInMinutes;
        double EndInMinutes;
        int AlertBefore;
        TVelkoTaskState State;
    } cases[] = {
        {"due in 29 of 30 minutes", false, 29, 90, 30, tsAlert},
        {"due in 31 of 30 minutes", false, 31, 90, 30, tsDefault},
        {"due exactly now, ends later", false, 0, 60, 30, tsProgress},
        {"running", false, -10, 60, 30, tsProgress},
        {"ending exactly now", false, -60, 0, 30, tsProgress},
        {"over", false, -60, -1, 30, tsOld},
        {"no lead time", false, 1, 60, 0, tsDefault},
        {"ended before its due time", false, 20, -5, 30, tsOld},
        {"done, whatever its dates", true, 20, 60, 30, tsDone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Minutes become TDateTime offsets through kMinute: DueInMinutes 29 gives kNow + 29/1440
        // of a day.
        EXPECT_EQ(CheckVelkoTask(c.Done, kNow + c.DueInMinutes * kMinute, kNow + c.EndInMinutes * kMinute,
                                 kNow, c.AlertBefore),
                  c.State);
    }
}

TEST(WatcherLogicTest, AnnouncedTasksAreRememberedAndForgotten)
{
    QStringList visited{"7"};
    // With true the call returns whether the ID was already listed and adds it when missing; 7 is
    // listed, so true.
    EXPECT_TRUE(VisitedAlert(visited, 7, true));
    // With false it only looks: 12 is absent, so false, and the list stays {"7"}.
    EXPECT_FALSE(VisitedAlert(visited, 12, false));
    EXPECT_EQ(visited, QStringList({"7"}));
    // Now 12 is absent, so false, but this call adds it, which is why the next lookup returns
    // true.
    EXPECT_FALSE(VisitedAlert(visited, 12, true));
    EXPECT_TRUE(VisitedAlert(visited, 12, false));
    // Removing 7 leaves only "12" behind.
    RemoveFromVisitedAlert(visited, 7);
    EXPECT_EQ(visited, QStringList({"12"}));
}

} // namespace
