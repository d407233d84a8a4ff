#include "UShell.h"

#include "UAlertForm.h"
#include "UApplication.h"
#include "UAutostart.h"
#include "UAwayForm.h"
#include "UAwayTracking.h"
#include "UConfig.h"
#include "UConnectionLogic.h"
#include "UDesktopNotices.h"
#include "UDialogs.h"
#include "UGnomeIdleSource.h"
#include "UHosts.h"
#include "ULanguage.h"
#include "ULocalState.h"
#include "ULocaleOverride.h"
#include "ULogListForm.h"
#include "UMainForm.h"
#include "UOpenUrl.h"
#include "UPasswordStore.h"
#include "UPaths.h"
#include "UScreenLockSource.h"
#include "UScreenSaverIdleSource.h"
#include "USignalSound.h"
#include "USystrayCommunicator.h"
#include "UTimeTrackingTray.h"
#include "UTrace.h"
#include "UTranslations.h"
#include "UTrayIcon.h"
#include "UUpgradeOrchestration.h"
#include "UUserLoginForm.h"
#include "UUserPlaces.h"
#include "UVelkoLogList.h"
#include "UVelkoTaskList.h"
#include "UWatchers.h"
#include "UX11IdleSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTimer>

#include <exception>

namespace {

constexpr int StartTimerMs = 50;

const char *const kProtocolMismatchText = QT_TRANSLATE_NOOP(
    "TMainForm",
    "The program communication protocol version is different from the version expected by Zentrio "
    "server, so the program can not run! A software update might fix the problem, upgrade now?");
const char *const kUpdateFailedText =
    QT_TRANSLATE_NOOP("TMainForm", "Zentrio Notifier update failed, the program will not start!");

QString Tr(const char *text)
{
    return QCoreApplication::translate("TMainForm", text);
}

const char *StateName(TSystrayState state)
{
    static const char *const names[] = {"default", "red log event", "grey log event", "alert"};
    return names[state];
}

} // namespace

TShell::TShell()
    : fMainForm(std::make_unique<TMainForm>()), fWindowNotices(new TDesktopNotices(this)),
      fStartTimer(new QTimer(this))
{
    Q_INIT_RESOURCE(shell);
    fStartTimer->setInterval(StartTimerMs);
    fStartTimer->setSingleShot(true);
    connect(fStartTimer, &QTimer::timeout, this, &TShell::StartTimerTimer);

    // Every window of the program carries the program's picture.
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(TTrayIcon::TrayPicture(TTrayPicture::DefaultICO));

    fTray = std::make_unique<TTrayIcon>();
    connect(fTray.get(), &TTrayIcon::Clicked, this,
            [this] { PerformTrayAction(fSystray.Click(fConfig && fConfig->SystraySingleClick())); });
    connect(fTray.get(), &TTrayIcon::BalloonClicked, this,
            [this] { PerformTrayAction(fSystray.BalloonClick()); });
    connect(fTray.get(), &TTrayIcon::MenuAboutToShow, this,
            [this] { fTray->SetCheckConnectionVisible(fSystray.CheckConnectionVisible()); });
    connect(fTray.get(), &TTrayIcon::CommandChosen, this, &TShell::RunCommand);
    connect(fTray.get(), &TTrayIcon::AnimationTick, this, &TShell::AnimateTray);
    connect(fTray.get(), &TTrayIcon::DockedLate, this, [this] {
        // The notice that there is no notification area is out of date now.
        if (fNoTrayMessage)
            fNoTrayMessage->close();
        qCInfo(lcTrace).noquote() << "tray icon docked:" << StateName(fSystray.SystrayState) << "|"
                                  << fSystray.Hint;
    });
    fTray->SetCheckConnectionVisible(fSystray.CheckConnectionVisible());

    connect(fMainForm.get(), &TMainForm::Activated, this, &TShell::FormActivate);

    // The end of the desktop session: the state files are written when the session asks for the data, and
    // a call that hangs is aborted when the application quits, whatever made it quit.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TShell::SaveStateFiles);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (fServiceWorker)
            fServiceWorker->Stop();
    });
}

