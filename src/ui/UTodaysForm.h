#pragma once
// The today's list window: the user's tasks for today as a check list (a tick marks the task done on the
// service, a double click or "Jump to" opens it) with the work time of each task, and the time-tracking
// controls: the status panel, the second tray icon in the status colours and the time-tracking menu. The
// window only wires and draws them; TTimeTracking decides. Every line keeps the task it was built from, so a
// click means that task even after the program's list was loaded again.

#include "UBusyCommand.h"
#include "UFramedForm.h"
#include "UTimeTracking.h"
#include "UVelkoTaskList.h"

#include <QPixmap>
#include <QSet>
#include <QStringList>

#include <memory>

namespace Ui {
class TTodaysForm;
}

class QAction;
class QListWidgetItem;
class QMenu;
class TTrayItem;

// The work time drawn at the right of a task's row: "today / total" as hours and minutes, each rounded to
// the nearest minute, hours wrapping at 24; "    - / total" when nothing was worked today; empty when the
// task has no work time at all.
QString WorkTimeText(int TodayWorkSeconds, int WorkSeconds);

// Whether a line of the alerts window is one of its "done" lines: it holds the done marker anywhere
// (case-sensitive).
bool GetDoneFromString(const QString &S);

// The status colours, by status box index: morning planning, working, interrupt, pause.
QColor StatusColor(int Index);

struct TWindowHost;

class TTodaysForm : public TFramedForm {
    Q_OBJECT
public:
    explicit TTodaysForm(TWindowHost &Host, QWidget *parent = nullptr);
    ~TTodaysForm() override;

    // Reloads today's tasks from the service and rebuilds the lines, keeping the selected line by its text;
    // a failed load is reported and keeps the lines. With the TimeTrackingEnabled setting on, the periods
    // are then fetched from the service (the forced download).
    void RefreshList();

    TTimeTracking *TimeTracking() const { return fTimeTracking; }

    // The task line Row was built from; nullptr outside the lines.
    const TVelkoTask *LineTask(int Row) const;

    // The status box's index whose colour the time-tracking tray icon shows; -1 while it is hidden.
    int TrayIconIndex() const { return fTrayIconIndex; }

    TTrayItem *TrayIconTimeTracking = nullptr; // made once the desktop has a tray
    QMenu *PmTimeTracking;
    QAction *MiMorningPlanning;
    QAction *MiWorking;
    QAction *MiInterrupt;
    QAction *MiPause;
    QAction *N1;
    QAction *MiStart;
    QAction *MiStop;
    QAction *MiTodaysList;
    QMenu *MiNextTask;
    QAction *N2;
    QAction *MiDone;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWindowHost &fHost;
    friend class TTodaysLineDelegate;

    void CreateTimeTrackingControls();
    void CreateMenu();
    void CreateTrayIcon();
    void FormShow() override;
    void FormActivate() override;
    // The applying half of a reload; SelectFirst on showing, else the remembered line is selected again.
    void ApplyRefresh(const TTaskListFetch &Fetched, bool SelectFirst);
    void BuRefreshClick();
    void ClbTodaysListClickCheck(QListWidgetItem *line);
    void ClbTodaysListDblClick();
    // Takes a tick back without it counting as the user's.
    void SetLineChecked(QListWidgetItem *line, bool Checked);
    int SelectedRow() const;
    void ChbTimeTrackingClick();
    void MiDoneClick();
    void MiTodaysListClick();
    void PmTimeTrackingPopup();
    void TrayIconTimeTrackingClick();
    void NextTaskClick(int ListIndex);
    // Draws what time tracking shows: the panel, the button, the elapsed time, the tray icon, the marks.
    void ApplyTimeTrackingView();
    void ApplyTimeTrackingTime();
    void DescribeLines();
    // Periods the service sent with a date that cannot be read (left out by the download): each is told once,
    // in the trace at once and in a balloon at the time-tracking panel, where the period would have shown,
    // when the window is (or is next) visible.
    void TellUnreadablePeriods(const QStringList &Periods);
    void ShowUnreadablePeriods();

    std::unique_ptr<Ui::TTodaysForm> ui;
    // The tasks of the lines, one per line, replaced only when the lines are rebuilt. Time tracking reads
    // today's tasks from here, so its list index is always the line's row.
    TVelkoTaskList fLineTasks;
    int fLinesBuilt = 0; // counts the rebuilds, so that an answer for an older line leaves the new one alone
    TTimeTracking *fTimeTracking = nullptr;
    int fTrayIconIndex = -1;
    TBusyCommand fBusy; // "Refresh list", while the user's refresh runs
    QSet<QString> fToldUnreadablePeriods;
    QStringList fUnreadablePeriodsToShow;
    QPixmap fImStart;
    QPixmap fImStop;
};
