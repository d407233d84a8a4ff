/*
 * Builds the alerts window's text lines from timed tasks and reads them back. Each line starts
 * with a marker text chosen by the task's state, followed by its time range, title and delegator.
 * BuildAlertLines also updates the visited-alert list and finds the moment the header counts down
 * to. The countdown helpers compare times of day only.
 */
#include "UAlertLines.h"

#include "UWatcherLogic.h"

#include <array>

namespace {

// Ordered as TAlertMarker, because the enum value is the array index both when a line is written
// and when it is parsed.
constexpr std::array<const char *, 7> MarkerTexts = {"<*DEF*>", "<*TOM*>", "<*ALR*>", "<*PRG*>",
                                                     "<*OLD*>", "<*DON*>", "<*LIN*>"};
constexpr int MsecsPerDay = 24 * 60 * 60 * 1000;
constexpr int CountDownWarningMsecs = 60 * 1000;
// The last moment of a day, as a fraction of it.
constexpr TDateTime EndOfDay = (MsecsPerDay - 1.0) / MsecsPerDay;

// A moment of 0 is no moment (a task without a start or an end): it shows nothing, not the day the count
// of days starts from.
QString TimeText(const TAlertTask &Task, TDateTime Now, const TFormatSettings &fs)
{
    if (Task.DueDate == 0)
        return {};
    const QString due = TimeOf(Task.DueDate).toString(fs.ShortTimeFormat);
    // On another day only the date and start are shown, as "[date start] - "; on today's date the
    // start is shown, with the end added when there is one.
    if (DateOf(Task.DueDate) != DateOf(Now))
        return QStringLiteral("[%1 %2] - ").arg(DateOf(Task.DueDate).toString(fs.ShortDateFormat), due);
    if (Task.EndDate == 0)
        return QStringLiteral("[%1] - ").arg(due);
    return QStringLiteral("[%1 - %2] - ").arg(due, TimeOf(Task.EndDate).toString(fs.ShortTimeFormat));
}

TAlertMarker StateMarker(const TAlertTask &Task, TDateTime Now, int AlertBefore)
{
    switch (CheckVelkoTask(Task.Done, Task.DueDate, Task.EndDate, Now, AlertBefore)) {
    case tsAlert:
        return TAlertMarker::Alert;
    case tsProgress:
        return TAlertMarker::Progress;
    case tsOld:
        return TAlertMarker::Old;
    case tsDone:
        return TAlertMarker::Done;
    case tsDefault:
        break;
    }
    // A Default state is split further. A due moment on another day and after the last millisecond
    // of today becomes Tomorrow. A due of 0, or one on an earlier day, stays Default.
    const TDateTime today = EncodeDateTime(DateOf(Now), QTime(0, 0));
    const bool tomorrow = DateOf(Task.DueDate) != DateOf(Now) && Task.DueDate > today + EndOfDay;
    return tomorrow ? TAlertMarker::Tomorrow : TAlertMarker::Default;
}

int MsecsOfDay(TDateTime Value)
{
    return TimeOf(Value).msecsSinceStartOfDay();
}

} // namespace

QString AlertMarkerText(TAlertMarker Marker)
{
    return QString::fromLatin1(MarkerTexts[static_cast<std::size_t>(Marker)]);
}

TAlertMarker AlertLineMarker(const QString &Line)
{
    const QString marker = Line.left(AlertMarkerLength);
    for (std::size_t i = 0; i < MarkerTexts.size(); ++i) {
        if (marker == QLatin1String(MarkerTexts[i]))
            return static_cast<TAlertMarker>(i);
    }
    return TAlertMarker::Default;
}

QString AlertLineText(const QString &Line)
{
    return Line.mid(AlertMarkerLength);
}

void ConsiderAlertTime(TNextMoment &Next, bool InProgress, TDateTime Moment, TDateTime Now)
{
    // Next.Time == 0 means nothing has been chosen yet. A Next already behind Now is replaced even
    // by a later moment.
    if (Moment < Next.Time || Next.Time == 0 || Now > Next.Time)
        Next = {Moment, InProgress};
}