TShell::~TShell()
{
    fAway.reset(); // it follows the clock
    fMainForm.reset();
    fTimeTracking.reset(); // after the windows that show it, before the lists and the state it reads
    FormDestroy();
}

// ---- Start-up -------------------------------------------------------------------------------------------

template <typename Step> void TShell::RunStep(Step step)
{
    try {
        step();
    } catch (const TSilentAbort &) {
    } catch (const std::exception &error) {
        TApplication::ApplicationException(ExceptionMessage(error));
    }
}

void TShell::FormCreate()
{
    RunStep([this] { fSystray.DisconnectedState = true; });
    RunStep([this] {
        TPlacesMove move;
        fPlaces = PrepareUserPlaces(OldUserFolder(), {XdgConfigFolder(), XdgStateFolder()}, move);
        ReportPlacesMove(move);
    });
    RunStep([this] { fAppDir = QCoreApplication::applicationDirPath(); });
    RunStep([this] {
        fConfig = std::make_unique<TConfig>(fPlaces.SettingsFile(), 0);
        fUpgrade = std::make_unique<TUpgradeOrchestrator>(*fConfig, [this] { Stop(); });
        if (fConfig->Config.Unreadable())
            ReportUnreadableFile(*fConfig->Config.Unreadable());
    });
    RunStep([this] {
        fPasswords = std::make_unique<TPasswordStore>(*fConfig);
        connect(fPasswords.get(), &TPasswordStore::KeptInFile, this, &TShell::ReportPasswordsInFile);
        // The keyring answers while the upgrade check runs; the passwords are needed only from the sign-in
        // on.
        fPasswords->StartReading();
    });
    RunStep([this] {
        if (!fConfig->velkoToZentrio_Done())
            MigrateOldVersion();
    });
    RunStep([this] {
        if (fConfig->FirstStart())
            FirstStartSetup();
    });
    RunStep([this] {
        if (CheckForUpgrade(false) && !DoUpgrade(false)) {
            ShowMessage(mtError, Tr(kUpdateFailedText), fUpgrade->FailureReason());
            Stop();
        }
    });
    RunStep([this] {
        if (fStopped)
            return; // the upgrade took over: no keyring wait on the way out
        fPasswords->Open();
        if (fPasswords->Place() == TPasswordStore::ppFile)
            ReportPasswordsInFile(fPasswords->KeyringProblem());
    });
    RunStep([this] {
        if (CredentialsMissing() && !ShowLoginWindow())
            Stop();
    });
    RunStep([this] {
        fServiceWorker = std::make_unique<TServiceWorker>(std::make_unique<TSystrayCommunicator>(
            fConfig->Username(), fPasswords->Password(), fConfig->ServiceURL(), ProxySettingText()));
    });
    RunStep([this] { SignIn(); });
    RunStep([this] { SetSystrayData(); });
    RunStep([this] {
        fLogList = std::make_unique<TVelkoLogList>();
        fTodayList = std::make_unique<TVelkoTaskList>();
        fAlertList = std::make_unique<TVelkoTaskList>();
        fLocalState = std::make_unique<TLocalState>(fPlaces.StateFolder);
    });
    RunStep([this] { fTodayList->SetWithWorkTimes(fConfig->TimeTrackingEnabled()); });
    RunStep([this] {
        fLocaleFormatSettings = TFormatSettings::FromLocale(LocaleForID(GetLanguageLocaleID(false)));
    });
    RunStep([this] {
        fLocalState->LoadVisitedAlertIDList();
        fLocalState->LoadLogIDList();
    });
    RunStep([this] { SetSystrayData(); });
    RunStep([this] { fLocalState->LoadStatusLogData(); });
    RunStep([this] {
        for (const TUnreadableFile &file : fLocalState->UnreadableFiles())
            ReportUnreadableFile(file);
    });
    RunStep([this] { StartWatchers(); });
    RunStep([this] { ShareWithWindows(); });
    RunStep([this] { fStartTimer->start(); });
}

