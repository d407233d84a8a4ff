#pragma once
// Time tracking without its widgets: the clock's states (stopped, running, paused) and the status of the
// current period, the periods it records, their upload to and download from the service, and what the today's
// list window shows of all that. Whoever shows it (the time-tracking tray icon with its menu, the today's
// list window with its status box and list) hands the user's actions to the methods below, reads View() after
// each Changed() and draws it.
//
// Closed periods live in LocalState->StatusLogData and are written to StatusLogData.dat the moment they
// change, so neither the end of the session nor a crash loses one. The open period is in the file too, from
// its first moment, with the last moment it was known to run (rewritten every minute while it runs). A
// period an earlier run left open is settled by the downloads after the start: continued when the clock
// takes it over from the service, left alone when the service has it closed, and otherwise closed at that
// last moment and sent; while the service shows it running and nothing runs here, it waits. Service calls go
// through the service worker; their results are applied on the window thread.

#include "UDateTime.h"
#include "UTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TConfig;
class TLocalState;
class TServiceWorker;
class TVelkoTask;
class TVelkoTaskList;
struct TConnectionProbe;
struct TStatusLog;

// What time tracking reads from, and asks of, the program and today's list. Filled once by its owner.
struct TTimeTrackingHost {
    TConfig *Config = nullptr;           // TimeTrackingEnabled, LastMorningPlanning, LastStatusLogDownload
    TLocalState *LocalState = nullptr;   // StatusLogData and its file
    TVelkoTaskList *TodayList = nullptr; // today's tasks: list index i is task i
    TServiceWorker *ServiceWorker = nullptr;         // null: nothing is sent or fetched
    const TFormatSettings *FormatSettings = nullptr; // the long time format of the elapsed time; null: the
                                                     // process-wide settings

    // The list's selected index, -1 for none. Null: the class keeps the selection itself (SelectIndex below
    // then only records it).
    std::function<int()> SelectedIndex;
    // Selects list index i (the selection must be in place when the call returns: a start reads it at once).
    std::function<void(int Index)> SelectIndex;
    // Whether list item i is ticked. Null: the task's TaskDone.
    std::function<bool(int Index)> ItemChecked;
    // The connection check's outcome applied as the program's connection monitor does (the windows' host's
    // ApplyConnectionCheck, with ShowInformation false), after the upload's own outcome. Null: not applied.
    std::function<bool(const TConnectionProbe &Probe, bool ShowInformation)> ApplyConnectionCheck;
};

// What the window draws of time tracking. Everything here follows from the state; read it after Changed().
struct TTimeTrackingView {
    int StatusIndex = 1; // the status box's index to select (0 morning planning .. 3 pause)
    bool StatusBoxEnabled = true;
    bool Running = false;  // the clock runs or is paused: caption "Stop" with the stop glyph, else "Start"
    QString ButtonCaption; // "Start" or "Stop", translated
    bool PauseVisible = false; // BuPause
    bool DoneVisible = false;  // BuDone
    bool TimeEnabled = false;  // EdTimeTrackingTime enabled
    QString TimeText;          // EdTimeTrackingTime's text (the elapsed time in the long time format)
    int TrayIconIndex = -1;    // the time-tracking tray icon: -1 stopped, else the status colour index 0..3
    bool TrayIconVisible = false; // while time tracking is on, so its menu is at hand, or a period runs
    QString TrayHint;             // its tooltip
    bool PanelVisible = false;    // PaTimeTracking (time tracking enabled in the window)
    int ListHeight = 211;         // the check list's height: 153 with the panel, 211 without
};

// The time-tracking menu just before it opens.
struct TTimeTrackingMenu {
    bool StatusItemsVisible = false; // the four status items, both separators and "Next task"
    bool StatusItemEnabled[4] = {true, true, true, true};
    bool StartVisible = false;
    bool StopVisible = false;
    bool DoneEnabled = false;
    struct TNextTask {
        int ListIndex;   // the item's index in the list (the menu item's Tag)
        QString Caption; // the item's text
    };
    QVector<TNextTask> NextTasks; // unticked items, in list order
};

