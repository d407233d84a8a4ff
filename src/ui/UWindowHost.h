#pragma once
// What the main windows use of the program's hub. The main form fills it once its start-up has made the
// settings, the service worker, the lists and the local state, so that the windows depend on this view and
// not on the main form that creates them.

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
class TServiceWorker;
class TVelkoLogList;
class TVelkoTaskList;

struct TWindowHost {
    QObject *Owner = nullptr; // lives as long as the program: a context for work that outlives a window
    TConfig *Config = nullptr;
    TServiceWorker *ServiceWorker = nullptr;
    TVelkoLogList *VelkoLogList = nullptr;
    TVelkoTaskList *VelkoTodayList = nullptr;
    TVelkoTaskList *VelkoAlertList = nullptr;
    TLocalState *LocalState = nullptr;
    const TFormatSettings *LocaleFormatSettings = nullptr;
    // The connection check's outcome, applied as the main form does (balloons, message, silent abort).
    std::function<void(const TConnectionProbe &Probe, bool ShowInformation, bool NeedAbort)>
        ApplyConnectionCheck;
    // The log check as a job of its own.
    std::function<void()> RunLogCheck;
    // The tray in the given state, or recomputed in its default look.
    std::function<void(TSystrayState State)> SetSystrayState;
    std::function<void()> SetDefaultSystrayData;
    // The alert watcher's timer switched on or off at once (the settings window's alert listener box).
    std::function<void(bool Enabled)> SetAlertCheckEnabled;
    // The main form's information balloon, pointing at a control.
    std::function<void(const QString &Title, const QString &Text, QWidget *Control, TInformationType Icon)>
        BalloonAtControl;
    // The main form's upgrade check and hand-over, and why the last hand-over failed when it knows.
    std::function<bool(bool ShowErrorMessage)> CheckForUpgrade;
    std::function<bool(bool HaltNow)> DoUpgrade;
    std::function<QString()> UpgradeFailureReason;
    // The last update check was answered with "no newer version" (not failed, not declined).
    std::function<bool()> UpgradeFoundNoNewerVersion;
};

// The program's host while its main form exists; null otherwise.
extern TWindowHost *WindowHost;

// What showing a window asks the service, as one job: the connection check without a notice, then Fetch
// (worker thread, plain values back); Apply gets Fetch's values on the window thread while Context lives.
template <class TFetch, class TApply> void PostShowLoad(QObject *Context, TFetch Fetch, TApply Apply)
{
    using TFetched = std::invoke_result_t<TFetch &, TSystrayCommunicator &>;
    using TLoad = std::pair<TConnectionProbe, TFetched>;
    WindowHost->ServiceWorker->Post(
        Context,
        [Fetch](TSystrayCommunicator &client) { return TLoad{ProbeConnection(client), Fetch(client)}; },
        [Apply](const TLoad &load) {
            WindowHost->ApplyConnectionCheck(load.first, false, false);
            Apply(load.second);
        });
}