void TShell::StartWatchers()
{
    TWatcherHost host;
    host.Config = fConfig.get();
    host.LocalState = fLocalState.get();
    host.LogList = fLogList.get();
    host.AlertList = fAlertList.get();
    host.ServiceWorker = fServiceWorker.get();
    if (!host.Config || !host.LocalState || !host.LogList || !host.AlertList || !host.ServiceWorker)
        return; // start-up did not get as far as the watchers
    host.ApplyConnectionCheck = [this](const TConnectionProbe &probe) {
        return CheckConnectedState(probe, false);
    };
    host.CurrentSystrayState = [this] { return fSystray.SystrayState; };
    fWatchers = std::make_unique<TWatchers>(host);
    TWatchers *watchers = fWatchers.get();
    connect(watchers, &TWatchers::LogCheckTicked, this, [this] {
        // Time tracking switched on in the settings starts here, as it would have at start.
        if (fConfig->TimeTrackingEnabled())
            StartTimeTracking();
        if (fTimeTracking)
            fTimeTracking->TimeTracking()->SetDownloadTimerEnabled(fConfig->TimeTrackingEnabled());
    });
    connect(watchers, &TWatchers::SystrayDataRequested, this,
            [this](const TSystrayData &data) { SetSystrayData(data); });
    connect(watchers, &TWatchers::SystrayDefaultRequested, this, [this] { SetSystrayData(); });
    connect(watchers, &TWatchers::LogListReloaded, this, [this] {
        if (TLogListForm *logs = fMainForm->LogListForm(); logs && logs->isVisible())
            logs->RefreshList(false);
    });
    connect(watchers, &TWatchers::LogWindowRequested, this, &TShell::ShowLogWindowOnEvent);
    connect(watchers, &TWatchers::TrayBalloonRequested, this, [this] { ShowTrayBalloon(); });
    connect(watchers, &TWatchers::AlertListReloaded, this, [this] {
        if (TAlertForm *alerts = fMainForm->AlertForm(); alerts && alerts->isVisible())
            alerts->RefreshAlertList(true);
    });
    connect(watchers, &TWatchers::AlertsRaised, this, &TShell::RaiseAlerts);
    connect(watchers, &TWatchers::SignalSoundRequested, this,
            [](const QString &file) { PlaySignalSound(file); });
    connect(watchers, &TWatchers::ErrorReported, this,
            [](const QString &text) { ShowMessage(mtError, text); });
}

void TShell::ShowLogWindowOnEvent()
{
    TLogListForm *logs = fMainForm->LogListForm();
    if (logs && logs->isVisible())
        logs->RefreshList(false);
    else
        fMainForm->ShowWindow(TMainWindow::LogList);
}

void TShell::RaiseAlerts()
{
    TAlertForm *alerts = fMainForm->AlertForm();
    if (alerts && alerts->isVisible()) {
        alerts->RefreshAlertList(true);
        alerts->raise(); // above the other windows, where it is
    } else {
        fMainForm->ShowWindow(TMainWindow::Alerts);
    }
}

