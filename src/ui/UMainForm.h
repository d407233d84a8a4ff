#pragma once
// The hidden main form: the hub that owns the settings, the service client, the lists and the local state,
// runs the start-up, keeps the tray icon and its menu, checks the connection and shows the notices.

#include "UBalloonTip.h"
#include "UDateTime.h"
#include "UServiceWorker.h"
#include "USystrayLogic.h"
#include "UTypes.h"
#include "UVelkoLogList.h"
#include "UVelkoTaskList.h"

#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

namespace Ui {
class TMainForm;
}

class QAction;
class QMenu;
class QTimer;
class TTrayWatch;
class TConfig;
class TAlertForm;
class TLocalState;
class TLogListForm;
class TTodaysForm;
class TSettingsForm;
class TVelkoTask;
struct TWindowHost;
class TUnreadableFile;
class TUpgradeOrchestrator;
class TVelkoLogList;
class TVelkoTaskList;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The start-up, in its fixed order. Afterwards Stopped() tells whether the program must end without
    // entering its message loop.
    void FormCreate();
    bool Stopped() const { return fStopped; }

    // Requests the end of the program without the close step; dialogs opened from now on close at once.
    void Stop();

    QString AppDir;
    TFormatSettings LocaleFormatSettings;
    std::unique_ptr<TConfig> Config;
    // Owns the program's service client (SystrayCommunicator) on its own thread; every service call goes
    // through it.
    std::unique_ptr<TServiceWorker> ServiceWorker;
    // Filled on this thread from what the worker fetched.
    std::unique_ptr<TVelkoLogList> VelkoLogList;
    std::unique_ptr<TVelkoTaskList> VelkoTodayList;
    std::unique_ptr<TVelkoTaskList> VelkoAlertList;
    // LogIDList, VisitedAlertIDList and StatusLogData with their files.
    std::unique_ptr<TLocalState> LocalState;

    bool DisconnectedState() const { return fSystray.DisconnectedState; }
    TSystrayState SystrayState() const { return fSystray.SystrayState; }
    const TSystrayLogic &Systray() const { return fSystray; }

    QString GetUserFilePath(const QString &FileName) const;
    bool CredentialsMissing() const;
    bool ShowLoginWindow();
    void FirstStartSetup();
    // Tells the user once which file could not be read and why.
    void ReportUnreadableFile(const TUnreadableFile &File);
    void MigrateOldVersion();
    int GetLanguageLocaleID(bool Default) const;

    bool CheckForUpgrade(bool ShowErrorMessage);
    bool DoUpgrade(bool HaltNow);

    // Log-event watcher: applies what the tick's job fetched to the log list, counts the new events and
    // sets the tray state; true when it set a log-event state.
    bool CheckLogList(const TLogListFetch &Fetched);
    // The log check as a job of its own (the connection check, the list, CheckLogList), as a tick runs it.
    void PostLogCheck();

    // Alert watcher: the state of a task now, with the alert lead time of the settings.
    TVelkoTaskState CheckVelkoTask(const TVelkoTask &VelkoTask) const;
    // Applies what the tick's job fetched to the alert list and counts the tasks in alert (only those not
    // announced yet when OnlyNew); a failed load is reported and counts 0.
    int CheckAlertListCount(const TTaskListFetch &Fetched, bool OnlyNew);
    // Raises the alert state, shows the alerts window and plays the alert signal when a task is newly in
    // alert; true when it did.
    bool CheckAlertList(const TTaskListFetch &Fetched);

    // Tray data and look.
    void SetSystrayData(const TSystrayData &SystrayData);
    void SetSystrayData(TSystrayState NewSystrayState);
    void SetSystrayData();
    // Visible exactly while one of the four main windows is visible.
    void SetMainFormVisible();
    bool MainFormVisible() const { return fMainFormVisible; }

    // Connection monitor and notices. The probe runs in a service job (ProbeConnection, first in the job);
    // its outcome is applied here, on the window thread, before the rest of the job's outcome. With
    // NeedAbort a failed check leaves the applying handler quietly, so the rest is skipped.
    void CheckConnectedState(const TConnectionProbe &Probe, bool ShowInformation, bool NeedAbort);
    void ShowConnectionChangeBalloon(bool Connected);
    void UpdateProxySettings();
    void SetInformationBalloonFunctions(TAutoCloseMode AutoCloseMode, int TimeOut, const QColor &Color);
    void ShowInformationBalloon(const QString &bTitle, const QString &bPrompt, QWidget *bControl,
                                TInformationType bIconType);
    void ShowInformationBalloon(const QString &bTitle, const QStringList &bPrompt, QWidget *bControl,
                                TInformationType bIconType);
    void ShowInformationBalloon(const QString &bTitle, const QString &bPrompt, QWidget *bControl,
                                TInformationType bIconType, int BalloonWidth);
    void ShowInformationBalloon(const QString &bTitle, const QStringList &bPrompt, QWidget *bControl,
                                TInformationType bIconType, int BalloonWidth);
    void ShowInformationBalloonPos(const QString &bTitle, const QString &bPrompt, int bX, int bY,
                                   TInformationType bIconType);
    void ShowInformationBalloonPos(const QString &bTitle, const QStringList &bPrompt, int bX, int bY,
                                   TInformationType bIconType);
    void ShowInformationBalloonPos(const QString &bTitle, const QString &bPrompt, int bX, int bY,
                                   TInformationType bIconType, int BalloonWidth);
    void ShowInformationBalloonPos(const QString &bTitle, const QStringList &bPrompt, int bX, int bY,
                                   TInformationType bIconType, int BalloonWidth);

    // The icon of a tray picture.
    static QIcon TrayPicture(TTrayPicture picture);

    // Event handlers.
    void StartTimerTimer();
    void FormActivate();
    void LogCheckTimerTimer();
    void AlertCheckTimerTimer();
    void TrayIconHandlerClick();
    void TrayIconHandlerBalloonClick();
    void TrayIconHandlerAnimate();
    void PmMainPopup();
    void MiCheckConnectionClick();
    void MiTodayClick();
    void MiAlertClick();
    void MiLogListClick();
    void MiSettingsClick();
    void MiNewTaskClick();
    void MiHelpClick();
    void MiExitClick();

    QTimer *StartTimer;
    QTimer *LogCheckTimer;
    QTimer *AlertCheckTimer;
    QTimer *AnimateTimer; // the tray icon's 500 ms animation
    // Null while the desktop has no tray yet where one may still come (X11, Wayland: see UTrayWatch.h); made
    // with the menu, icon, tooltip and visibility of the moment when the tray appears.
    QSystemTrayIcon *TrayIconHandler = nullptr;
    QMenu *PmMain;
    QAction *MiPopupLogo;
    QAction *MiCheckConnection;
    QAction *N3;
    QAction *MiToday;
    QAction *MiAlert;
    QAction *MiLogList;
    QAction *MiSettings;
    QAction *MiNewTask;
    QAction *MiHelp;
    QAction *MiExit;
    TBalloonTip *InformationBalloon = nullptr;
    // The log list and alerts windows, made at their first use and only hidden when closed.
    TLogListForm *LogListForm = nullptr;
    TAlertForm *AlertForm = nullptr;
    // Today's list, made hidden at the first activation (its time tracking runs from then on).
    TTodaysForm *TodaysForm = nullptr;
    // The settings window, made at its first use and only hidden when closed.
    TSettingsForm *SettingsForm = nullptr;

