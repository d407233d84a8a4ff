/*
 * Drives the two watchers. Each QTimer tick re-reads its interval from the settings and posts one
 * service-worker job that probes the connection and, only when the probe's Result is 0, fetches
 * the list. The job's result is handled on this object's side, where the host first applies the
 * probe. The list is then passed to CheckLogList or CheckAlertList, which turn the decision into
 * signals. Each watcher keeps its own job handle, so a tick is skipped while its previous job
 * runs, and fAlertRefusal is the only state kept between alert ticks here.
 */
#include "UWatchers.h"

#include "UConfig.h"
#include "UDateTime.h"
#include "ULocalState.h"
#include "UVelkoResponse.h"
#include "UVelkoTask.h"
#include "UWatcherLogic.h"

#include <QTimer>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// The first tick waits only these delays; each tick then sets the configured interval for the
// ticks after it.
constexpr int FirstLogCheckMs = 10000;
constexpr int FirstAlertCheckMs = 5000;
// The folder the alert list is switched to before every alert fetch.
constexpr int AlertFolderID = 2;

// Milliseconds between two ticks for an interval in minutes. ZENTRIO_CHECK_SECONDS, when set to a positive
// number, gives the interval in seconds instead (the demo and tests use it to see changes soon).
int CheckIntervalMs(int minutes)
{
    // ok stays false when the variable is unset or not a number, and zero or negative values also
    // fall back, so minutes 5 give 300000 ms while a setting of 30 gives 30000 ms.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ZENTRIO_CHECK_SECONDS", &ok);
    if (ok && seconds > 0)
        return seconds * 1000;
    return minutes * 60 * 1000;
}

void EnableTimer(QTimer *Timer, bool Enabled)
{
    // A running timer is not restarted, so enabling it again keeps its current countdown.
    if (!Enabled)
        Timer->stop();
    else if (!Timer->isActive())
        Timer->start();
}

} // namespace

TWatchers::TWatchers(const TWatcherHost &Host, QObject *parent)
    : QObject(parent), fHost(Host), fLogCheckTimer(new QTimer(this)), fAlertCheckTimer(new QTimer(this))
{
    fLogCheckTimer->setInterval(FirstLogCheckMs);
    fAlertCheckTimer->setInterval(FirstAlertCheckMs);
    connect(fLogCheckTimer, &QTimer::timeout, this, &TWatchers::LogCheckTick);
    connect(fAlertCheckTimer, &QTimer::timeout, this, &TWatchers::AlertCheckTick);
}

void TWatchers::EnableFromSettings()
{
    EnableTimer(fLogCheckTimer, fHost.Config->LogCheckEnabled());
    EnableTimer(fAlertCheckTimer, fHost.Config->AlertEnabled());
}

void TWatchers::SetAlertCheckEnabled(bool Enabled)
{
    EnableTimer(fAlertCheckTimer, Enabled);
}

template <class TFetchList, class TApplyList>
void TWatchers::PostWatcherTick(TServiceJob &Job, TFetchList FetchList, TApplyList ApplyList)
{
    // A skipped tick leaves Job untouched, so the running job's handle is kept.
    if (Job.Running())
        return;
    using TFetched = std::invoke_result_t<TFetchList &, TSystrayCommunicator &>;
    using TTick = std::pair<TConnectionProbe, std::optional<TFetched>>;
    Job = fHost.ServiceWorker->Post(
        this,
        [FetchList](TSystrayCommunicator &client) {
            // The worker lambda captures only FetchList, not this; a probe with a nonzero Result
            // leaves the fetch as nullopt.
            TTick tick{ProbeConnection(client), std::nullopt};
            if (tick.first.Result == 0)
                tick.second = FetchList(client);
            return tick;
        },
        [this, ApplyList](const TTick &tick) {
            // The probe is always applied first; the list is applied only when
            // ApplyConnectionCheck lets the tick go on and a fetch happened.
            if (fHost.ApplyConnectionCheck(tick.first) && tick.second)
                ApplyList(*tick.second);
        });
}

void TWatchers::LogCheckTick()
{
    fLogCheckTimer->setInterval(CheckIntervalMs(fHost.Config->LogCheckInterval()));
    PostLogCheck();
    // Emitted even when PostWatcherTick skipped the tick because the last job still ran.
    emit LogCheckTicked();
}

void TWatchers::PostLogCheck()
{
    PostWatcherTick(fLogCheckJob, fHost.LogList->FetchJob(),
                    [this](const TLogListFetch &fetched) { CheckLogList(fetched); });
}

