#include "UUpgradeOrchestration.h"

#include "Bz2Kta.h"
#include "UConfig.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "UOffWindowThread.h"
#include "UPaths.h"
#include "UProgressForm.h"
#include "UUpgradeCommand.h"
#include "UUpgraderSignature.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("TUpgradeOrchestrator", text);
}

// The progress bar counts in int.
int ProgressValue(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX));
}

// A command that goes through the proxy of the settings. Shared: the thread of its exchange may outlive the
// call that started it.
std::shared_ptr<TUpgradeCommand> NewCommand(const TConfig &Config)
{
    auto command = std::make_shared<TUpgradeCommand>();
    command->SetProxySettings({Config.ProxyEnabled(), Config.ProxyServer(), Config.ProxyPort()});
    return command;
}

// The download's answer: the archive at the size the check announced, in a container whose entries add their
// headers and whose compression may grow incompressible bytes by a little.
qint64 DownloadAnswerLimit(uint32_t AnnouncedSize)
{
    constexpr qint64 containerOverhead = 1024 * 1024;
    return std::max<qint64>(THTTPS::DefaultMaxAnswerSize,
                            AnnouncedSize + AnnouncedSize / 50 + containerOverhead);
}

// Hands work from an exchange's thread to the window thread.
using TToWindow = std::function<void(std::function<void()> Apply)>;

// What the window thread and an exchange's thread share; the exchange keeps it alive while it runs.
struct TExchangeState {
    std::mutex Lock;               // over Waiting
    QEventLoop *Waiting = nullptr; // the wait, while it lasts
    int Result = 0;                // Result and Error are read once the thread is joined
    std::exception_ptr Error;
    TThreadEnd End;
};

