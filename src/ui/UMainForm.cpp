#include "UMainForm.h"
#include "ui_UMainForm.h"

#include "UAlertForm.h"
#include "UApplication.h"
#include "UAutostart.h"
#include "UConfig.h"
#include "UConnectionLogic.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "ULanguage.h"
#include "ULocalState.h"
#include "ULocaleOverride.h"
#include "ULogListForm.h"
#include "UTodaysForm.h"
#include "UOpenUrl.h"
#include "UOwnerDraw.h"
#include "UPaths.h"
#include "USettingsForm.h"
#include "USignalSound.h"
#include "USystrayCommunicator.h"
#include "UTrace.h"
#include "UTrayWatch.h"
#include "UTranslations.h"
#include "UUpgradeOrchestration.h"
#include "UUserLoginForm.h"
#include "UVelkoLogList.h"
#include "UVelkoTaskList.h"
#include "UWatcherLogic.h"
#include "UWindowHost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QPainter>
#include <QTimer>
#include <QWidgetAction>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

TMainForm *MainForm = nullptr;

namespace {

constexpr int StartTimerMs = 50;
constexpr int FirstLogCheckMs = 10000;
constexpr int FirstAlertCheckMs = 5000;
constexpr int AnimationMs = 500;
constexpr int MainFormWidth = 306;
constexpr int PopupLogoTag = 1000;
constexpr int PopupLogoHeight = 42;
constexpr int DefaultBalloonWidth = 600;
constexpr int NarrowestBalloonWidth = 199; // widths up to this one fall back to the default
const QColor PopupLogoBackground(242, 242, 242);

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

// The first row of the menu: the logo on the light grey band.
class TPopupLogoRow : public QWidget {
public:
    explicit TPopupLogoRow(QWidget *parent) : QWidget(parent), fLogo(QStringLiteral(":/popup/popuplogo.png"))
    {
        int width = 0;
        int height = 0;
        CommonPopupMenuMeasureItem(TMenuItemData{}, width, height);
        // At least an item's width; the menu stretches it when a longer command widens the menu.
        setMinimumWidth(width);
        setFixedHeight(PopupLogoHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter canvas(this);
        canvas.fillRect(rect(), PopupLogoBackground);
        canvas.drawPixmap(8, 5, fLogo);
    }

private:
    QPixmap fLogo;
};

const char *TrayPictureFile(TTrayPicture picture)
{
    switch (picture) {
    case TTrayPicture::DefaultICO:
        return ":/tray/default.png";
    case TTrayPicture::DisconnectedState:
        return ":/tray/disconnected.png";
    case TTrayPicture::NewRedLogEvent:
        return ":/tray/newred.png";
    case TTrayPicture::RedLogEvent:
        return ":/tray/red.png";
    case TTrayPicture::GrayLogEvent:
        return ":/tray/grey.png";
    case TTrayPicture::AlertPhase0:
        return ":/tray/alert0.png";
    case TTrayPicture::AlertPhase1:
        return ":/tray/alert1.png";
    case TTrayPicture::AlertPhase2:
        return ":/tray/alert2.png";
    }
    return ":/tray/default.png";
}

const char *StateName(TSystrayState state)
{
    static const char *const names[] = {"default", "red log event", "grey log event", "alert"};
    return names[state];
}

// The lines of a text, broken at CR LF, CR or LF; a final line break starts no further line.
QStringList TextLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

TBalloonIcon BalloonIconOf(TInformationType type, TBalloonIcon current)
{
    switch (type) {
    case itInformation:
        return bInfo;
    case itWarning:
        return bWarning;
    case itError:
        return bError;
    case itNone:
        return bNoIcon;
    case itOK:
        break;
    }
    return current;
}

} // namespace

int CheckIntervalMs(int minutes)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ZENTRIO_CHECK_SECONDS", &ok);
    if (ok && seconds > 0 && minutes > 0)
        return seconds * 1000;
    return minutes * 60 * 1000;
}