signals:
    // A balloon was shown at the tray icon.
    void TrayBalloonShown(const QString &Title, const QString &Text);
    // One of the main windows was asked for ("Today", "Alerts", "LogList", "Settings").
    void WindowRequested(const QString &WindowName);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs one start-up step; an error it raises is reported and start-up goes on.
    template <typename Step> void RunStep(Step step);
    void SignIn();
    void ProtocolVersionMismatch(const QString &Text);
    // The service part of a watcher's tick as one job: the connection check, then FetchList when connected.
    // On this thread the check's outcome is applied first, then ApplyList. A tick whose last job still runs
    // is skipped.
    template <class TFetchList, class TApplyList>
    void PostWatcherTick(TServiceJob &Job, TFetchList FetchList, TApplyList ApplyList);
    void FormClose();
    // The close step's files; nothing once the end was requested during start-up.
    void SaveStateFiles();
    void FormDestroy();
    // What the windows use of this form, once start-up has made it.
    void ShareWithWindows();
    void CreateMenu();
    void CreateTrayIcon();
    // The tray is there (from the start, or it came later): the icon is made, and shown when start-up has
    // shown it already.
    void DockTrayIcon();
    void CreateTodaysForm();
    void ApplyTrayLook();
    void ShowTrayBalloon();
    // Reloads the log list window's lines when it is visible (the watcher's refresh).
    void RefreshVisibleLogList();
    void PerformTrayAction(TTrayAction Action);
    void ShowBalloonTip(const QString &bTitle, const QStringList &bPrompt, TInformationType bIconType,
                        int BalloonWidth, QWidget *bControl, const QPoint *bPoint);
    QString ProxySettingText() const;

    std::unique_ptr<Ui::TMainForm> ui;
    std::unique_ptr<TUpgradeOrchestrator> fUpgrade;
    TSystrayLogic fSystray;
    bool fStopped = false;
    bool fConnectionNoticeOpen = false; // a connection notice (version, failure) waits for the user
    bool fMainFormVisible = false;
    bool fNoTrayReported = false;
    bool fTrayShown = false; // start-up has shown the tray icon, or would have without a tray
    TTrayWatch *fTrayWatch = nullptr;
    QPointer<QWidget> fNoTrayMessage;
    std::unique_ptr<TWindowHost> fWindowHost;
    TServiceJob fLogCheckJob;
    TServiceJob fAlertCheckJob;
    TServiceJob fCheckConnectionJob;
    QList<QPointer<QWidget>> fMainWindows; // today's list, alerts, log list, settings: once they exist
};

// The program's one main form, while it exists.
extern TMainForm *MainForm;

// Milliseconds between two watcher ticks for an interval in minutes. ZENTRIO_CHECK_SECONDS, when set to a
// positive number, gives the interval in seconds instead (the demo and tests use it to see changes soon).
int CheckIntervalMs(int minutes);

// Sets a watcher timer's interval; an interval of 0 stops it, as a timer with interval 0 does not run.
void SetCheckInterval(QTimer *Timer, int Milliseconds);