// Runs Exchange on a thread of its own and the event loop until it is done, so that windows repaint and the
// tray menu opens meanwhile: returns its result or raises its error. Exchange reaches windows only through
// the ToWindow it is given, which runs Apply on the window thread while the wait lasts and drops it later.
// When the loop ends first (the application ending ends every loop) the wait is given up: Abort is called,
// the thread gets a moment to end or is left behind with what it uses, and TSilentAbort is raised.
int RunOffWindowThread(std::function<int(const TToWindow &ToWindow)> Exchange,
                       const std::function<void()> &Abort)
{
    const auto state = std::make_shared<TExchangeState>();
    QEventLoop loop;
    state->Waiting = &loop;
    std::thread thread([state, exchange = std::move(Exchange)] {
        const TToWindow toWindow = [state](std::function<void()> Apply) {
            std::lock_guard guard(state->Lock);
            if (state->Waiting)
                QMetaObject::invokeMethod(state->Waiting, std::move(Apply), Qt::QueuedConnection);
        };
        int result = 0;
        std::exception_ptr error;
        try {
            result = exchange(toWindow);
        } catch (...) {
            error = std::current_exception();
        }
        state->Result = result;
        state->Error = error;
        state->End.Tell();
        // Queued behind the transfer events already handed over, so that they are applied first.
        std::lock_guard guard(state->Lock);
        if (state->Waiting)
            QMetaObject::invokeMethod(state->Waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    AwaitInEventLoop(
        loop, [&state] { return state->End.Came(); },
        [&] {
            {
                std::lock_guard guard(state->Lock);
                state->Waiting = nullptr;
            }
            Abort();
            JoinOrLeaveBehind(thread, state->End);
        });
    thread.join();
    if (state->Error)
        std::rethrow_exception(state->Error);
    return state->Result;
}

// The transfer events fire on the exchange's thread; the orchestrator handles them on the window thread.
void ForwardTransferEvents(TUpgradeCommand &Command, TUpgradeOrchestrator *Orchestrator,
                           const TToWindow &ToWindow)
{
    Command.SetDownloadBeginHandler([=](THTTPS *Sender, TWorkMode Mode, int64_t Max) {
        ToWindow([=] { Orchestrator->DownloadBegin(Sender, Mode, Max); });
    });
    Command.SetDownloadProgressHandler([=](THTTPS *Sender, TWorkMode Mode, int64_t Count) {
        ToWindow([=] { Orchestrator->DownloadProgress(Sender, Mode, Count); });
    });
    Command.SetDownloadEndHandler(
        [=](THTTPS *Sender, TWorkMode Mode) { ToWindow([=] { Orchestrator->DownloadEnd(Sender, Mode); }); });
}

} // namespace

TUpgradeOrchestrator::TUpgradeOrchestrator(TConfig &Config, TRequestEnd RequestEnd, THalt Halt,
                                           const QString &ExecutablePath)
    : fConfig(Config), fRequestEnd(std::move(RequestEnd)), fHalt(std::move(Halt)),
      fExecutablePath(ExecutablePath)
{
    if (!fRequestEnd)
        fRequestEnd = [] { QCoreApplication::exit(0); };
    if (!fHalt)
        fHalt = [](int ExitCode) { std::_Exit(ExitCode); };
    if (fExecutablePath.isEmpty())
        fExecutablePath = QCoreApplication::applicationFilePath();
}

TUpgradeOrchestrator::~TUpgradeOrchestrator() = default;

bool TUpgradeOrchestrator::CheckForUpgrade(bool ShowErrorMessage)
{
    fFoundNoNewerVersion = false;
    const auto command = NewCommand(fConfig);
    const int rc = RunOffWindowThread(
        [command, url = fConfig.UpgradeServiceURL(), user = fConfig.Username(),
         version = ProgramVersionText()](const TToWindow &) {
            return command->GetNewVersion(url, user, ProgramID, version);
        },
        [command] { command->Abort(); });
    if (rc != crSuccess) {
        if (ShowErrorMessage)
            ShowMessage(mtError, Tr(QT_TRANSLATE_NOOP("TUpgradeOrchestrator", "Communication error!")) +
                                     QLatin1Char(' ') +
                                     Tr(QT_TRANSLATE_NOOP("TUpgradeOrchestrator", "Error code")) +
                                     QStringLiteral(": ") + QString::number(rc));
        return false;
    }

    fNewVersionSize = command->NewVersionSize();
    fFoundNoNewerVersion = !command->HasNewVersion();
    if (fFoundNoNewerVersion)
        return false;
    const QString text =
        Tr(QT_TRANSLATE_NOOP(
               "TUpgradeOrchestrator",
               "New version (%1) is available from the Zentrio Notifier! The program will download "
               "the updates, because they always run the latest version."))
            .arg(command->NewVersion());
    // The program always runs the newest version: declining the download ends it.
    if (!ShowMessage(mtInformation, text, QString(), obCancel)) {
        fRequestEnd();
        return false;
    }
    return true;
}

bool TUpgradeOrchestrator::DoUpgrade(bool HaltNow)
{
    fFailureReason.clear();
    // The folder stays after the hand-over: the upgrader runs from it.
    const QString folder = TBz2Kta().CreateTmpDirs();
    if (folder.isEmpty())
        return false;
    const auto command = NewCommand(fConfig);
    command->SetMaxAnswerSize(DownloadAnswerLimit(fNewVersionSize));
    int rc;
    {
        // Also when the transfer ended without its end event, or was given up.
        const auto closeProgress = qScopeGuard([this] { fProgressForm.reset(); });
        rc = RunOffWindowThread(
            [this, command, url = fConfig.UpgradeServiceURL(), user = fConfig.Username(),
             version = ProgramVersionText(),
             archive = ConcatFileName(folder, UpgradeArchiveName)](const TToWindow &toWindow) {
                ForwardTransferEvents(*command, this, toWindow);
                return command->DownloadNewVersion(url, user, ProgramID, version, archive);
            },
            [command] { command->Abort(); });
    }
    if (rc != crSuccess || !command->HasNewVersion() || !QFileInfo::exists(command->UpgradeFileName()))
        return false;

    const QString upgrader = UnpackUpgrader(command->UpgradeFileName(), folder);
    if (upgrader.isEmpty() || !StartUpgrader(upgrader))
        return false;
    if (HaltNow)
        fHalt(0);
    else
        fRequestEnd();
    return true;
}

QString TUpgradeOrchestrator::UnpackUpgrader(const QString &ArchiveFile, const QString &Folder)
{
    TBz2Kta().Decompress(ArchiveFile, Folder);
    QFile::remove(ArchiveFile);
    const QString upgrader = ConcatFileName(Folder, UpgraderName);
    if (!QFileInfo::exists(upgrader)) {
        fFailureReason = Tr(QT_TRANSLATE_NOOP("TUpgradeOrchestrator", "The download holds no upgrader."));
        return QString();
    }
    // Downloaded code runs only with the publisher's valid signature beside it.
    fFailureReason = UpgraderSignatureProblem(upgrader);
    return fFailureReason.isEmpty() ? upgrader : QString();
}

bool TUpgradeOrchestrator::StartUpgrader(const QString &UpgraderPath) const
{
    QFile::setPermissions(UpgraderPath,
                          QFile::permissions(UpgraderPath) | QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return QProcess::startDetached(UpgraderPath, {fExecutablePath});
}

void TUpgradeOrchestrator::DownloadBegin(THTTPS *Sender, TWorkMode AWorkMode, int64_t AWorkCountMax)
{
    Q_UNUSED(Sender);
    Q_UNUSED(AWorkCountMax); // the announced size of the version is the maximum
    if (AWorkMode != wmRead)
        return;
    fProgressForm = std::make_unique<TProgressForm>();
    fProgressForm->show();
    fProgressForm->StartProgress(
        Tr(QT_TRANSLATE_NOOP("TUpgradeOrchestrator", "Zentrio Notifier downloading...")),
        ProgressValue(fNewVersionSize));
}

void TUpgradeOrchestrator::DownloadProgress(THTTPS *Sender, TWorkMode AWorkMode, int64_t AWorkCount)
{
    Q_UNUSED(Sender);
    // The answer carries more than the announced archive: past the end the bar stays full.
    if (AWorkMode == wmRead && fProgressForm)
        fProgressForm->SetProgress(std::min(ProgressValue(AWorkCount), fProgressForm->MaxValue()));
}

void TUpgradeOrchestrator::DownloadEnd(THTTPS *Sender, TWorkMode AWorkMode)
{
    Q_UNUSED(Sender);
    if (AWorkMode != wmRead || !fProgressForm)
        return;
    if (fProgressForm->isVisible())
        fProgressForm->close();
    fProgressForm.reset();
}
