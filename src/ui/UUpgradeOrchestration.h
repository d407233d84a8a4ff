#pragma once
// The self-upgrade: ask the upgrade service for a newer version, download and unpack it with a progress
// window, check the upgrader's signature, start it with the running executable's path and end the program
// so that the upgrader can replace it. The exchanges with the service run on a thread of their own while the
// event loop goes on; when the application ends meanwhile, the exchange is aborted and the call raises
// TSilentAbort.

#include "https.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TConfig;
class TProgressForm;

class TUpgradeOrchestrator {
public:
    // Asks the application to end when the message loop gets to it (no close step runs).
    using TRequestEnd = std::function<void()>;
    // Ends the process at once with the exit code.
    using THalt = std::function<void(int ExitCode)>;

    // Empty functions and an empty path stand for the application's own: QCoreApplication::exit(0),
    // std::_Exit and QCoreApplication::applicationFilePath().
    explicit TUpgradeOrchestrator(TConfig &Config, TRequestEnd RequestEnd = {}, THalt Halt = {},
                                  const QString &ExecutablePath = {});
    ~TUpgradeOrchestrator();
    TUpgradeOrchestrator(const TUpgradeOrchestrator &) = delete;
    TUpgradeOrchestrator &operator=(const TUpgradeOrchestrator &) = delete;

    // True when a newer version exists and the user let the download go ahead. Cancel requests the end.
    bool CheckForUpgrade(bool ShowErrorMessage);
    // The last check was answered, and the answer was that no newer version exists; false after a failed
    // check (its error is no "no newer version") and after a declined download.
    bool FoundNoNewerVersion() const { return fFoundNoNewerVersion; }
    // True when the upgrader was started; the program is then ending (at once with HaltNow).
    bool DoUpgrade(bool HaltNow);

    // Transfer events of the download, handled on the window thread; only the answer coming in (wmRead)
    // moves the progress window.
    void DownloadBegin(THTTPS *Sender, TWorkMode AWorkMode, int64_t AWorkCountMax);
    void DownloadProgress(THTTPS *Sender, TWorkMode AWorkMode, int64_t AWorkCount);
    void DownloadEnd(THTTPS *Sender, TWorkMode AWorkMode);

    uint32_t NewVersionSize() const { return fNewVersionSize; }
    // Why the last DoUpgrade refused the download, when it knows (no upgrader in it, or its signature does
    // not hold); empty otherwise.
    const QString &FailureReason() const { return fFailureReason; }
    // The progress window while a download runs, else null.
    TProgressForm *ProgressForm() const { return fProgressForm.get(); }

    // Sent with every request, with the program's version.
    static constexpr int ProgramID = 4;
    static constexpr char UpgradeArchiveName[] = "upgrade.ktf";
    static constexpr char UpgraderName[] = "ZentrioUpgrade.exe";

private:
    // The upgrader unpacked into Folder from the downloaded archive; empty when it cannot be run.
    QString UnpackUpgrader(const QString &ArchiveFile, const QString &Folder);
    bool StartUpgrader(const QString &UpgraderPath) const;

    TConfig &fConfig;
    TRequestEnd fRequestEnd;
    THalt fHalt;
    QString fExecutablePath;
    uint32_t fNewVersionSize = 0;
    bool fFoundNoNewerVersion = false;
    QString fFailureReason;
    std::unique_ptr<TProgressForm> fProgressForm;
};