void TShell::ShareWithWindows()
{
    if (!fWatchers)
        return; // start-up did not get as far as the windows
    TWindowHost &host = fHost;
    host.Owner = this;
    host.Config = fConfig.get();
    host.Passwords = fPasswords.get();
    host.ServiceWorker = fServiceWorker.get();
    host.VelkoLogList = fLogList.get();
    host.VelkoTodayList = fTodayList.get();
    host.VelkoAlertList = fAlertList.get();
    host.LocalState = fLocalState.get();
    host.LocaleFormatSettings = &fLocaleFormatSettings;
    host.ApplyConnectionCheck = [this](const TConnectionProbe &probe, bool show) {
        return CheckConnectedState(probe, show);
    };
    host.RunLogCheck = [this] { fWatchers->PostLogCheck(); };
    host.SetSystrayState = [this](TSystrayState state) { SetSystrayData(state); };
    host.SetDefaultSystrayData = [this] { SetSystrayData(); };
    host.SetAlertCheckEnabled = [this](bool enabled) { fWatchers->SetAlertCheckEnabled(enabled); };
    host.TimeTracking = [this]() -> TTimeTrackingTray & {
        StartTimeTracking();
        return *fTimeTracking;
    };
    host.ApplyAwayQuestion = [this] {
        if (fAway)
            fAway->ApplySetting();
        return fAway && fAway->Available();
    };
    host.BalloonAtControl = [this](const QString &title, const QString &text, QWidget *control,
                                   TInformationType icon) {
        // Nothing to open: a click on the balloon only closes it. Normal urgency: each tells the user what
        // they should know or do (a restart for the language, periods left out of time tracking).
        // The balloon may come at the service's deadline, when the control may be gone with its window.
        fWindowNotices->Show({title, text, TNoticeUrgency::Normal, false},
                             [this, title, text, at = QPointer<QWidget>(control), icon] {
                                 if (at)
                                     fMainForm->ShowInformationBalloon({title, text, icon, at, {}, 0});
                             });
    };
    host.CheckForUpgrade = [this](bool showErrorMessage) { return CheckForUpgrade(showErrorMessage); };
    host.DoUpgrade = [this](bool haltNow) { return DoUpgrade(haltNow); };
    host.UpgradeFailureReason = [this] { return fUpgrade ? fUpgrade->FailureReason() : QString(); };
    host.UpgradeFoundNoNewerVersion = [this] { return fUpgrade && fUpgrade->FoundNoNewerVersion(); };
    fMainForm->SetWindowHost(host);
}

void TShell::SignIn()
{
    // A start-up that is already stopping does not sign in: whatever the answer, it would end the same way.
    if (fStopped)
        return;
    const TConnectionProbe probe = fServiceWorker->Wait(&ProbeConnection);
    const QString &text = probe.Text;
    qCInfo(lcTrace) << "first sign-in:" << probe.Result << text;
    switch (StartupSignInAction(probe.Result)) {
    case TStartupSignIn::Connected:
        fSystray.DisconnectedState = false;
        break;
    case TStartupSignIn::LoginRefused:
        fSystray.DisconnectedState = false;
        ShowMessage(mtError, Tr(QT_TRANSLATE_NOOP(
                                 "TMainForm",
                                 "Login error, make sure you typed the username or email and password!")));
        if (!ShowLoginWindow())
            Stop();
        break;
    case TStartupSignIn::VersionMismatch:
        ProtocolVersionMismatch(text);
        break;
    case TStartupSignIn::AskRunDisconnected:
        if (Confirmation(
                mtError,
                Tr(QT_TRANSLATE_NOOP("TMainForm",
                                     "Failed to communicate with the Zentrio server, continue to run the "
                                     "program on disconnected state? The program is monitored continuously "
                                     "and is connected if possible.")),
                text) != mrYes)
            Stop();
        break;
    case TStartupSignIn::RunDisconnectedQuietly:
        break;
    }
}

// The service expects another protocol version: offer the upgrade; every way but a started upgrader ends
// here. Checks go on while the user reads the notice (its dialog runs the event loop), the start-up's as any
// other: one that finds the mismatch meanwhile adds no second notice and gets false, to leave.
bool TShell::ProtocolVersionMismatch(const QString &Text)
{
    if (fConnectionNoticeOpen)
        return false;
    const QScopedValueRollback<bool> open(fConnectionNoticeOpen, true);
    const QString more =
        Text + QStringLiteral(" (") + QString::fromLatin1(SystrayProtocolVersion) + QLatin1Char(')');
    if (Confirmation(mtWarning, Tr(kProtocolMismatchText), more) != mrYes) {
        Stop();
        return true;
    }
    if (!CheckForUpgrade(true)) {
        // A failed check has shown its error already.
        if (fUpgrade && fUpgrade->FoundNoNewerVersion())
            ShowMessage(
                mtWarning,
                Tr(QT_TRANSLATE_NOOP("TMainForm", "No more recent version of the program on the Internet")));
        Stop();
        return true;
    }
    if (!DoUpgrade(true)) {
        ShowMessage(mtError, Tr(kUpdateFailedText), fUpgrade->FailureReason());
        Stop();
    }
    return true;
}

