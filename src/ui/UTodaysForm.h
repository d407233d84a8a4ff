#pragma once
// The today's list window: the user's tasks for today as a check list (a tick marks the task done on the
// service, a double click or "Jump to" opens it) with the work time of each task, and the time-tracking
// panel. The tasks, the clock, the second tray icon and the time-tracking menu belong to time tracking
// (TTimeTrackingTray), which runs without this window; the window shows its tasks as lines, row i for task
// i, and only wires and draws.

#include "UBusyCommand.h"
#include "UFramedForm.h"
#include "UTimeTracking.h"
#include "UTimeTrackingPictures.h"
#include "UTimeTrackingTray.h"

#include <QPixmap>

#include <memory>

namespace Ui {
class TTodaysForm;
}

class QListWidgetItem;

// The work time drawn at the right of a task's row: "today / total" as hours and minutes, each rounded to
// the nearest minute, hours wrapping at 24; "    - / total" when nothing was worked today; empty when the
// task has no work time at all.
QString WorkTimeText(int TodayWorkSeconds, int WorkSeconds);

// Whether a line of the alerts window is one of its "done" lines: it holds the done marker anywhere
// (case-sensitive).
bool GetDoneFromString(const QString &S);

struct TWindowHost;

class TTodaysForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TTodaysForm(TWindowHost &Host, QWidget *parent = nullptr);
    ~TTodaysForm() override;

    TTimeTracking *TimeTracking() const { return fTracking.TimeTracking(); }

    // The task line Row shows; nullptr outside the lines.
    const TVelkoTask *LineTask(int Row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWindowHost &fHost;
    friend class TTodaysLineDelegate;

    void CreateTimeTrackingControls();
    void FormShow() override;
    void FormActivate() override;
    // Builds the lines from time tracking's tasks; SelectFirst on showing, else the remembered line is
    // selected again.
    void BuildLines(bool SelectFirst);
    void BuRefreshClick();
    void ClbTodaysListClickCheck(QListWidgetItem *line);
    void ClbTodaysListDblClick();
    // Sets or takes back a tick without it counting as the user's.
    void SetLineChecked(int Row, bool Checked);
    int SelectedRow() const;
    void ChbTimeTrackingClick();
    // Draws what time tracking shows: the panel, the button, the elapsed time, the marks.
    void ApplyTimeTrackingView();
    void ApplyTimeTrackingTime();
    void DescribeLines();
    // Periods the service sent with a date that cannot be read (left out by the download): each is shown once
    // in a balloon at the time-tracking panel, where the period would have shown, when the window is (or is
    // next) visible.
    void ShowUnreadablePeriods();

    std::unique_ptr<Ui::TTodaysForm> ui;
    TTimeTrackingTray &fTracking;
    TBusyCommand fBusy; // "Refresh list", while the user's refresh runs
    QPixmap fImStart;
    QPixmap fImStop;
};
