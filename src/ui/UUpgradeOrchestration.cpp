#include "UUpgradeOrchestration.h"

#include "Bz2Kta.h"
#include "UConfig.h"
#include "UDialogs.h"
#include "UHosts.h"
#include "UPaths.h"
#include "UProgressForm.h"
#include "UUpgradeCommand.h"
#include "UUpgraderSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <cstdlib>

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

// A command that goes through the proxy of the settings.
void UseProxyOf(const TConfig &Config, TUpgradeCommand &Command)
{
    Command.SetProxySettings({Config.ProxyEnabled(), Config.ProxyServer(), Config.ProxyPort()});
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
    TUpgradeCommand command;
    UseProxyOf(fConfig, command);
    const int rc = command.GetNewVersion(fConfig.UpgradeServiceURL(), fConfig.Username(), ProgramID,
                                         ProgramVersionText());
    if (rc != crSuccess) {
        if (ShowErrorMessage)
            ShowMessage(mtError, Tr("Communication error!") + QLatin1Char(' ') + Tr("Error code") +
                                     QStringLiteral(": ") + QString::number(rc));
        return false;
    }

    fNewVersionSize = command.NewVersionSize();
    if (!command.HasNewVersion())
        return false;
    const QString text =
        Tr("New version (%1) is available from the Zentrio Notifier! The program will download "
           "the updates, because they always run the latest version.")
            .arg(command.NewVersion());
    // The program always runs the newest version: declining the download ends it.
    if (!ShowMessage(mtInformation, text, QString(), obCancel)) {
        fRequestEnd();
        return false;
    }
    return true;
}

bool TUpgradeOrchestrator::DoUpgrade(bool HaltNow)
{
    TUpgradeCommand command;
    UseProxyOf(fConfig, command);
    command.SetDownloadBeginHandler(
        [this](THTTPS *Sender, TWorkMode Mode, int64_t Max) { DownloadBegin(Sender, Mode, Max); });
    command.SetDownloadProgressHandler(
        [this](THTTPS *Sender, TWorkMode Mode, int64_t Count) { DownloadProgress(Sender, Mode, Count); });
    command.SetDownloadEndHandler([this](THTTPS *Sender, TWorkMode Mode) { DownloadEnd(Sender, Mode); });

    // The folder stays after the hand-over: the upgrader runs from it.
    const QString folder = TBz2Kta().CreateTmpDirs();
    if (folder.isEmpty())
        return false;
    const int rc =
        command.DownloadNewVersion(fConfig.UpgradeServiceURL(), fConfig.Username(), ProgramID,
                                   ProgramVersionText(), ConcatFileName(folder, UpgradeArchiveName));
    fProgressForm.reset(); // also when the transfer ended without its end event
    if (rc != crSuccess || !command.HasNewVersion() || !QFileInfo::exists(command.UpgradeFileName()))
        return false;

    const QString upgrader = UnpackUpgrader(command.UpgradeFileName(), folder);
    if (upgrader.isEmpty() || !StartUpgrader(upgrader))
        return false;
    if (HaltNow)
        fHalt(0);
    else
        fRequestEnd();
    return true;
}

QString TUpgradeOrchestrator::UnpackUpgrader(const QString &ArchiveFile, const QString &Folder) const
{
    TBz2Kta().Decompress(ArchiveFile, Folder);
    QFile::remove(ArchiveFile);
    const QString upgrader = ConcatFileName(Folder, UpgraderName);
    // Downloaded code runs only with the publisher's valid signature beside it.
    if (!QFileInfo::exists(upgrader) || !UpgraderSignatureValid(upgrader))
        return QString();
    return upgrader;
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
    fProgressForm->StartProgress(Tr("Zentrio Notifier downloading..."), ProgressValue(fNewVersionSize));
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