void TShell::Stop()
{
    qCInfo(lcTrace) << "end of the program requested";
    fStopped = true;
    SetDialogsCancelled(true);
    QCoreApplication::exit(0);
}

bool TShell::CredentialsMissing() const
{
    return fConfig->Username().isEmpty() || fPasswords->Password().isEmpty();
}

bool TShell::ShowLoginWindow()
{
    if (DialogsCancelled())
        return false;
    qCInfo(lcTrace) << "login window opened";
    TUserLoginForm form(*fConfig, *fPasswords, fServiceWorker.get());
    const bool ok = form.exec() == mrOk;
    qCInfo(lcTrace) << "login window closed:" << (ok ? "OK" : "cancelled");
    if (ok && fServiceWorker)
        fServiceWorker->RefreshAuthentication(fConfig->Username(), fPasswords->Password(),
                                              fConfig->ServiceURL());
    return ok;
}

void TShell::FirstStartSetup()
{
    // A settings file that exists but could not be read is not a first start: no welcome then.
    if (!fConfig->Config.Unreadable())
        ShowMessage(mtInformation,
                    Tr(QT_TRANSLATE_NOOP("TMainForm", "Welcome in the Zentrio Notifier! Before "
                                                      "you start to use, please read the Help")));
    fConfig->SetFirstStart(false);
    // The desktop's package installs for every user, so the user's own start with the session is made here,
    // as the setting (on by default) says; the settings window changes it later.
    if (fConfig->StartWithWindows())
        WriteAutorunValue(QStringLiteral("ZentrioNotifier"), QCoreApplication::applicationFilePath(), true);
    const QString signal = ConcatFileName(ProgramDataDir(fAppDir), QStringLiteral("notify.wav"));
    if (fConfig->AlertSignal().isEmpty())
        fConfig->SetAlertSignal(signal);
    if (fConfig->LogSignal().isEmpty())
        fConfig->SetLogSignal(signal);
}

void TShell::ReportUnreadableFile(const TUnreadableFile &File)
{
    const QString text =
        Tr(QT_TRANSLATE_NOOP(
               "TMainForm",
               "The file %1 cannot be read: %2. The program goes on with what it could read; the "
               "file's content is kept, it is never written over."))
            .arg(QDir::toNativeSeparators(File.Path()), File.Reason());
    qCInfo(lcTrace).noquote() << "message (unreadable file):" << text;
    ShowMessage(mtWarning, text);
}

void TShell::ReportPlacesMove(const TPlacesMove &Move)
{
    QString text;
    if (Move.Outcome == TPlacesMove::pmMoved)
        text =
            Tr(QT_TRANSLATE_NOOP("TMainForm", "Your settings and the program's files were moved from %1 "
                                              "to where this desktop keeps them: the settings to %2, the "
                                              "program's memory to %3."))
                .arg(QDir::toNativeSeparators(Move.OldFolder), QDir::toNativeSeparators(fPlaces.ConfigFolder),
                     QDir::toNativeSeparators(fPlaces.StateFolder));
    else if (Move.Outcome == TPlacesMove::pmFailed)
        text = Tr(QT_TRANSLATE_NOOP("TMainForm", "Your settings and the program's files could not be moved "
                                                 "from %1 (%2). They stay there and the program uses them "
                                                 "there; it tries again at its next start."))
                   .arg(QDir::toNativeSeparators(Move.OldFolder), Move.Failure);
    if (!Move.Stranded.isEmpty())
        text += QLatin1Char(' ') +
                Tr(QT_TRANSLATE_NOOP("TMainForm", "These files could not be put back and are here now: %1"))
                    .arg(QDir::toNativeSeparators(Move.Stranded.join(QStringLiteral(", "))));
    if (!text.isEmpty())
        ShowNotice(QStringLiteral("PlacesMessage"), QMessageBox::Information, text);
}

