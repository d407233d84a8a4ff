#pragma once
// The log-event and alert watchers without their widgets. Each runs on its own timer: a tick asks the
// service, as one service-worker job, for the connection check and then its list (a tick whose last job still
// runs is skipped); on the window thread the check's outcome is applied first, then the list, and the watcher
// decides what the tray and the windows show. It says so through its signals; the program wires them to the
// tray and the windows, so that the decisions are tested without a window.

#include "UServiceWorker.h"
#include "UTypes.h"
#include "UVelkoLogList.h"
#include "UVelkoTaskList.h"

#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class TConfig;
class TLocalState;
class TVelkoTask;

// What the watchers read from, and ask of, the program. Filled once by the program; every member is set.
struct TWatcherHost {
    TConfig *Config = nullptr;         // intervals, switches, the alert lead time, the sounds
    TLocalState *LocalState = nullptr; // LogIDList and VisitedAlertIDList
    TVelkoLogList *LogList = nullptr;
    TVelkoTaskList *AlertList = nullptr;
    TServiceWorker *ServiceWorker = nullptr;
    // The connection check's outcome applied as the connection monitor does, without the failure message;
    // false when the tick is to go no further.
    std::function<bool(const TConnectionProbe &Probe)> ApplyConnectionCheck;
    // The tray's state now.
    std::function<TSystrayState()> CurrentSystrayState;
};

class TWatchers : public QObject {
    Q_OBJECT
public:
    explicit TWatchers(const TWatcherHost &Host, QObject *parent = nullptr);

    // Each watcher's timer switched on or off as its setting says. Like enabling a timer: one that runs keeps
    // its rhythm.
    void EnableFromSettings();
    void SetAlertCheckEnabled(bool Enabled);
    QTimer *LogCheckTimer() const { return fLogCheckTimer; }
    QTimer *AlertCheckTimer() const { return fAlertCheckTimer; }

    // A timer's tick: the interval from the settings, then the check as a job.
    void LogCheckTick();
    void AlertCheckTick();
    // The log check as a job of its own, as a tick runs it.
    void PostLogCheck();

    // Log-event watcher: applies what the job fetched to the log list, counts the new events and decides the
    // tray state; true when it set a log-event state.
    bool CheckLogList(const TLogListFetch &Fetched);
    // Alert watcher: the state of a task now, with the alert lead time of the settings.
    TVelkoTaskState CheckVelkoTask(const TVelkoTask &VelkoTask) const;
    // Applies what the job fetched to the alert list and counts the tasks in alert (only those not announced
    // yet when OnlyNew); a failed load counts -1 and is reported, once while the same refusal lasts.
    int CheckAlertListCount(const TTaskListFetch &Fetched, bool OnlyNew);
    // Raises the alert state when a task is newly in alert; true when it did.
    bool CheckAlertList(const TTaskListFetch &Fetched);

signals:
    // The log check ticked (time tracking's download follows its setting at each tick).
    void LogCheckTicked();
    // The tray takes this data, or goes back to its default look.
    void SystrayDataRequested(const TSystrayData &Data);
    void SystrayDefaultRequested();
    // The log list was loaded anew: a visible log list window shows it again.
    void LogListReloaded();
    // New unseen events: the log list window is shown (refreshed when it is visible already), or the tray
    // balloon tells about them.
    void LogWindowRequested();
    void TrayBalloonRequested();
    // The alert list was loaded anew with no task newly in alert: a visible alerts window shows it again.
    void AlertListReloaded();
    // Tasks are newly in alert: the alerts window is shown, or refreshed and raised when it is visible.
    void AlertsRaised();
    // A signal sound to play (its file).
    void SignalSoundRequested(const QString &File);
    // A load failed with this error text, for the user.
    void ErrorReported(const QString &Text);

private:
    // The service part of a tick as one job: the connection check, then FetchList when connected. On this
    // thread the check's outcome is applied first, then ApplyList. A tick whose last job still runs is
    // skipped.
    template <class TFetchList, class TApplyList>
    void PostWatcherTick(TServiceJob &Job, TFetchList FetchList, TApplyList ApplyList);

    TWatcherHost fHost;
    QTimer *fLogCheckTimer;
    QTimer *fAlertCheckTimer;
    TServiceJob fLogCheckJob;
    TServiceJob fAlertCheckJob;
    QString fAlertRefusal; // the refusal of the alert list told last; empty after a load went through
};