// A task as its line and the menus name it: the title, and " - [delegator]" for a delegated task.
QString TaskLineText(const TVelkoTask &Task);

// How a task's row is marked in the list.
enum class TTaskMark { None, Working, Paused };

class TTimeTracking : public QObject {
    Q_OBJECT
public:
    explicit TTimeTracking(const TTimeTrackingHost &Host, QObject *parent = nullptr);
    ~TTimeTracking() override;

    // The status box's items, index 0..3 (translated "Morning planning", "Working", "Interrupt", "Pause").
    static QString StatusText(int Index);
    static int StatusCount() { return 4; }

    // ---- What the window hands over

    // The user picked Index in the status box or a status item of the menu: select it and run the status
    // change (CobStatusListChange, MiMorningPlanningClick ...): a running period is closed, then the clock
    // starts in the chosen status.
    void StatusChange(int Index);
    // Selects Index in the status box without running the status change.
    void SetStatusIndex(int Index);
    int StatusIndex() const { return fStatusIndex; }

    // The Start/Stop button and the menu's Start and Stop (BuModifyStatusClick).
    void ModifyStatusClick();
    // The pause button (BuPauseClick): closes the working period and starts a pause for the same task.
    void PauseTimeTracking();
    // The stopping part of the Done action, after the window ticked the item (BuDoneClick, MiDoneClick): when
    // time tracking is enabled and the clock is not stopped, stop and close the period; forget the last task.
    void DoneClick();
    // The window's tick handler learnt that TaskID is now done on the service: when it is the running task,
    // stop and close the period. True when the window should then refresh its list (the current period
    // lasted more than 30 seconds).
    bool TaskDoneApplied(int TaskID);
    // A "Next task" item: select list index ListIndex, select Working and run the status change.
    void NextTaskClick(int ListIndex);
    // The window's "Time tracking enabled" box, and its activation with the setting.
    void ApplyTimeTrackingEnabled(bool Value);
    // The log check's tick switches the periodic download on or off (with the TimeTrackingEnabled setting).
    void SetDownloadTimerEnabled(bool Enabled);

    // ---- What the window reads

    TTimeTrackingView View() const;
    TTimeTrackingMenu PopupMenuState() const; // PmTimeTrackingPopup's decisions
    TTaskMark TaskMark(int TaskID) const;     // the working or paused mark of a row
    // The period record ended more than 30 seconds after it started.
    bool CurrentPeriodLongerThan30s() const;

    TDateTime TimeTrackingTime() const; // the elapsed time of the current period, from the clock
    TTimeTrackingTimerStatus TimeTrackingTimerStatus() const { return fTimeTrackingTimerStatus; }
    TTimeTrackingStatus TimeTrackingStatus() const { return fTimeTrackingStatus; }
    const TFocusedTaskData &FocusedTaskData() const { return fFocusedTaskData; }
    bool TimeTrackingEnabled() const { return fTimeTrackingEnabled; }
    const TStatusLogRecord &StatusLogRecord() const { return fStatusLogRecord; }
    int LastWorkedTaskID() const { return fLastWorkedTaskID; }
    bool StatusTimerEnabled() const;

    // ---- The state machine (public for the window and for tests)

    // Runs Steps as if they were taken at At, a moment already past: the periods they close end there and the
    // ones they open start there, exactly as had the user taken those steps then.
    void RunAt(TDateTime At, const std::function<void()> &Steps);
    void StartTimeTracking(bool ResetTime, bool UploadNewRecord);
    void StopTimeTracking(bool CloseRecord);
    void BeginStatusLogRecord(bool Upload);
    void CloseStatusLogRecord();
    // Sends the closed periods the service does not have yet and the open one (ID -1). Asynchronous: the
    // answer arrives as UploadFinished. While one upload runs another request is sent after it.
    void UploadStatusLogs();
    // Fetches the periods from the service and takes over an open one (always when Force, else when its
    // status differs). Asynchronous: DownloadFinished. Periods still waiting for upload are kept.
    void DownloadStatusLogs(bool Force);
    // Index in today's task list of the last task with this id; -1 when none.
    int IndexOfTask(int TaskID) const;
    // Uploaded of entry Index of StatusLogData, or of every entry for -1; the file is written.
    void SetUploaded(bool Value, int Index);