void TShell::ReportPasswordsInFile(const QString &Problem)
{
    if (fPasswordsInFileReported)
        return;
    fPasswordsInFileReported = true;
    ShowNotice(QStringLiteral("PasswordPlaceMessage"), QMessageBox::Information,
               Tr(QT_TRANSLATE_NOOP("TMainForm",
                                    "No desktop keyring took your passwords (%1). They are kept encoded in "
                                    "the settings file %2, which only you can read. The program asks the "
                                    "keyring again at its next start."))
                   .arg(Problem, QDir::toNativeSeparators(fConfig->Config.FileName())));
}

// A notice that waits for no answer: start-up and the program go on while it is shown.
void TShell::ShowNotice(const QString &Name, QMessageBox::Icon Icon, const QString &Text)
{
    auto *box =
        new QMessageBox(Icon, QStringLiteral("Zentrio Notifier"), Text, QMessageBox::Ok, fMainForm.get());
    box->setObjectName(Name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    qCInfo(lcTrace).noquote() << "message (" << Name << "):" << Text;
}

void TShell::MigrateOldVersion()
{
    fConfig->SetHostName(BuiltInServiceHost());
    DeleteAutorunValue(QStringLiteral("velkoNotifier"));
    fConfig->SetvelkoToZentrio_Done(true);
}

int TShell::GetLanguageLocaleID(bool Default) const
{
    if (Default)
        return kUserDefaultLocaleID;
    return LocaleIDForOverride(ReadLocaleOverride(QCoreApplication::applicationFilePath()));
}

bool TShell::CheckForUpgrade(bool ShowErrorMessage)
{
    return fUpgrade && fUpgrade->CheckForUpgrade(ShowErrorMessage);
}

bool TShell::DoUpgrade(bool HaltNow)
{
    return fUpgrade && fUpgrade->DoUpgrade(HaltNow);
}

QString TShell::ProxySettingText() const
{
    return ProxyText(fConfig->ProxyEnabled(), fConfig->ProxyServer(), fConfig->ProxyPort());
}

void TShell::UpdateProxySettings()
{
    if (fServiceWorker)
        fServiceWorker->SetProxy(ProxySettingText());
}

// ---- Running and ending ---------------------------------------------------------------------------------

void TShell::StartTimerTimer()
{
    fStartTimer->stop();
    if (fStopped)
        return;
    const bool trayAvailable = fTray->Show();
    qCInfo(lcTrace).noquote() << "tray icon shown:" << StateName(fSystray.SystrayState) << "|"
                              << fSystray.Hint;
    if (!trayAvailable)
        ReportNoTray();
    fMainForm->hide();
    FormActivate();
}

void TShell::ReportNoTray()
{
    if (fNoTrayReported)
        return;
    fNoTrayReported = true;
    auto *box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Zentrio Notifier"),
        Tr(QT_TRANSLATE_NOOP("TMainForm", "This desktop has no notification area, so the Zentrio "
                                          "Notifier icon and its menu cannot be shown. The program "
                                          "keeps running.")),
        QMessageBox::Ok, fMainForm.get());
    box->setObjectName(QStringLiteral("NoTrayMessage"));
    fNoTrayMessage = box;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    qCInfo(lcTrace).noquote() << "message (no notification area):" << box->text();
}

void TShell::FormActivate()
{
    if (fWatchers)
        fWatchers->EnableFromSettings();
    // With time tracking off there is nothing to run before today's list is first opened.
    if (fConfig->TimeTrackingEnabled())
        StartTimeTracking();
}

void TShell::StartTimeTracking()
{
    if (fTimeTracking || !fHost.Config)
        return; // running already, or start-up did not get as far as the windows' host
    fTimeTracking = std::make_unique<TTimeTrackingTray>(fHost);
    connect(fTimeTracking.get(), &TTimeTrackingTray::TodaysListRequested, this,
            [this] { fMainForm->ShowWindow(TMainWindow::Today); });
    // Time tracking runs from now on, not from the first opening of today's list: today's tasks are loaded
    // now, and with them a period that runs on the service is taken over.
    if (fConfig->TimeTrackingEnabled())
        fTimeTracking->RefreshList();
    StartAwayTracking();
}

