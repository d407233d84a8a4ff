#pragma once
// The program: owns the settings, the service worker, the lists, the local state, the upgrade, the watchers,
// the tray icon and the hidden main form with its windows. It runs the start-up in its fixed order, keeps the
// tray state, is the connection monitor (the connection check's outcome, the notices), decides what the
// tray's clicks and commands do, and ends the program. The tray, the watchers and the windows report to it
// through signals and the windows' host; none of them knows the others.

#include "UDateTime.h"
#include "UDesktopNotices.h"
#include "UServiceWorker.h"
#include "USystrayLogic.h"
#include "UTypes.h"
#include "UUserPlaces.h"
#include "UWindowHost.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTimer;
class QWidget;
class TAwayForm;
class TAwayTracking;
class TConfig;
class TLocalState;
class TMainForm;
class TPasswordStore;
class TTimeTrackingTray;
class TTrayIcon;
class TUnreadableFile;
class TUpgradeOrchestrator;
class TVelkoLogList;
class TVelkoTaskList;
class TWatchers;
enum class TTrayAction;
enum class TTrayCommand;

class TShell : public QObject {
    Q_OBJECT
public:
    TShell();
    ~TShell() override;
    TShell(const TShell &) = delete;
    TShell &operator=(const TShell &) = delete;

    // The start-up, in its fixed order. Afterwards Stopped() tells whether the program must end without
    // entering its message loop.
    void FormCreate();
    bool Stopped() const { return fStopped; }
    // The menu's Exit: the state files, the service stopped, the end of the program.
    void Exit();

    // The main windows' activation (a window became visible when none was, and the end of start-up): the
    // watchers' timers follow their settings, and with time tracking on today's list exists from then on.
    void FormActivate();

    // The connection check's outcome, applied on the window thread: the tray state and its balloon when
    // the state changed, the protocol-mismatch notice, and with ShowInformation the failure message. False
    // when the caller is to leave: the service was not reached, or a notice for the same mismatch is open.
    bool CheckConnectedState(const TConnectionProbe &Probe, bool ShowInformation);
    // The worker takes the proxy of the settings.
    void UpdateProxySettings();

    // Tray data and look.
    void SetSystrayData(const TSystrayData &SystrayData);
    void SetSystrayData(TSystrayState NewSystrayState);
    void SetSystrayData();
    bool DisconnectedState() const { return fSystray.DisconnectedState; }
    TSystrayState SystrayState() const { return fSystray.SystrayState; }
    const TSystrayLogic &Systray() const { return fSystray; }

    // What start-up made; null before it (or when start-up did not get as far).
    TConfig *Config() const { return fConfig.get(); }
    TPasswordStore *Passwords() const { return fPasswords.get(); }
    const TUserPlaces &Places() const { return fPlaces; }
    TServiceWorker *ServiceWorker() const { return fServiceWorker.get(); }
    TVelkoLogList *LogList() const { return fLogList.get(); }
    TVelkoTaskList *TodayList() const { return fTodayList.get(); }
    TVelkoTaskList *AlertList() const { return fAlertList.get(); }
    TLocalState *LocalState() const { return fLocalState.get(); }
    TWatchers *Watchers() const { return fWatchers.get(); }
    // Time tracking: today's tasks, the clock, its tray icon and menu; null until it started (at start-up
    // with its setting on, else when today's list is first opened or the setting is switched on).
    TTimeTrackingTray *TimeTracking() const { return fTimeTracking.get(); }
    // The question after a time away; null until time tracking started.
    TAwayTracking *AwayTracking() const { return fAway.get(); }
    // The window of the question after a time away; null until the question was first asked.
    TAwayForm *AwayForm() const;
    const TFormatSettings &LocaleFormatSettings() const { return fLocaleFormatSettings; }
    // The display formats the windows use from now on (start-up takes them from the language's locale).
    void SetLocaleFormatSettings(const TFormatSettings &Settings) { fLocaleFormatSettings = Settings; }
    // What the windows are handed; filled at the end of start-up.
    TWindowHost &WindowHost() { return fHost; }
    TTrayIcon &Tray() const { return *fTray; }
    TMainForm &Windows() const { return *fMainForm; }

private:
    // Runs one start-up step; an error it raises is reported and start-up goes on.
    template <typename Step> void RunStep(Step step);
    bool CredentialsMissing() const;
    bool ShowLoginWindow();
    void FirstStartSetup();
    // Tells the user where the files went, or why they stay in the old folder.
    void ReportPlacesMove(const TPlacesMove &Move);
    // Tells the user once a run that the passwords are in the settings file, and why.
    void ReportPasswordsInFile(const QString &Problem);
    void ShowNotice(const QString &Name, QMessageBox::Icon Icon, const QString &Text);
    // Tells the user once which file could not be read and why.
    void ReportUnreadableFile(const TUnreadableFile &File);
    void MigrateOldVersion();
    int GetLanguageLocaleID(bool Default) const;
    bool CheckForUpgrade(bool ShowErrorMessage);
    bool DoUpgrade(bool HaltNow);
    void SignIn();
    // False, with nothing shown, while a connection notice is open already.
    bool ProtocolVersionMismatch(const QString &Text);
    QString ProxySettingText() const;
    // What the windows and the watchers use of the program, once start-up has made it.
    void ShareWithWindows();
    void StartWatchers();
    // Time tracking and the question after a time away, once.
    void StartTimeTracking();
    // The question after a time away, over time tracking's clock, with the sources this desktop has.
    void StartAwayTracking();
    void StartTimerTimer();
    void ReportNoTray();