void TWatchers::AlertCheckTick()
{
    fAlertCheckTimer->setInterval(CheckIntervalMs(fHost.Config->AlertCheckInterval()));
    // Set before FetchJob is taken, so the fetch is built for this folder.
    fHost.AlertList->SetFolderID(AlertFolderID);
    PostWatcherTick(fAlertCheckJob, fHost.AlertList->FetchJob(true),
                    [this](const TTaskListFetch &fetched) { CheckAlertList(fetched); });
}

bool TWatchers::CheckLogList(const TLogListFetch &Fetched)
{
    TVelkoLogList &logs = *fHost.LogList;
    // A nonzero response code counts nothing as new, while the events the list holds still make up
    // AllCount and HasUnseen.
    const TVelkoResponse response = logs.Apply(Fetched);
    QList<TDateTime> created;
    for (int i = 0; i < logs.Count(); ++i)
        created.append(logs.GetLog(i)->Created());
    const TLogInformationData count =
        CheckLogListCount(created, response.Code() == 0, logs.HasUnseen(), fHost.LocalState->LogIDList);
    const TLogListDecision decision = DecideLogList(count);
    switch (decision.Action) {
    case TLogListAction::Quiet: {
        // Only a log-event look is reset, so a tray showing an alert keeps it.
        const TSystrayState state = fHost.CurrentSystrayState();
        if (state == ssRedLogEvent || state == ssGrayLogEvent)
            emit SystrayDefaultRequested();
        emit LogListReloaded();
        return false;
    }
    case TLogListAction::Red:
        emit SystrayDataRequested(LogEventSystrayData(decision.Action, count.NewCount));
        // The log window setting wins over the balloon; the sound plays in both cases.
        if (fHost.Config->ShowLogWindowOnEvent())
            emit LogWindowRequested();
        else if (decision.ShowBalloon)
            emit TrayBalloonRequested();
        emit SignalSoundRequested(fHost.Config->LogSignal());
        return true;
    case TLogListAction::Grey:
        // Grey plays no sound and opens nothing; only the tray and a visible list are refreshed.
        emit SystrayDataRequested(LogEventSystrayData(decision.Action, count.NewCount));
        emit LogListReloaded();
        return true;
    }
    return false;
}

TVelkoTaskState TWatchers::CheckVelkoTask(const TVelkoTask &VelkoTask) const
{
    return ::CheckVelkoTask(VelkoTask.TaskDone(), VelkoTask.DueDate(), VelkoTask.EndDate(), Now(),
                            fHost.Config->AlertBefore());
}

int TWatchers::CheckAlertListCount(const TTaskListFetch &Fetched, bool OnlyNew)
{
    TVelkoTaskList &tasks = *fHost.AlertList;
    const TVelkoResponse response = tasks.Apply(Fetched);
    // Example: the same refusal text on two ticks is reported only on the first; a successful load
    // clears it, so a later refusal is reported again.
    if (response.Code() != 0) {
        // Told once while the same refusal lasts: a tick every few minutes would repeat it.
        const QString text = ServiceErrorText(response);
        if (text != fAlertRefusal)
            emit ErrorReported(text);
        fAlertRefusal = text;
        return -1;
    }
    fAlertRefusal.clear();
    int count = 0;
    for (int i = 0; i < tasks.Count(); ++i) {
        const TVelkoTask &task = *tasks.GetTask(i);
        // VisitedAlert is called with AddToVisited false, so counting never marks a task as
        // announced.
        if (CheckVelkoTask(task) == tsAlert &&
            !(OnlyNew && VisitedAlert(fHost.LocalState->VisitedAlertIDList, task.ID(), false)))
            ++count;
    }
    return count;
}

// The alerts window rebuilds from the list just loaded (offline): the tick has fetched it already. A refused
// load reloaded nothing, so the window keeps what it shows.
bool TWatchers::CheckAlertList(const TTaskListFetch &Fetched)
{
    // -1 means a refused load, already reported; no signal is sent and visible windows keep their
    // contents.
    const int count = CheckAlertListCount(Fetched, true);
    if (count < 0)
        return false;
    if (count == 0) {
        emit AlertListReloaded();
        return false;
    }
    emit SystrayDataRequested(AlertSystrayData(count));
    emit AlertsRaised();
    emit SignalSoundRequested(fHost.Config->AlertSignal());
    return true;
}