TAwayForm *TShell::AwayForm() const
{
    return fAwayForm;
}

void TShell::StartAwayTracking()
{
    fAway = std::make_unique<TAwayTracking>(*fTimeTracking->TimeTracking(), *fConfig);
    // The lock wherever logind runs; the idle time from GNOME's compositor, from the screen saver service
    // (KDE), and where the session is X11's. A source whose service is missing says nothing.
    fAway->AddSource(std::make_unique<TScreenLockSource>());
    fAway->AddSource(std::make_unique<TGnomeIdleSource>());
    fAway->AddSource(std::make_unique<TScreenSaverIdleSource>());
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        fAway->AddSource(std::make_unique<TX11IdleSource>());
    // The question's window is made the first time it is asked.
    connect(fAway.get(), &TAwayTracking::QuestionAsked, this, [this](const TAwayQuestion &question) {
        if (!fAwayForm) {
            fAwayForm = new TAwayForm(fMainForm.get());
            fAwayForm->SetConfig(fConfig.get());
            connect(fAwayForm, &TAwayForm::Answered, fAway.get(), &TAwayTracking::Answer);
        }
        fAwayForm->Ask(question, fLocaleFormatSettings);
    });
    connect(fAway.get(), &TAwayTracking::QuestionWithdrawn, this, [this] {
        if (fAwayForm)
            fAwayForm->close();
    });
    fAway->ApplySetting();
}

void TShell::Exit()
{
    FormClose();
    QCoreApplication::quit();
}

// The state files first, then the service: a call that hangs is aborted, never waited out.
void TShell::FormClose()
{
    SaveStateFiles();
    if (fPasswords)
        fPasswords->Flush(); // a password changed just before Exit still reaches the keyring
    if (fServiceWorker)
        fServiceWorker->Stop();
}

void TShell::SaveStateFiles()
{
    if (!fLocalState || fStopped)
        return;
    qCInfo(lcTrace) << "exit: writing the state files";
    fLocalState->SaveOnClose();
}

void TShell::FormDestroy()
{
    // Freed in this order; nothing here may stop the program from ending.
    try {
        fWatchers.reset();
        fLocalState.reset();
        fAlertList.reset();
        fTodayList.reset();
        fLogList.reset();
        fServiceWorker.reset();
    } catch (...) {
    }
}

// ---- Tray icon ------------------------------------------------------------------------------------------

void TShell::SetSystrayData(const TSystrayData &SystrayData)
{
    fSystray.SetSystrayData(SystrayData);
    ApplyTrayLook();
}

void TShell::SetSystrayData(TSystrayState NewSystrayState)
{
    fSystray.SetSystrayData(NewSystrayState);
    ApplyTrayLook();
}

void TShell::SetSystrayData()
{
    fSystray.SetSystrayData();
    ApplyTrayLook();
}

void TShell::ApplyTrayLook()
{
    fTray->SetLook(fSystray.Picture(), fSystray.Hint, fSystray.Animated(),
                   fSystray.ClickOpensMenu(fConfig && fConfig->SystraySingleClick()));
    fTray->SetCheckConnectionVisible(fSystray.CheckConnectionVisible());
    qCInfo(lcTrace).noquote() << "tray:" << StateName(fSystray.SystrayState) << "|" << fSystray.Hint;
}

void TShell::AnimateTray()
{
    fSystray.Animate();
    fTray->SetPicture(fSystray.Picture());
}

void TShell::ShowTrayBalloon(TNoticeUrgency Urgency)
{
    // A click on it does what a click on the balloon does in the state of the moment: nothing in the quiet
    // state, in which connection changes leave the icon.
    fTray->ShowNotice(
        {fSystray.BalloonTitle, fSystray.BalloonHint, Urgency, fSystray.SystrayState != ssDefault});
}