TNextMoment ComputeNextAlertTime(const QList<TAlertTask> &Tasks, TDateTime Now)
{
    TNextMoment next;
    for (const TAlertTask &task : Tasks) {
        if (task.Done)
            continue;
        // The start is considered before the end, so once a task's start has passed, its end takes
        // its place.
        ConsiderAlertTime(next, false, task.DueDate, Now);
        ConsiderAlertTime(next, true, task.EndDate, Now);
    }
    return next;
}

TAlertLines BuildAlertLines(const QList<TAlertTask> &Tasks, TDateTime Now, int AlertBefore,
                            const TFormatSettings &fs, QStringList &VisitedAlertIDList)
{
    TAlertLines result;
    // Only the first done task gets the separator before it. With the list sorted open first,
    // every later line is done too.
    bool separated = false;
    for (const TAlertTask &task : Tasks) {
        const TAlertMarker marker = StateMarker(task, Now, AlertBefore);
        // Default and Tomorrow tasks leave the visited list as it is.
        if (marker == TAlertMarker::Alert) {
            VisitedAlert(VisitedAlertIDList, task.ID, true);
            result.Alert = true;
        } else if (marker == TAlertMarker::Progress || marker == TAlertMarker::Old ||
                   marker == TAlertMarker::Done) {
            RemoveFromVisitedAlert(VisitedAlertIDList, task.ID);
        }
        if (marker == TAlertMarker::Done && !separated) {
            result.Lines.append(AlertMarkerText(TAlertMarker::Separator));
            separated = true;
        }
        const QString suffix =
            task.DelegatedBy.isEmpty() ? QString() : QStringLiteral(" - [%1]").arg(task.DelegatedBy);
        result.Lines.append(AlertMarkerText(marker) + TimeText(task, Now, fs) + task.Title + suffix);
    }
    result.Next = ComputeNextAlertTime(Tasks, Now);
    return result;
}

int AlertTaskIndex(const QStringList &Lines, int Row)
{
    if (Row < 0 || Row >= Lines.size())
        return -1;
    switch (AlertLineMarker(Lines[Row])) {
    case TAlertMarker::Separator:
        return -1;
    // A done line sits one row below its task's index, because the separator comes before the
    // first done line.
    case TAlertMarker::Done:
        return Row - 1;
    default:
        return Row;
    }
}

QString CountDownText(TDateTime Next, TDateTime Now, const TFormatSettings &fs)
{
    return QStringLiteral("  >  ") + TimeOf(Next - Now).toString(fs.LongTimeFormat);
}

TCountDownColour CountDownColour(const TNextMoment &Next, TDateTime Now)
{
    const int moment = MsecsOfDay(Next.Time);
    const int from = MsecsOfDay(Now);
    // Worked example: Now at 23:59:30 gives from = 86370000 and to = (86370000 + 60000) % 86400000
    // = 30000. The window wraps, so a moment is soon when it falls at or after 23:59:30 or at or
    // before 00:00:30.
    const int to = (from + CountDownWarningMsecs) % MsecsPerDay;
    const bool soon = from <= to ? from <= moment && moment <= to : moment >= from || moment <= to;
    if (Next.InProgress)
        return soon ? TCountDownColour::Red : TCountDownColour::Green;
    return soon ? TCountDownColour::HighlightGrey : TCountDownColour::Silver;
}

TAlertPlacement AlertPlacement(bool OnScreenCenter, int Left, int Top)
{
    if (OnScreenCenter)
        return TAlertPlacement::ScreenCenter;
    // Only when both coordinates are negative is there no stored position; a single negative
    // coordinate still counts as stored.
    if (Left < 0 && Top < 0)
        return TAlertPlacement::NextToTray;
    return TAlertPlacement::Stored;
}