void SetCheckInterval(QTimer *Timer, int Milliseconds)
{
    Timer->setInterval(Milliseconds);
    if (Milliseconds <= 0)
        Timer->stop();
}

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent), StartTimer(new QTimer(this)), LogCheckTimer(new QTimer(this)),
      AlertCheckTimer(new QTimer(this)), AnimateTimer(new QTimer(this)),
      ui(std::make_unique<Ui::TMainForm>())
{
    Q_INIT_RESOURCE(shell);
    ui->setupUi(this);
    MainForm = this;

    StartTimer->setInterval(StartTimerMs);
    StartTimer->setSingleShot(true);
    LogCheckTimer->setInterval(FirstLogCheckMs);
    AlertCheckTimer->setInterval(FirstAlertCheckMs);
    AnimateTimer->setInterval(AnimationMs);
    connect(StartTimer, &QTimer::timeout, this, &TMainForm::StartTimerTimer);
    connect(LogCheckTimer, &QTimer::timeout, this, &TMainForm::LogCheckTimerTimer);
    connect(AlertCheckTimer, &QTimer::timeout, this, &TMainForm::AlertCheckTimerTimer);
    connect(AnimateTimer, &QTimer::timeout, this, &TMainForm::TrayIconHandlerAnimate);

    // Every window of the program carries the program's picture.
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(TrayPicture(TTrayPicture::DefaultICO));

    CreateMenu();
    // Qt decides at the first tray icon whether it docks on the session bus or in the X11 tray, for good:
    // where a panel may start later, the icon is made only once a tray is there.
    fTrayWatch = new TTrayWatch(this);
    TTrayWatch::WhenTrayReady(this, [this] { DockTrayIcon(); });

    // The end of the desktop session: the state files are written when the session asks for the data, and
    // a call that hangs is aborted when the application quits, whatever made it quit.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::SaveStateFiles);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (ServiceWorker)
            ServiceWorker->Stop();
    });
}

TMainForm::~TMainForm()
{
    if (WindowHost == fWindowHost.get())
        WindowHost = nullptr;
    FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
}

QIcon TMainForm::TrayPicture(TTrayPicture picture)
{
    return QIcon(QString::fromLatin1(TrayPictureFile(picture)));
}

void TMainForm::CreateTrayIcon()
{
    TrayIconHandler = new QSystemTrayIcon(this);
    TrayIconHandler->setToolTip(fSystray.Hint);
    TrayIconHandler->setIcon(TrayPicture(fSystray.Picture()));
    TrayIconHandler->setContextMenu(PmMain);
    connect(TrayIconHandler, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    TrayIconHandlerClick();
            });
    connect(TrayIconHandler, &QSystemTrayIcon::messageClicked, this, &TMainForm::TrayIconHandlerBalloonClick);
}

void TMainForm::DockTrayIcon()
{
    if (TrayIconHandler)
        return;
    CreateTrayIcon();
    if (!fTrayShown)
        return; // start-up shows it
    TrayIconHandler->setVisible(true);
    // The notice that there is no notification area is out of date now.
    if (fNoTrayMessage)
        fNoTrayMessage->close();
    qCInfo(lcTrace).noquote() << "tray icon docked:" << StateName(fSystray.SystrayState) << "|"
                              << TrayIconHandler->toolTip();
}