void TShell::PerformTrayAction(TTrayAction Action)
{
    switch (Action) {
    case TTrayAction::ShowMenu:
        fTray->PopupMenu();
        break;
    case TTrayAction::ShowBalloon:
        ShowTrayBalloon();
        break;
    case TTrayAction::OpenLogList:
        ApplyTrayLook();
        fMainForm->ShowWindow(TMainWindow::LogList);
        break;
    case TTrayAction::OpenAlerts:
        ApplyTrayLook();
        fMainForm->ShowWindow(TMainWindow::Alerts);
        break;
    case TTrayAction::None:
        break;
    }
}

void TShell::RunCommand(TTrayCommand Command)
{
    switch (Command) {
    case TTrayCommand::CheckConnection:
        CheckConnectionClick();
        break;
    case TTrayCommand::Today:
        fMainForm->ShowWindow(TMainWindow::Today);
        break;
    case TTrayCommand::Alerts:
        fMainForm->ShowWindow(TMainWindow::Alerts);
        break;
    case TTrayCommand::LogList:
        fMainForm->ShowWindow(TMainWindow::LogList);
        break;
    case TTrayCommand::Settings:
        fMainForm->ShowWindow(TMainWindow::Settings);
        break;
    case TTrayCommand::NewTask: {
        // The address keeps a C-style placeholder for the folder id.
        QString url = fConfig->NewTaskURL();
        url.replace(QStringLiteral("%d"), QStringLiteral("1"));
        OpenUrl(url);
        break;
    }
    case TTrayCommand::Help:
        OpenUrl(QStringLiteral("https://") + ServiceHost() + QStringLiteral("/systray_help"));
        break;
    case TTrayCommand::Exit:
        Exit();
        break;
    }
}

// ---- Connection monitor and notices ---------------------------------------------------------------------

// A click meanwhile does nothing.
void TShell::CheckConnectionClick()
{
    if (!fServiceWorker || fCheckConnectionJob.Running())
        return;
    fTray->SetCheckConnectionEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    fCheckConnectionJob = fServiceWorker->Post(this, &ProbeConnection, [this](const TConnectionProbe &probe) {
        QGuiApplication::restoreOverrideCursor();
        fTray->SetCheckConnectionEnabled(true);
        CheckConnectedState(probe, true);
    });
}

bool TShell::CheckConnectedState(const TConnectionProbe &Probe, bool ShowInformation)
{
    const QString &text = Probe.Text;
    const TConnectionCheckResult check =
        EvaluateConnectionCheck(static_cast<quint8>(Probe.Result), fSystray.DisconnectedState);
    switch (check.Outcome) {
    case TConnectionCheck::Connected:
        if (check.StateChanged) {
            SetSystrayData();
            ShowConnectionChangeBalloon(true);
        }
        return true;
    case TConnectionCheck::VersionMismatch:
        return ProtocolVersionMismatch(text);
    case TConnectionCheck::Disconnected:
        break;
    }
    if (check.StateChanged) {
        SetSystrayData();
        ShowConnectionChangeBalloon(false);
    }
    if (ShowInformation && !fConnectionNoticeOpen) {
        const QScopedValueRollback<bool> open(fConnectionNoticeOpen, true);
        ShowMessage(mtError,
                    Tr(QT_TRANSLATE_NOOP("TMainForm", "Failed to communicate with the Zentrio server!")),
                    text);
    }
    return false;
}

void TShell::ShowConnectionChangeBalloon(bool Connected)
{
    fSystray.BalloonTitle =
        QStringLiteral("Zentrio Notifier - ") + (Connected ? Tr(QT_TRANSLATE_NOOP("TMainForm", "Information"))
                                                           : Tr(QT_TRANSLATE_NOOP("TMainForm", "Warning")));
    fSystray.BalloonHint = Tr(QT_TRANSLATE_NOOP("TMainForm", "Connection state changed!"));
    // Without the connection no event or alert arrives: that notice stays until the user or the notice of
    // its return (which replaces it) takes it away; the return itself asks nothing of the user.
    ShowTrayBalloon(Connected ? TNoticeUrgency::Low : TNoticeUrgency::Critical);
}