    bool UploadRunning() const;
    bool DownloadRunning() const;

    // Whether the elapsed time is on screen (the window is visible): StatusTimer ticks only then.
    void SetClockShown(bool Shown);

    // The timers, owned. StatusTimer 1 s while the clock runs and is shown, DisplayInfoTimer 5 s and
    // OpenPeriodBeatTimer 1 s while the clock runs, UploadStatusLogTimer 30 minutes after a failed upload,
    // DownloadStatusLogTimer 60 s.
    QTimer *StatusTimer;
    QTimer *DisplayInfoTimer;
    QTimer *OpenPeriodBeatTimer;
    QTimer *UploadStatusLogTimer;
    QTimer *DownloadStatusLogTimer;

public slots:
    void StatusTimerTimer();
    void DisplayInfoTimerTimer();
    // Records that the open period still runs: a crash loses at most one interval of it.
    void OpenPeriodBeatTimerTimer();
    void UploadStatusLogTimerTimer();
    void DownloadStatusLogTimerTimer();

signals:
    // The view changed (state, tray, button, panel); repaint the list too (its working mark).
    void Changed();
    // Only the elapsed time or the tray hint changed (each StatusTimer and DisplayInfoTimer tick).
    void TimeChanged();
    // The list should be reloaded from the service (RefreshList): a period was closed and sent.
    void RefreshListRequested();
    // An upload's answer was applied: Ok when the service took it (code 0).
    void UploadFinished(bool Ok);
    // A download's answer was applied, or the download failed (Ok false, nothing changed).
    void DownloadFinished(bool Ok);
    // A download's answer held periods with a date that could not be read; they were left out (one line
    // each).
    void UnreadablePeriodsLeftOut(const QStringList &Periods);

private:
    struct TPrivate;
    void Emit();
    void SetClockRunning(bool Running);
    void FollowClock();
    TDateTime Moment() const; // Now(), or the moment RunAt steps at
    QString TimeText(TDateTime value) const;
    QString TaskNameOfIndex(int index) const;
    int SelectedIndex() const;
    void SelectIndex(int index);
    void ResumeLastTask();
    void SaveStatusLogData();
    void PostUpload();
    void PostDownload(bool force);
    void ApplyDownload(const std::vector<TStatusLog> &logs, bool Force);
    bool LeftOpenPending() const;
    void CloseLeftOpen();
    // True when the period left open now waits for upload.
    bool SettleLeftOpen(const std::vector<TStatusLog> &logs);
    bool TakeOver(const TStatusLogRecord &log); // true when the clock now runs on it
    bool IsUnconfirmed(const TStatusLogRecord &record) const;

    TTimeTrackingHost fHost;

    // The state of the clock and of the current period.
    TDateTime fTimeTrackingTime = 0; // kept as the clock's origin below; see TimeTrackingTime()
    TTimeTrackingTimerStatus fTimeTrackingTimerStatus = ttStopped;
    TTimeTrackingStatus fTimeTrackingStatus = tsNoStatus;
    TFocusedTaskData fFocusedTaskData;
    bool fTimeTrackingEnabled = false;
    bool fClockRunning = false; // started or paused, not stopped
    bool fClockShown = false;
    TStatusLogRecord fStatusLogRecord;
    int fLastWorkedTaskID = -1;

    int fStatusIndex = 1;         // the status box: Working at the start
    std::optional<TDateTime> fAt; // while RunAt runs its steps
    int fOwnSelection = -1;       // the selection when the host gives no SelectedIndex
    TDateTime fClockOrigin = 0;   // the moment the elapsed time was 0
    int fTrayIconIndex = -1;
    QString fTrayHint;

    std::unique_ptr<TPrivate> d;
};