void TMainForm::CreateMenu()
{
    PmMain = new QMenu(this);
    PmMain->setObjectName(QStringLiteral("PmMain"));
    auto *style = new TOwnerDrawMenuStyle;
    style->setParent(PmMain);
    PmMain->setStyle(style);

    auto *logo = new QWidgetAction(PmMain);
    logo->setDefaultWidget(new TPopupLogoRow(PmMain));
    logo->setText(QStringLiteral("velko Notifier"));
    logo->setProperty("Tag", PopupLogoTag);
    // A heading, not a command: the keyboard passes over it (its look does not change).
    logo->setEnabled(false);
    MiPopupLogo = logo;
    PmMain->addAction(MiPopupLogo);

    const auto item = [this](const char *caption, int tag, void (TMainForm::*handler)()) {
        QAction *action = PmMain->addAction(Tr(caption));
        action->setProperty("Tag", tag);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    MiCheckConnection =
        item(QT_TRANSLATE_NOOP("TMainForm", "Check connection"), 10, &TMainForm::MiCheckConnectionClick);
    N3 = PmMain->addSeparator();
    MiToday = item(QT_TRANSLATE_NOOP("TMainForm", "Today"), 1, &TMainForm::MiTodayClick);
    MiAlert = item(QT_TRANSLATE_NOOP("TMainForm", "Alerts"), 2, &TMainForm::MiAlertClick);
    MiLogList = item(QT_TRANSLATE_NOOP("TMainForm", "Log list"), 6, &TMainForm::MiLogListClick);
    MiSettings = item(QT_TRANSLATE_NOOP("TMainForm", "Settings"), 7, &TMainForm::MiSettingsClick);
    PmMain->addSeparator();
    MiNewTask = item(QT_TRANSLATE_NOOP("TMainForm", "New task"), 5, &TMainForm::MiNewTaskClick);
    PmMain->addSeparator();
    MiHelp = item(QT_TRANSLATE_NOOP("TMainForm", "Help"), 8, &TMainForm::MiHelpClick);
    MiExit = item(QT_TRANSLATE_NOOP("TMainForm", "Exit"), 9, &TMainForm::MiExitClick);

    connect(PmMain, &QMenu::aboutToShow, this, &TMainForm::PmMainPopup);
    PmMainPopup();
}

// ---- Start-up -------------------------------------------------------------------------------------------

template <typename Step> void TMainForm::RunStep(Step step)
{
    try {
        step();
    } catch (const TSilentAbort &) {
    } catch (const std::exception &error) {
        TApplication::ApplicationException(ExceptionMessage(error));
    }
}

void TMainForm::FormCreate()
{
    RunStep([this] {
        fSystray.DisconnectedState = true;
        resize(MainFormWidth, 0);
    });
    RunStep([] {
        const QString folder = ConcatFileName(GetHomeDir(), QString::fromLatin1(kUserFolderName));
        if (!QFileInfo(folder).isDir())
            ForceDirectories(folder);
    });
    RunStep([this] { AppDir = QCoreApplication::applicationDirPath(); });
    RunStep([this] {
        Config = std::make_unique<TConfig>(GetUserFilePath(QStringLiteral("velkoNotifier.ini")), 0);
        fUpgrade = std::make_unique<TUpgradeOrchestrator>(*Config, [this] { Stop(); });
        if (Config->Config.Unreadable())
            ReportUnreadableFile(*Config->Config.Unreadable());
    });
    RunStep([this] {
        if (!Config->velkoToZentrio_Done())
            MigrateOldVersion();
    });
    RunStep([this] {
        if (Config->FirstStart())
            FirstStartSetup();
    });
    RunStep([this] {
        if (CheckForUpgrade(false) && !DoUpgrade(false)) {
            ShowMessage(mtError, Tr(kUpdateFailedText), fUpgrade->FailureReason());
            Stop();
        }
    });
    RunStep([this] {
        if (CredentialsMissing() && !ShowLoginWindow())
            Stop();
    });
    RunStep([this] {
        ServiceWorker = std::make_unique<TServiceWorker>(std::make_unique<TSystrayCommunicator>(
            Config->Username(), Config->Password(), Config->ServiceURL(), ProxySettingText()));
    });
    RunStep([this] { SignIn(); });
    RunStep([this] { SetSystrayData(); });
    RunStep([this] {
        VelkoLogList = std::make_unique<TVelkoLogList>();
        VelkoTodayList = std::make_unique<TVelkoTaskList>();
        VelkoAlertList = std::make_unique<TVelkoTaskList>();
        LocalState = std::make_unique<TLocalState>(GetHomeDir());
    });
    RunStep([this] { VelkoTodayList->SetWithWorkTimes(Config->TimeTrackingEnabled()); });
    RunStep([this] {
        LocaleFormatSettings = TFormatSettings::FromLocale(LocaleForID(GetLanguageLocaleID(false)));
    });
    RunStep([this] {
        InformationBalloon = new TBalloonTip(this);
        SetInformationBalloonFunctions(acAutoCalc, 5000, QColor(245, 245, 245));
    });
    RunStep([this] {
        LocalState->LoadVisitedAlertIDList();
        LocalState->LoadLogIDList();
    });
    RunStep([this] { SetSystrayData(); });
    RunStep([this] { LocalState->LoadStatusLogData(); });
    RunStep([this] {
        for (const TUnreadableFile &file : LocalState->UnreadableFiles())
            ReportUnreadableFile(file);
    });
    RunStep([this] { ShareWithWindows(); });
    RunStep([this] { StartTimer->start(); });
}

void TMainForm::ShareWithWindows()
{
    fWindowHost = std::make_unique<TWindowHost>();
    TWindowHost &host = *fWindowHost;
    host.Owner = this;
    host.Config = Config.get();
    host.ServiceWorker = ServiceWorker.get();
    host.VelkoLogList = VelkoLogList.get();
    host.VelkoTodayList = VelkoTodayList.get();
    host.VelkoAlertList = VelkoAlertList.get();
    host.LocalState = LocalState.get();
    host.LocaleFormatSettings = &LocaleFormatSettings;
    host.ApplyConnectionCheck = [this](const TConnectionProbe &probe, bool show, bool abort) {
        CheckConnectedState(probe, show, abort);
    };
    host.RunLogCheck = [this] { PostLogCheck(); };
    host.SetSystrayState = [this](TSystrayState state) { SetSystrayData(state); };
    host.SetDefaultSystrayData = [this] { SetSystrayData(); };
    host.SetAlertCheckEnabled = [this](bool enabled) {
        // Like enabling a timer: one that runs keeps its rhythm, one with interval 0 does not run.
        if (!enabled || AlertCheckTimer->interval() <= 0)
            AlertCheckTimer->stop();
        else if (!AlertCheckTimer->isActive())
            AlertCheckTimer->start();
    };
    host.BalloonAtControl = [this](const QString &title, const QString &text, QWidget *control,
                                         TInformationType icon) {
        ShowInformationBalloon(title, text, control, icon);
    };
    host.CheckForUpgrade = [this](bool showErrorMessage) { return CheckForUpgrade(showErrorMessage); };
    host.DoUpgrade = [this](bool haltNow) { return DoUpgrade(haltNow); };
    host.UpgradeFailureReason = [this] { return fUpgrade ? fUpgrade->FailureReason() : QString(); };
    host.UpgradeFoundNoNewerVersion = [this] { return fUpgrade && fUpgrade->FoundNoNewerVersion(); };
    WindowHost = fWindowHost.get();
}

void TMainForm::SignIn()
{
    // A start-up that is already stopping does not sign in: whatever the answer, it would end the same way.
    if (fStopped)
        return;
    const TConnectionProbe probe = ServiceWorker->Wait(&ProbeConnection);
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
// here.
void TMainForm::ProtocolVersionMismatch(const QString &Text)
{
    const QString more =
        Text + QStringLiteral(" (") + QString::fromLatin1(SystrayProtocolVersion) + QLatin1Char(')');
    if (Confirmation(mtWarning, Tr(kProtocolMismatchText), more) != mrYes) {
        Stop();
        return;
    }
    if (!CheckForUpgrade(true)) {
        // A failed check has shown its error already.
        if (fUpgrade && fUpgrade->FoundNoNewerVersion())
            ShowMessage(mtWarning, Tr(QT_TRANSLATE_NOOP(
                                       "TMainForm", "No more recent version of the program on the Internet")));
        Stop();
        return;
    }
    if (!DoUpgrade(true)) {
        ShowMessage(mtError, Tr(kUpdateFailedText), fUpgrade->FailureReason());
        Stop();
    }
}

void TMainForm::Stop()
{
    qCInfo(lcTrace) << "end of the program requested";
    fStopped = true;
    SetDialogsCancelled(true);
    QCoreApplication::exit(0);
}

QString TMainForm::GetUserFilePath(const QString &FileName) const
{
    return ::GetUserFilePath(GetHomeDir(), FileName);
}

bool TMainForm::CredentialsMissing() const
{
    return Config->Username().isEmpty() || Config->Password().isEmpty();
}

bool TMainForm::ShowLoginWindow()
{
    if (DialogsCancelled())
        return false;
    qCInfo(lcTrace) << "login window opened";
    TUserLoginForm form(*Config, ServiceWorker.get());
    const bool ok = form.exec() == mrOk;
    qCInfo(lcTrace) << "login window closed:" << (ok ? "OK" : "cancelled");
    if (ok && ServiceWorker)
        ServiceWorker->RefreshAuthentication(Config->Username(), Config->Password(), Config->ServiceURL());
    return ok;
}

void TMainForm::FirstStartSetup()
{
    // A settings file that exists but could not be read is not a first start: no welcome then.
    if (!Config->Config.Unreadable())
        ShowMessage(mtInformation,
                    Tr(QT_TRANSLATE_NOOP("TMainForm", "Welcome in the Zentrio Notifier! Before "
                                                      "you start to use, please read the Help")));
    Config->SetFirstStart(false);
    // The desktop's package installs for every user, so the user's own start with the session is made here,
    // as the setting (on by default) says; the settings window changes it later.
    if (Config->StartWithWindows())
        WriteAutorunValue(QStringLiteral("ZentrioNotifier"), QCoreApplication::applicationFilePath(), true);
    const QString signal = ConcatFileName(ProgramDataDir(AppDir), QStringLiteral("notify.wav"));
    if (Config->AlertSignal().isEmpty())
        Config->SetAlertSignal(signal);
    if (Config->LogSignal().isEmpty())
        Config->SetLogSignal(signal);
}

void TMainForm::ReportUnreadableFile(const TUnreadableFile &File)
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

void TMainForm::MigrateOldVersion()
{
    Config->SetHostName(BuiltInServiceHost());
    DeleteAutorunValue(QStringLiteral("velkoNotifier"));
    Config->SetvelkoToZentrio_Done(true);
}

int TMainForm::GetLanguageLocaleID(bool Default) const
{
    if (Default)
        return kUserDefaultLocaleID;
    return LocaleIDForOverride(ReadLocaleOverride(QCoreApplication::applicationFilePath()));
}

bool TMainForm::CheckForUpgrade(bool ShowErrorMessage)
{
    return fUpgrade && fUpgrade->CheckForUpgrade(ShowErrorMessage);
}

bool TMainForm::DoUpgrade(bool HaltNow)
{
    return fUpgrade && fUpgrade->DoUpgrade(HaltNow);
}

QString TMainForm::ProxySettingText() const
{
    return ProxyText(Config->ProxyEnabled(), Config->ProxyServer(), Config->ProxyPort());
}

// ---- Running and ending ---------------------------------------------------------------------------------

void TMainForm::StartTimerTimer()
{
    StartTimer->stop();
    if (fStopped)
        return;
    fTrayShown = true;
    if (TrayIconHandler)
        TrayIconHandler->setVisible(true);
    qCInfo(lcTrace).noquote() << "tray icon shown:" << StateName(fSystray.SystrayState) << "|"
                              << fSystray.Hint;
    // Without an icon Qt is not asked: its answer would hold for the whole run (see the constructor).
    const bool trayAvailable = TrayIconHandler && QSystemTrayIcon::isSystemTrayAvailable();
    if (!trayAvailable && !fNoTrayReported) {
        fNoTrayReported = true;
        auto *box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Zentrio Notifier"),
            Tr(QT_TRANSLATE_NOOP("TMainForm",
                                 "This desktop has no notification area, so the Zentrio Notifier icon "
                                 "and its menu cannot be shown. The program keeps running.")),
            QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("NoTrayMessage"));
        fNoTrayMessage = box;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
        qCInfo(lcTrace).noquote() << "message (no notification area):" << box->text();
    }
    hide();
    FormActivate();
}

void TMainForm::FormActivate()
{
    // Like enabling a timer: one that runs already keeps its rhythm, one with interval 0 does not run.
    const auto enable = [](QTimer *timer, bool enabled) {
        if (!enabled || timer->interval() <= 0)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    };
    enable(LogCheckTimer, Config->LogCheckEnabled());
    enable(AlertCheckTimer, Config->AlertEnabled());
    if (!TodaysForm)
        CreateTodaysForm();
}

void TMainForm::CreateTodaysForm()
{
    if (!fWindowHost)
        return; // start-up did not get as far as the windows
    TodaysForm = new TTodaysForm(this);
    fMainWindows.append(TodaysForm);
    connect(TodaysForm, &TFramedForm::VisibilityChanged, this, &TMainForm::SetMainFormVisible);
}

template <class TFetchList, class TApplyList>
void TMainForm::PostWatcherTick(TServiceJob &Job, TFetchList FetchList, TApplyList ApplyList)
{
    if (!ServiceWorker || Job.Running())
        return;
    using TFetched = std::invoke_result_t<TFetchList &, TSystrayCommunicator &>;
    using TTick = std::pair<TConnectionProbe, std::optional<TFetched>>;
    Job = ServiceWorker->Post(
        this,
        [FetchList](TSystrayCommunicator &client) {
            TTick tick{ProbeConnection(client), std::nullopt};
            if (tick.first.Result == 0)
                tick.second = FetchList(client);
            return tick;
        },
        [this, ApplyList](const TTick &tick) {
            CheckConnectedState(tick.first, false, true);
            if (tick.second)
                ApplyList(*tick.second);
        });
}

void TMainForm::LogCheckTimerTimer()
{
    SetCheckInterval(LogCheckTimer, CheckIntervalMs(Config->LogCheckInterval()));
    PostLogCheck();
    if (TodaysForm)
        TodaysForm->TimeTracking()->SetDownloadTimerEnabled(Config->TimeTrackingEnabled());
}

void TMainForm::PostLogCheck()
{
    if (VelkoLogList)
        PostWatcherTick(fLogCheckJob, VelkoLogList->FetchJob(),
                        [this](const TLogListFetch &fetched) { CheckLogList(fetched); });
}

void TMainForm::AlertCheckTimerTimer()
{
    SetCheckInterval(AlertCheckTimer, CheckIntervalMs(Config->AlertCheckInterval()));
    if (!VelkoAlertList)
        return;
    VelkoAlertList->SetFolderID(2);
    PostWatcherTick(fAlertCheckJob, VelkoAlertList->FetchJob(true),
                    [this](const TTaskListFetch &fetched) { CheckAlertList(fetched); });
}

TVelkoTaskState TMainForm::CheckVelkoTask(const TVelkoTask &VelkoTask) const
{
    return ::CheckVelkoTask(VelkoTask.TaskDone(), VelkoTask.DueDate(), VelkoTask.EndDate(), Now(),
                            Config->AlertBefore());
}

int TMainForm::CheckAlertListCount(const TTaskListFetch &Fetched, bool OnlyNew)
{
    const TVelkoResponse response = VelkoAlertList->Apply(Fetched);
    if (response.Code() != 0) {
        ShowMessage(mtError, Tr(QT_TRANSLATE_NOOP("TMainForm", "Error")) + QStringLiteral(": ") +
                                 response.Text() + QStringLiteral(", ") +
                                 Tr(QT_TRANSLATE_NOOP("TMainForm", "Code")) + QStringLiteral(": ") +
                                 QString::number(response.Code()));
        return 0;
    }
    int count = 0;
    for (int i = 0; i < VelkoAlertList->Count(); ++i) {
        const TVelkoTask &task = *VelkoAlertList->GetTask(i);
        if (CheckVelkoTask(task) == tsAlert &&
            !(OnlyNew && VisitedAlert(LocalState->VisitedAlertIDList, task.ID(), false)))
            ++count;
    }
    return count;
}

// The alerts window rebuilds from the list just loaded (offline): the tick has fetched it already.
bool TMainForm::CheckAlertList(const TTaskListFetch &Fetched)
{
    const int count = CheckAlertListCount(Fetched, true);
    if (count <= 0) {
        if (AlertForm && AlertForm->isVisible())
            AlertForm->RefreshAlertList(true);
        return false;
    }
    SetSystrayData(AlertSystrayData(count));
    if (AlertForm && AlertForm->isVisible()) {
        AlertForm->RefreshAlertList(true);
        AlertForm->raise(); // above the other windows, where it is
    } else {
        MiAlertClick();
    }
    PlaySignalSound(Config->AlertSignal());
    return true;
}

bool TMainForm::CheckLogList(const TLogListFetch &Fetched)
{
    const TVelkoResponse response = VelkoLogList->Apply(Fetched);
    QList<TDateTime> created;
    for (int i = 0; i < VelkoLogList->Count(); ++i)
        created.append(VelkoLogList->GetLog(i)->Created());
    const TLogInformationData count =
        CheckLogListCount(created, response.Code() == 0, VelkoLogList->HasUnseen(), LocalState->LogIDList);
    const TLogListDecision decision = DecideLogList(count);
    switch (decision.Action) {
    case TLogListAction::Quiet:
        if (fSystray.SystrayState == ssRedLogEvent || fSystray.SystrayState == ssGrayLogEvent)
            SetSystrayData();
        RefreshVisibleLogList();
        return false;
    case TLogListAction::Red:
        SetSystrayData(LogEventSystrayData(decision.Action, count.NewCount));
        if (Config->ShowLogWindowOnEvent()) {
            if (LogListForm && LogListForm->isVisible())
                RefreshVisibleLogList();
            else
                MiLogListClick();
        } else if (decision.ShowBalloon) {
            ShowTrayBalloon();
        }
        PlaySignalSound(Config->LogSignal());
        return true;
    case TLogListAction::Grey:
        SetSystrayData(LogEventSystrayData(decision.Action, count.NewCount));
        RefreshVisibleLogList();
        return true;
    }
    return false;
}

void TMainForm::RefreshVisibleLogList()
{
    if (LogListForm && LogListForm->isVisible())
        LogListForm->RefreshList(false);
}

void TMainForm::MiExitClick()
{
    close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    FormClose();
    QCoreApplication::quit();
}

// The state files first, then the service: a call that hangs is aborted, never waited out.
void TMainForm::FormClose()
{
    SaveStateFiles();
    if (ServiceWorker)
        ServiceWorker->Stop();
}

void TMainForm::SaveStateFiles()
{
    if (!LocalState || fStopped)
        return;
    qCInfo(lcTrace) << "exit: writing the state files";
    LocalState->SaveOnClose();
}

void TMainForm::FormDestroy()
{
    // Freed in this order; nothing here may stop the program from ending.
    try {
        LocalState.reset();
        VelkoAlertList.reset();
        VelkoTodayList.reset();
        VelkoLogList.reset();
        ServiceWorker.reset();
    } catch (...) {
    }
}

// ---- Tray icon ------------------------------------------------------------------------------------------

void TMainForm::SetSystrayData(const TSystrayData &SystrayData)
{
    fSystray.SetSystrayData(SystrayData);
    ApplyTrayLook();
}

void TMainForm::SetSystrayData(TSystrayState NewSystrayState)
{
    fSystray.SetSystrayData(NewSystrayState);
    ApplyTrayLook();
}

void TMainForm::SetSystrayData()
{
    fSystray.SetSystrayData();
    ApplyTrayLook();
}

void TMainForm::ApplyTrayLook()
{
    if (TrayIconHandler) {
        TrayIconHandler->setIcon(TrayPicture(fSystray.Picture()));
        TrayIconHandler->setToolTip(fSystray.Hint);
    }
    if (fSystray.Animated())
        AnimateTimer->start();
    else
        AnimateTimer->stop();
    PmMainPopup();
    qCInfo(lcTrace).noquote() << "tray:" << StateName(fSystray.SystrayState) << "|" << fSystray.Hint;
}

void TMainForm::TrayIconHandlerAnimate()
{
    fSystray.Animate();
    if (TrayIconHandler)
        TrayIconHandler->setIcon(TrayPicture(fSystray.Picture()));
}

void TMainForm::TrayIconHandlerClick()
{
    PerformTrayAction(fSystray.Click(Config && Config->SystraySingleClick()));
}

void TMainForm::TrayIconHandlerBalloonClick()
{
    PerformTrayAction(fSystray.BalloonClick());
}

void TMainForm::PerformTrayAction(TTrayAction Action)
{
    switch (Action) {
    case TTrayAction::ShowMenu:
        qCInfo(lcTrace) << "menu opened";
        PmMain->popup(QCursor::pos());
        break;
    case TTrayAction::ShowBalloon:
        ShowTrayBalloon();
        break;
    case TTrayAction::OpenLogList:
        ApplyTrayLook();
        MiLogListClick();
        break;
    case TTrayAction::OpenAlerts:
        ApplyTrayLook();
        MiAlertClick();
        break;
    case TTrayAction::None:
        break;
    }
}

void TMainForm::ShowTrayBalloon()
{
    qCInfo(lcTrace).noquote() << "tray balloon:" << fSystray.BalloonTitle << "|" << fSystray.BalloonHint;
    if (TrayIconHandler)
        TrayIconHandler->showMessage(fSystray.BalloonTitle, fSystray.BalloonHint,
                                     QSystemTrayIcon::Information);
    emit TrayBalloonShown(fSystray.BalloonTitle, fSystray.BalloonHint);
}

void TMainForm::PmMainPopup()
{
    MiCheckConnection->setVisible(fSystray.CheckConnectionVisible());
    N3->setVisible(fSystray.CheckConnectionVisible());
}

void TMainForm::SetMainFormVisible()
{
    bool visible = false;
    for (const QPointer<QWidget> &window : fMainWindows)
        visible = visible || (window && window->isVisible());
    // The hidden main form has nothing to show on this platform: every window has its own taskbar button.
    // What remains of showing it is its activation.
    const bool becameVisible = visible && !fMainFormVisible;
    fMainFormVisible = visible;
    if (becameVisible)
        FormActivate();
}

// ---- Menu commands --------------------------------------------------------------------------------------

// Busy (the command disabled, the wait cursor) until the check's outcome is applied; a click meanwhile does
// nothing.
void TMainForm::MiCheckConnectionClick()
{
    if (!ServiceWorker || fCheckConnectionJob.Running())
        return;
    MiCheckConnection->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    fCheckConnectionJob = ServiceWorker->Post(this, &ProbeConnection, [this](const TConnectionProbe &probe) {
        QGuiApplication::restoreOverrideCursor();
        MiCheckConnection->setEnabled(true);
        CheckConnectedState(probe, true, false);
    });
}

void TMainForm::MiTodayClick()
{
    qCInfo(lcTrace) << "today's list window requested";
    emit WindowRequested(QStringLiteral("Today"));
    if (!TodaysForm)
        CreateTodaysForm();
    if (!TodaysForm)
        return;
    TodaysForm->show();
    TodaysForm->raise();
    TodaysForm->activateWindow();
}

void TMainForm::MiAlertClick()
{
    qCInfo(lcTrace) << "alerts window requested";
    emit WindowRequested(QStringLiteral("Alerts"));
    if (!AlertForm) {
        AlertForm = new TAlertForm(this);
        fMainWindows.append(AlertForm);
        connect(AlertForm, &TFramedForm::VisibilityChanged, this, &TMainForm::SetMainFormVisible);
    }
    AlertForm->show();
    AlertForm->raise();
    AlertForm->activateWindow();
}

void TMainForm::MiLogListClick()
{
    qCInfo(lcTrace) << "log list window requested";
    emit WindowRequested(QStringLiteral("LogList"));
    if (!LogListForm) {
        LogListForm = new TLogListForm(this);
        fMainWindows.append(LogListForm);
        connect(LogListForm, &TFramedForm::VisibilityChanged, this, &TMainForm::SetMainFormVisible);
    }
    LogListForm->show();
    LogListForm->raise();
    LogListForm->activateWindow();
}

void TMainForm::MiSettingsClick()
{
    qCInfo(lcTrace) << "settings window requested";
    emit WindowRequested(QStringLiteral("Settings"));
    if (!SettingsForm) {
        SettingsForm = new TSettingsForm(this);
        fMainWindows.append(SettingsForm);
        connect(SettingsForm, &TFramedForm::VisibilityChanged, this, &TMainForm::SetMainFormVisible);
    }
    SettingsForm->show();
    SettingsForm->raise();
    SettingsForm->activateWindow();
}

void TMainForm::MiNewTaskClick()
{
    // The address keeps a C-style placeholder for the folder id.
    QString url = Config->NewTaskURL();
    url.replace(QStringLiteral("%d"), QStringLiteral("1"));
    OpenUrl(url);
}

void TMainForm::MiHelpClick()
{
    OpenUrl(QStringLiteral("https://") + ServiceHost() + QStringLiteral("/systray_help"));
}

// ---- Connection monitor and notices ---------------------------------------------------------------------

void TMainForm::CheckConnectedState(const TConnectionProbe &Probe, bool ShowInformation, bool NeedAbort)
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
        return;
    case TConnectionCheck::VersionMismatch:
        // The watchers' checks go on while the user reads the notice (its dialog runs the event loop): one
        // that finds the same mismatch meanwhile adds no second notice and leaves its tick.
        if (fConnectionNoticeOpen) {
            if (NeedAbort)
                throw TSilentAbort();
            return;
        }
        {
            const QScopedValueRollback<bool> open(fConnectionNoticeOpen, true);
            ProtocolVersionMismatch(text);
        }
        return;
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
    if (NeedAbort)
        throw TSilentAbort();
}