    // Requests the end of the program without the close step; dialogs opened from now on close at once.
    void Stop();
    void FormClose();
    // The close step's files; nothing once the end was requested during start-up.
    void SaveStateFiles();
    void FormDestroy();

    void ApplyTrayLook();
    // The stored balloon texts as a notice at the tray icon; log events and alerts are normal.
    void ShowTrayBalloon(TNoticeUrgency Urgency = TNoticeUrgency::Normal);
    void ShowConnectionChangeBalloon(bool Connected);
    void PerformTrayAction(TTrayAction Action);
    void RunCommand(TTrayCommand Command);
    // "Check connection": busy (the command disabled, the wait cursor) until the check's outcome is applied.
    void CheckConnectionClick();
    void AnimateTray();
    void ShowLogWindowOnEvent();
    void RaiseAlerts();

    QString fAppDir;
    TFormatSettings fLocaleFormatSettings;
    // Where the settings and the state files are this run.
    TUserPlaces fPlaces;
    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TPasswordStore> fPasswords;
    std::unique_ptr<TUpgradeOrchestrator> fUpgrade;
    // Owns the program's service client on its own thread; every service call goes through it.
    std::unique_ptr<TServiceWorker> fServiceWorker;
    // Filled on this thread from what the worker fetched.
    std::unique_ptr<TVelkoLogList> fLogList;
    std::unique_ptr<TVelkoTaskList> fTodayList;
    std::unique_ptr<TVelkoTaskList> fAlertList;
    // LogIDList, VisitedAlertIDList and StatusLogData with their files.
    std::unique_ptr<TLocalState> fLocalState;
    std::unique_ptr<TWatchers> fWatchers;
    TWindowHost fHost;
    TSystrayLogic fSystray;
    std::unique_ptr<TTimeTrackingTray> fTimeTracking;
    std::unique_ptr<TMainForm> fMainForm;
    std::unique_ptr<TTrayIcon> fTray;
    std::unique_ptr<TAwayTracking> fAway; // over time tracking's clock
    QPointer<TAwayForm> fAwayForm;
    // The windows' notices (the balloon at a control where the desktop has no notification service).
    TDesktopNotices *fWindowNotices;
    QTimer *fStartTimer;
    TServiceJob fCheckConnectionJob;
    QPointer<QWidget> fNoTrayMessage;
    bool fStopped = false;
    bool fConnectionNoticeOpen = false; // a connection notice (version, failure) waits for the user
    bool fNoTrayReported = false;
    bool fPasswordsInFileReported = false;
};
