#pragma once
// What the main windows use of the program: handed to each window in its constructor, filled by the shell
// once its start-up has made the settings, the service worker, the lists and the local state, so that the
// windows depend on this view and not on the units that make them. Every member is set: none may be empty.

#include "UBusyCommand.h"
#include "UDateTime.h"
#include "UServiceWorker.h"
#include "USystrayCommunicator.h"
#include "UTypes.h"

#include <functional>
#include <type_traits>
#include <utility>

class QObject;
class QString;
class QWidget;
class TConfig;
class TLocalState;
class TPasswordStore;
class TServiceWorker;
class TTimeTrackingTray;
class TVelkoLogList;
class TVelkoTaskList;

struct TWindowHost {
    QObject *Owner = nullptr; // lives as long as the program: a context for work that outlives a window
    TConfig *Config = nullptr;
    TPasswordStore *Passwords = nullptr; // the two passwords: never read or written through Config
    TServiceWorker *ServiceWorker = nullptr;
    TVelkoLogList *VelkoLogList = nullptr;
    TVelkoTaskList *VelkoTodayList = nullptr;
    TVelkoTaskList *VelkoAlertList = nullptr;
    TLocalState *LocalState = nullptr;
    const TFormatSettings *LocaleFormatSettings = nullptr;
    // The connection check's outcome, applied as the shell's connection monitor does (tray state, balloons,
    // with ShowInformation the failure message). False when the caller is to leave: the service was not
    // reached, or a notice for the same protocol mismatch is already open.
    std::function<bool(const TConnectionProbe &Probe, bool ShowInformation)> ApplyConnectionCheck;
    // The log check as a job of its own.
    std::function<void()> RunLogCheck;
    // The tray in the given state, or recomputed in its default look.
    std::function<void(TSystrayState State)> SetSystrayState;
    std::function<void()> SetDefaultSystrayData;
    // The alert watcher's timer switched on or off at once (the settings window's alert listener box).
    std::function<void(bool Enabled)> SetAlertCheckEnabled;
    // Time tracking, started when first asked for (it runs from the start with its setting on).
    std::function<TTimeTrackingTray &()> TimeTracking;
    // The question after a time away follows its setting at once: its sources opened or closed. False when
    // no source can tell on this desktop.
    std::function<bool()> ApplyAwayQuestion;
    // The information balloon, pointing at a control.
    std::function<void(const QString &Title, const QString &Text, QWidget *Control, TInformationType Icon)>
        BalloonAtControl;
    // The upgrade check and hand-over, and why the last hand-over failed when it knows.
    std::function<bool(bool ShowErrorMessage)> CheckForUpgrade;
    std::function<bool(bool HaltNow)> DoUpgrade;
    std::function<QString()> UpgradeFailureReason;
    // The last update check was answered with "no newer version" (not failed, not declined).
    std::function<bool()> UpgradeFoundNoNewerVersion;
};

// What showing a window asks the service, as one job: the connection check without a notice, then Fetch
// (worker thread, plain values back); Apply gets Fetch's values on the window thread while Context lives.
template <class TFetch, class TApply>
void PostShowLoad(TWindowHost &Host, QObject *Context, TFetch Fetch, TApply Apply)
{
    using TFetched = std::invoke_result_t<TFetch &, TSystrayCommunicator &>;
    using TLoad = std::pair<TConnectionProbe, TFetched>;
    Host.ServiceWorker->Post(
        Context,
        [Fetch](TSystrayCommunicator &client) {
            return TLoad{ProbeConnection(client), Fetch(client)};
        },
        [&Host, Apply](const TLoad &load) {
            Host.ApplyConnectionCheck(load.first, false);
            Apply(load.second);
        });
}

// A refresh the user asked for: the connection check with its failure message, then Refresh on the window
// thread when the service was reached. Command stays busy meanwhile, so that a second click does nothing.
template <class TRefresh>
void PostRefreshCheck(TWindowHost &Host, QObject *Context, TBusyCommand &Busy, QWidget *Command,
                      TRefresh Refresh)
{
    if (Busy.Busy())
        return;
    Busy.Begin(Command);
    Host.ServiceWorker->Post(Context, &ProbeConnection,
                             [&Host, &Busy, Refresh](const TConnectionProbe &probe) {
                                 Busy.End();
                                 if (Host.ApplyConnectionCheck(probe, true))
                                     Refresh();
                             });
}
