/*
 * Sends the two upgrade commands with the program ID, current version and user name as parameters,
 * then copies the answer's parameters, change log and upgrade archive into properties. Each public
 * command returns early on any result but crSuccess, so the properties change only after a
 * successful exchange.
 */
#include "UUpgradeCommand.h"

#include "UCodePage.h"

#include <QFile>

TUpgradeCommand::TUpgradeCommand(TProxyAuthHandler ProxyAuthHandler)
    : TCommonCommand(std::move(ProxyAuthHandler))
{
}

int TUpgradeCommand::Execute(const QString &NewCommand, const QString &URL, const QString &Uname,
                             int ProgramID, const QString &CurrentVersion)
{
    // Cleared first so parameters of an earlier command are not sent again; the user name also
    // goes as the user, with an empty password.
    Command.ParamClear();
    AddUTF8Param(QStringLiteral("PROGRAMID"), QString::number(ProgramID));
    AddUTF8Param(QStringLiteral("CURRENTVERSION"), CurrentVersion);
    AddUTF8Param(QStringLiteral("USERNAME"), Uname);
    return ExecuteCommand(Uname, QString(), NewCommand, URL, FProxySettings.ProxyServer,
                          FProxySettings.ProxyPort, FProxySettings.ProxyEnabled);
}

int TUpgradeCommand::GetNewVersion(const QString &URL, const QString &Uname, int ProgramID,
                                   const QString &CurrentVersion)
{
    const int result = Execute(QStringLiteral("GETNEWVERSION"), URL, Uname, ProgramID, CurrentVersion);
    if (result != crSuccess)
        return result;
    FChangeLog = FromAnsi(Command.SpecialFileBytes(QStringLiteral("changelog.txt")));
    ReadAnswerParams(false);
    // When the answer lacks HASNEWVERSION, the state from an earlier call decides.
    FHasNewVersion = FNewVersionState > 0;
    return crSuccess;
}

int TUpgradeCommand::DownloadNewVersion(const QString &URL, const QString &Uname, int ProgramID,
                                        const QString &CurrentVersion, const QString &PUpgradeFileName)
{
    const int result = Execute(QStringLiteral("DOWNLOADNEWVERSION"), URL, Uname, ProgramID, CurrentVersion);
    if (result != crSuccess)
        return result;
    SaveUpgradeFile(PUpgradeFileName);
    ReadAnswerParams(true);
    return crSuccess;
}

void TUpgradeCommand::SaveUpgradeFile(const QString &PUpgradeFileName)
{
    TKTPFile *answer = Command.ResponseHandler();
    for (int i = 0; answer && i < answer->Count(); ++i) {
        if (answer->FileNames(i).toLower() != QLatin1String("upgrade.ktf"))
            continue;
        FUpgradeFileName = PUpgradeFileName;
        // Removed first so an older archive at that path cannot pass for this download; each entry
        // named upgrade.ktf, compared ignoring case, is written to the same path.
        QFile::remove(PUpgradeFileName);
        // A damaged entry must not leave a partial archive behind that looks like a download.
        if (!answer->SaveFile(i, PUpgradeFileName))
            QFile::remove(PUpgradeFileName);
    }
}

void TUpgradeCommand::ReadAnswerParams(bool Download)
{
    for (int i = 0; i < Command.ParamCount(); ++i) {
        const TParam *param = Command.GetParam(i);
        // Names are upper-cased so they match ignoring case; unknown names are skipped.
        const QString name = UTF8ToText(param->Name).toUpper();
        const QString value = UTF8ToText(param->Value);
        if (name == QLatin1String("HASNEWVERSION")) {
            const int state = DecimalToInt(value.toUtf8());
            if (Download)
                FHasNewVersion = state == 1;
            else
                FNewVersionState = state;
        } else if (name == QLatin1String("FILEDATE")) {
            // Only the first ten characters of the date are kept.
            FNewVersionDate = value.left(10);
        } else if (name == QLatin1String("FILESIZE")) {
            FNewVersionSize = uint32_t(DecimalToInt(value.toUtf8()));
        } else if (name == QLatin1String("NEWVERSION")) {
            FNewVersion = value;
        }
    }
}
