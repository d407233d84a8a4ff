// The alerts window's decisions: the marked lines and the announced tasks, which task a line stands for,
// the moment counted down to, the countdown's text and colour, and the placement.

#include "TestSupport.h"
#include "UAlertLines.h"

#include <gtest/gtest.h>

namespace {

// TDateTime counts days, so a second is one 86400th of a day; the same unit lets the colour cases
// add 1 for a whole day.
constexpr TDateTime kSecond = 1.0 / (24 * 60 * 60);
constexpr TDateTime kMinute = 60 * kSecond;
// The lead handed to BuildAlertLines: with now at 13:00, a task due at 13:10 falls inside it and
// is marked as an alert, while one due at 15:00 does not.
constexpr int kAlertBefore = 15;
const QDate kToday(2024, 1, 5);

TDateTime At(int hour, int minute, int dayOffset = 0)
{
    return EncodeDateTime(kToday.addDays(dayOffset), QTime(hour, minute));
}

// A function, as the conversions' epoch is not set up yet while namespace-scope constants are.
TDateTime TestNow()
{
    return At(13, 0);
}

// The parameter order differs from the braces: delegatedBy comes last here but third in
// TAlertTask, and the defaults let most calls leave it and the done flag out.
TAlertTask Task(int id, const QString &title, TDateTime due, TDateTime end, bool done = false,
                const QString &delegatedBy = {})
{
    return {id, title, delegatedBy, due, end, done};
}

TEST(AlertLinesTest, EveryStateHasItsMarkerAndTheDoneTasksFollowOneSeparator)
{
    const TDateTime now = TestNow();
    const QList<TAlertTask> tasks = {
        Task(3, "Morning", At(9, 0), At(10, 0)),
        Task(2, "Running", At(12, 30), At(13, 30)),
        Task(1, "Meeting", At(13, 10), At(14, 0)),
        Task(4, "Later", At(15, 0), At(16, 0), false, "Béla Kovács"),
        Task(5, "Next day", At(8, 0, 1), At(9, 0, 1)),
        Task(6, "Finished", At(11, 0), At(12, 0), true),
        Task(7, "Also finished", At(8, 0, 2), At(9, 0, 2), true),
    };
    // After the call, ids of listed tasks that are not alerting (the running one and the done one)
    // are dropped. An id that matches no task stays, and the alerting task's id is appended.
    QStringList visited = {"2", "6", "99"};

    // Open tasks keep their list order, each marked by where it stands against now: Morning ended
    // before 13:00, Running spans it, Meeting starts within the lead, Later starts after the lead
    // today, and Next day falls on the following day. Done tasks, whatever their day, follow the
    // one separator line. Moments on today show as a start and end range, while those on other
    // days show only the start with its date.
    const TAlertLines result = BuildAlertLines(tasks, now, kAlertBefore, HungarianFormat(), visited);

    EXPECT_EQ(result.Lines, QStringList({
                                "<*OLD*>[9:00 - 10:00] - Morning",
                                "<*PRG*>[12:30 - 13:30] - Running",
                                "<*ALR*>[13:10 - 14:00] - Meeting",
                                "<*DEF*>[15:00 - 16:00] - Later - [Béla Kovács]",
                                "<*TOM*>[2024. 01. 06. 8:00] - Next day",
                                "<*LIN*>",
                                "<*DON*>[11:00 - 12:00] - Finished",
                                "<*DON*>[2024. 01. 07. 8:00] - Also finished",
                            }));
    EXPECT_TRUE(result.Alert);
    EXPECT_EQ(visited, QStringList({"99", "1"}));
    // The next moment is Meeting's start at 13:10, which comes before Running's end at 13:30, so
    // it is not in progress.
    EXPECT_EQ(result.Next.Time, At(13, 10));
    EXPECT_FALSE(result.Next.InProgress);
}

TEST(AlertLinesTest, TimesFollowTheFormatsAndWhetherTheTaskIsDueToday)
{
    const TDateTime now = TestNow();
    struct Case {
        TFormatSettings Format;
        TDateTime Due;
        TDateTime End;
        QString Line;
    };
    // A task due on another day shows only its start, with its date, and an end of 0 leaves only
    // the start time in the brackets; none of these falls within the lead, so Alert stays false.
    const Case cases[] = {
        {HungarianFormat(), At(9, 0), At(10, 0), "<*OLD*>[9:00 - 10:00] - T"},
        {EnglishFormat(), At(9, 0), At(10, 0), "<*OLD*>[9:00 AM - 10:00 AM] - T"},
        {HungarianFormat(), At(9, 0, -1), At(10, 0, -1), "<*OLD*>[2024. 01. 04. 9:00] - T"},
        {EnglishFormat(), At(21, 0, 1), At(22, 0, 1), "<*TOM*>[1/6/2024 9:00 PM] - T"},
        // A moment of 0 is no moment: no date of the day the count starts from.
        {EnglishFormat(), 0, 0, "<*OLD*>T"},
        {HungarianFormat(), 0, At(10, 0), "<*OLD*>T"},
        {HungarianFormat(), At(9, 0), 0, "<*OLD*>[9:00] - T"},
    };
    for (const Case &c : cases) {
        QStringList visited;
        const TAlertLines result =
            BuildAlertLines({Task(1, "T", c.Due, c.End)}, now, kAlertBefore, c.Format, visited);
        EXPECT_EQ(result.Lines, QStringList({c.Line}));
        EXPECT_FALSE(result.Alert);
    }
}

TEST(AlertLinesTest, LinesAfterTheSeparatorStandForTheTaskBeforeThem)
{
    const QStringList lines = {"<*DEF*>a", "<*ALR*>b", "<*LIN*>", "<*DON*>c", "<*DON*>d"};
    // There is one entry per row from 0 to 5. Row 5 lies past the five lines and, like the
    // separator row and a negative row, stands for no task. Rows after the separator give their
    // row minus one, so row 3 gives 2.
    const int expected[] = {0, 1, -1, 2, 3, -1};
    for (int row = -1; row <= 5; ++row)
        EXPECT_EQ(AlertTaskIndex(lines, row), row < 0 ? -1 : expected[row]) << row;
    EXPECT_EQ(AlertLineMarker(lines[4]), TAlertMarker::Done);
    EXPECT_EQ(AlertLineText(lines[4]), "d");
}

TEST(AlertLinesTest, NextMomentTakesOpenTasksInListOrderStartBeforeEnd)
{
    const TDateTime now = TestNow();
    struct Case {
        const char *Name;
        QList<TAlertTask> Tasks;
        TNextMoment Next;
    };
    const Case cases[] = {
        {"none", {}, {0, false}},
        {"a coming task's start",
         {Task(1, "", now + 10 * kMinute, now + 40 * kMinute)},
         {now + 10 * kMinute, false}},
        {"a running task's end",
         {Task(1, "", now - 10 * kMinute, now + 20 * kMinute)},
         {now + 20 * kMinute, true}},
        {"done tasks do not count",
         {Task(1, "", now + 5 * kMinute, now + 6 * kMinute, true),
          Task(2, "", now + 9 * kMinute, now + 20 * kMinute)},
         {now + 9 * kMinute, false}},
        {"the earliest of several",
         {Task(1, "", now + 30 * kMinute, now + 60 * kMinute),
          Task(2, "", now - 5 * kMinute, now + 20 * kMinute)},
         {now + 20 * kMinute, true}},
        // A missing moment (0) is earlier than any: it takes the place and the next moment is chosen anew.
        {"missing moments",
         {Task(1, "", 0, now + 300 * kMinute), Task(2, "", now - 5 * kMinute, 0),
          Task(3, "", now + 12 * kMinute, now + 42 * kMinute)},
         {now + 12 * kMinute, false}},
        {"a missing end last", {Task(1, "", now - 5 * kMinute, 0)}, {0, true}},
    };
    for (const Case &c : cases) {
        const TNextMoment next = ComputeNextAlertTime(c.Tasks, now);
        EXPECT_EQ(next.Time, c.Next.Time) << c.Name;
        EXPECT_EQ(next.InProgress, c.Next.InProgress) << c.Name;
    }
}

TEST(AlertLinesTest, CountDownShowsTheTimeLeft)
{
    const TDateTime now = TestNow();
    // 3723 seconds are one hour, two minutes and three seconds; the hours have no leading zero,
    // the minutes and seconds have two digits, and all of it follows the same "  >  " prefix.
    EXPECT_EQ(CountDownText(now + 3723 * kSecond, now, HungarianFormat()), "  >  1:02:03");
    EXPECT_EQ(CountDownText(now + 59 * kSecond, now, HungarianFormat()), "  >  0:00:59");
}

TEST(AlertLinesTest, CountDownColourWarnsWithinTheLastMinuteByTimeOfDay)
{
    const TDateTime now = TestNow();
    struct Case {
        TDateTime Now;
        TDateTime Next;
        TCountDownColour Start;
        TCountDownColour End;
    };
    using enum TCountDownColour;
    const TDateTime lateNight = EncodeDateTime(kToday, QTime(23, 59, 30));
    // Start is the colour for a coming start (InProgress false) and End for a running task's end.
    // Up to 60 seconds ahead, inclusive, warns; 61 seconds, or a moment already past, does not. A
    // moment a day later with 30 seconds left by the time of day warns, and so do 50 seconds
    // across midnight.
    const Case cases[] = {
        {now, now + 30 * kSecond, HighlightGrey, Red},
        {now, now, HighlightGrey, Red},
        {now, now + 60 * kSecond, HighlightGrey, Red},
        {now, now + 61 * kSecond, Silver, Green},
        {now, now - kSecond, Silver, Green},
        {now, now + 1 + 30 * kSecond, HighlightGrey, Red}, // another day, the same time of day
        {lateNight, lateNight + 50 * kSecond, HighlightGrey, Red},
        {lateNight, lateNight + 61 * kSecond, Silver, Green},
    };
    for (const Case &c : cases) {
        const QString at = ToQDateTime(c.Next).toString(Qt::ISODate);
        EXPECT_EQ(CountDownColour({c.Next, false}, c.Now), c.Start) << qPrintable(at);
        EXPECT_EQ(CountDownColour({c.Next, true}, c.Now), c.End) << qPrintable(at);
    }
}

TEST(AlertLinesTest, PlacementCentredThenNextToTheTrayUntilAPositionIsStored)
{
    struct Case {
        bool Centre;
        int Left;
        int Top;
        TAlertPlacement Placement;
    };
    using enum TAlertPlacement;
    // Centre wins over any stored position; otherwise -1 in both coordinates means none is stored,
    // and any other value in either one, 0 included, counts as stored.
    const Case cases[] = {
        {true, 10, 20, ScreenCenter}, {true, -1, -1, ScreenCenter}, {false, -1, -1, NextToTray},
        {false, -1, 20, Stored},      {false, 10, -1, Stored},      {false, 0, 0, Stored},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AlertPlacement(c.Centre, c.Left, c.Top), c.Placement) << c.Left << "," << c.Top;
}

} // namespace
