#pragma once
// The decisions of the alerts window without any widget: the marked lines built from the timed tasks at a
// moment, which task a line stands for, the moment the header counts down to, the countdown's text and
// colour, and where the window is placed.

#include "UDateTime.h"
#include "UTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the window needs of a timed task.
struct TAlertTask {
    int ID = 0;
    QString Title;
    QString DelegatedBy;
    TDateTime DueDate = 0;
    TDateTime EndDate = 0;
    bool Done = false;
};

// A line is a seven-character marker followed by the shown text; the separator is the marker alone.
enum class TAlertMarker { Default, Tomorrow, Alert, Progress, Old, Done, Separator };
inline constexpr int AlertMarkerLength = 7;
QString AlertMarkerText(TAlertMarker Marker);
TAlertMarker AlertLineMarker(const QString &Line); // Default for a line without a known marker
QString AlertLineText(const QString &Line);        // the line without its marker

// The moment the header counts down to: the start (InProgress false) or the end of an open task; 0 for none.
struct TNextMoment {
    TDateTime Time = 0;
    bool InProgress = false;
};

// Moment replaces Next when it is earlier, or Next is 0, or Next has passed at Now. The result depends on
// the order of the calls.
void ConsiderAlertTime(TNextMoment &Next, bool InProgress, TDateTime Moment, TDateTime Now);
// Over the open tasks in list order, each start before its end, beginning from none.
TNextMoment ComputeNextAlertTime(const QList<TAlertTask> &Tasks, TDateTime Now);

struct TAlertLines {
    QStringList Lines;
    TNextMoment Next;
    bool Alert = false; // some task is in its alert state
};

// The lines of Tasks (sorted open first, then by due moment) at Now. A task in its alert state is added to
// VisitedAlertIDList; one in progress, old or done is taken off it.
TAlertLines BuildAlertLines(const QList<TAlertTask> &Tasks, TDateTime Now, int AlertBefore,
                            const TFormatSettings &fs, QStringList &VisitedAlertIDList);

// The task index of the line at Row: every line after the separator is one position further than its task.
// -1 for the separator or a row outside Lines.
int AlertTaskIndex(const QStringList &Lines, int Row);

// "  >  " and the time left until Next in the long time format.
QString CountDownText(TDateTime Next, TDateTime Now, const TFormatSettings &fs);

enum class TCountDownColour { Red, HighlightGrey, Green, Silver };
// Within the minute from Now (times of day only, wrapping at midnight) an end is red and a start highlight
// grey; further away an end is green and a start silver.
TCountDownColour CountDownColour(const TNextMoment &Next, TDateTime Now);

enum class TAlertPlacement { ScreenCenter, NextToTray, Stored };
TAlertPlacement AlertPlacement(bool OnScreenCenter, int Left, int Top);
