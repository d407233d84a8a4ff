#pragma once
// The two commands of the self-upgrade: GETNEWVERSION asks whether a newer version exists,
// DOWNLOADNEWVERSION fetches it as a file.

#include "UCommonCommand.h"

#include <QString>

#include <cstdint>

class TUpgradeCommand : public TCommonCommand {
public:
    TUpgradeCommand() = default;
    explicit TUpgradeCommand(TProxyAuthHandler ProxyAuthHandler);

    // Where the exchanges go; a direct connection unless set.
    const TProxySettings &ProxySettings() const { return FProxySettings; }
    void SetProxySettings(const TProxySettings &value) { FProxySettings = value; }

    // Both return crSuccess, crRefused, crNoAnswer, crProxyAuthentication or the service's CODE; on any
    // result but crSuccess the properties keep their values. A malformed number in the answer throws
    // EConvertError.
    int GetNewVersion(const QString &URL, const QString &Uname, int ProgramID, const QString &CurrentVersion);
    int DownloadNewVersion(const QString &URL, const QString &Uname, int ProgramID,
                           const QString &CurrentVersion, const QString &PUpgradeFileName);

    bool HasNewVersion() const { return FHasNewVersion; }
    int NewVersionState() const { return FNewVersionState; }
    QString NewVersionDate() const { return FNewVersionDate; }
    uint32_t NewVersionSize() const { return FNewVersionSize; }
    QString NewVersion() const { return FNewVersion; }
    QString UpgradeFileName() const { return FUpgradeFileName; }
    QString ChangeLog() const { return FChangeLog; }

private:
    int Execute(const QString &NewCommand, const QString &URL, const QString &Uname, int ProgramID,
                const QString &CurrentVersion);
    // Applies the answer parameters; HASNEWVERSION goes to NewVersionState or, for a download, to
    // HasNewVersion (exactly 1).
    void ReadAnswerParams(bool Download);
    void SaveUpgradeFile(const QString &PUpgradeFileName);

    TProxySettings FProxySettings;
    bool FHasNewVersion = false;
    int FNewVersionState = 0;
    QString FNewVersionDate;
    uint32_t FNewVersionSize = 0;
    QString FNewVersion;
    QString FUpgradeFileName;
    QString FChangeLog;
};