void TMainForm::ShowConnectionChangeBalloon(bool Connected)
{
    fSystray.BalloonTitle =
        QStringLiteral("Zentrio Notifier - ") + (Connected ? Tr(QT_TRANSLATE_NOOP("TMainForm", "Information"))
                                                           : Tr(QT_TRANSLATE_NOOP("TMainForm", "Warning")));
    fSystray.BalloonHint = Tr(QT_TRANSLATE_NOOP("TMainForm", "Connection state changed!"));
    ShowTrayBalloon();
}

void TMainForm::UpdateProxySettings()
{
    if (ServiceWorker)
        ServiceWorker->SetProxy(ProxySettingText());
}

void TMainForm::SetInformationBalloonFunctions(TAutoCloseMode AutoCloseMode, int TimeOut, const QColor &Color)
{
    InformationBalloon->AutoCloseMode = AutoCloseMode;
    InformationBalloon->TimeOut = TimeOut;
    InformationBalloon->BackGroundColor = Color;
    InformationBalloon->MaxTipWidth = DefaultBalloonWidth;
}

void TMainForm::ShowBalloonTip(const QString &bTitle, const QStringList &bPrompt, TInformationType bIconType,
                               int BalloonWidth, QWidget *bControl, const QPoint *bPoint)
{
    InformationBalloon->Title = bTitle;
    InformationBalloon->Prompt = bPrompt;
    InformationBalloon->BalloonIcon = BalloonIconOf(bIconType, InformationBalloon->BalloonIcon);
    InformationBalloon->MaxTipWidth =
        BalloonWidth > NarrowestBalloonWidth ? BalloonWidth : DefaultBalloonWidth;
    if (bPoint)
        InformationBalloon->Show(bPoint->x(), bPoint->y());
    else
        InformationBalloon->Show(bControl);
    InformationBalloon->MaxTipWidth = DefaultBalloonWidth;
}

