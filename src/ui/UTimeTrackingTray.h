#pragma once
// Time tracking as it runs all day: the clock (TTimeTracking) over today's tasks, with the second tray icon
// in the status colours and its menu. The shell makes it when time tracking starts, at start-up with the
// setting on, so that a period taken over from the service shows in the tray and can be stopped from there
// without today's list window ever being made. The window, once made, shows these tasks as its lines (row i
// is task i), hands its selection here and its ticks through SetTaskDone, and draws the panel from the same
// clock.

#include "UTimeTracking.h"
#include "UVelkoTaskList.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TTrayItem;
struct TTaskDoneOutcome;
struct TWindowHost;

// What the window's list does for time tracking while the window exists.
struct TTaskLines {
    std::function<int()> CurrentRow;                        // -1 for none
    std::function<void(int Row)> SetCurrentRow;             // in place when the call returns
    std::function<void(int Row, bool Checked)> ShowChecked; // a tick set or taken back without the user
    std::function<void()> RefreshAfterDone; // the user's refresh, after a task's period was closed
};

class TTimeTrackingTray : public QObject {
    Q_OBJECT
public:
    explicit TTimeTrackingTray(TWindowHost &Host, QObject *parent = nullptr);
    ~TTimeTrackingTray() override;

    TTimeTracking *TimeTracking() const { return fTracking; }
    // Today's tasks as last loaded: what time tracking works on and what the window's lines show.
    const TVelkoTaskList &Tasks() const { return fTasks; }
    // Whether task Index is ticked (done), as loaded or as ticked since.
    bool Checked(int Index) const;

    // The load of today's tasks, as a job for the service worker.
    std::function<TTaskListFetch(TSystrayCommunicator &)> FetchJob() const;
    // Loads today's tasks from the service; applied through ApplyTasks.
    void RefreshList();
    // Today's tasks fetched: kept, and TasksReplaced tells the window; a failed load is reported and keeps
    // the tasks. With time tracking on, the periods are then fetched (the forced download).
    void ApplyTasks(const TTaskListFetch &Fetched, bool SelectFirst);
    // Sets task Index done or not on the service, as a tick on its line does. A refusal is told; for a
    // delegated task the tick is taken back. Done, the task's running period is stopped.
    void SetTaskDone(int Index, bool Done);
    // Done (the menu's and the window's): the selected task ticked and set done, and its period stopped.
    void DoneClick();

    // The selected task's index, -1 for none: the window's list's while it is attached.
    int SelectedIndex() const;
    // The window's list from now on, until Owner goes.
    void AttachLines(QObject *Owner, const TTaskLines &Lines);

    // The status index whose colour the tray icon shows; -1 while it is stopped.
    int TrayIconIndex() const { return fTracking->View().TrayIconIndex; }
    // Periods the service sent that cannot be read and that the user was not yet shown; taken, they are gone.
    QStringList TakeUnreadablePeriods();

    TTrayItem *TrayIconTimeTracking = nullptr; // made once the desktop has a tray
    std::unique_ptr<QMenu> PmTimeTracking;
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

signals:
    // The tasks were loaded again; the window rebuilds its lines (selecting the first with SelectFirst).
    void TasksReplaced(bool SelectFirst);
    // The menu's "Today's list".
    void TodaysListRequested();
    // Periods that cannot be read are waiting to be shown (TakeUnreadablePeriods).
    void UnreadablePeriodsWaiting();

private:
    void CreateMenu();
    void CreateTrayIcon();
    void ApplyTrayIcon();
    void ApplyTrayHint();
    void PmTimeTrackingPopup();
    void NextTaskClick(int ListIndex);
    void TellUnreadablePeriods(const QStringList &Periods);
    void SelectIndex(int Index);
    bool LinesAttached() const { return !fLinesOwner.isNull(); }

    TWindowHost &fHost;
    TVelkoTaskList fTasks;
    QVector<bool> fChecked;
    int fLoads = 0;     // counts the loads, so that an answer for an older task list leaves the new one alone
    int fSelected = -1; // the selection while no window's list is there
    TTimeTracking *fTracking;
    QPointer<QObject> fLinesOwner;
    TTaskLines fLines;
    QSet<QString> fToldUnreadablePeriods;
    QStringList fUnreadablePeriodsToShow;
};