void TMainForm::ShowInformationBalloon(const QString &bTitle, const QString &bPrompt, QWidget *bControl,
                                       TInformationType bIconType)
{
    ShowBalloonTip(bTitle, TextLines(bPrompt), bIconType, DefaultBalloonWidth, bControl, nullptr);
}

void TMainForm::ShowInformationBalloon(const QString &bTitle, const QStringList &bPrompt, QWidget *bControl,
                                       TInformationType bIconType)
{
    ShowBalloonTip(bTitle, bPrompt, bIconType, DefaultBalloonWidth, bControl, nullptr);
}

void TMainForm::ShowInformationBalloon(const QString &bTitle, const QString &bPrompt, QWidget *bControl,
                                       TInformationType bIconType, int BalloonWidth)
{
    ShowBalloonTip(bTitle, TextLines(bPrompt), bIconType, BalloonWidth, bControl, nullptr);
}

void TMainForm::ShowInformationBalloon(const QString &bTitle, const QStringList &bPrompt, QWidget *bControl,
                                       TInformationType bIconType, int BalloonWidth)
{
    ShowBalloonTip(bTitle, bPrompt, bIconType, BalloonWidth, bControl, nullptr);
}

void TMainForm::ShowInformationBalloonPos(const QString &bTitle, const QString &bPrompt, int bX, int bY,
                                          TInformationType bIconType)
{
    const QPoint point(bX, bY);
    ShowBalloonTip(bTitle, TextLines(bPrompt), bIconType, DefaultBalloonWidth, nullptr, &point);
}

void TMainForm::ShowInformationBalloonPos(const QString &bTitle, const QStringList &bPrompt, int bX, int bY,
                                          TInformationType bIconType)
{
    const QPoint point(bX, bY);
    ShowBalloonTip(bTitle, bPrompt, bIconType, DefaultBalloonWidth, nullptr, &point);
}

void TMainForm::ShowInformationBalloonPos(const QString &bTitle, const QString &bPrompt, int bX, int bY,
                                          TInformationType bIconType, int BalloonWidth)
{
    const QPoint point(bX, bY);
    ShowBalloonTip(bTitle, TextLines(bPrompt), bIconType, BalloonWidth, nullptr, &point);
}

void TMainForm::ShowInformationBalloonPos(const QString &bTitle, const QStringList &bPrompt, int bX, int bY,
                                          TInformationType bIconType, int BalloonWidth)
{
    const QPoint point(bX, bY);
    ShowBalloonTip(bTitle, bPrompt, bIconType, BalloonWidth, nullptr, &point);
}
