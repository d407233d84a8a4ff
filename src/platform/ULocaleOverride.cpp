#include "ULocaleOverride.h"

#include "UFileConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kSection = QStringLiteral("Locales");
}

QString LocalesIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZentrioNotifier/Locales.ini");
}

QString ReadLocaleOverride(const QString &executablePath)
{
    TFileConfig ini(LocalesIniPath());
    if (!ini.KeyExists(kSection, executablePath))
        return {};
    return ini.GetString(kSection, executablePath, QString(), true);
}

void WriteLocaleOverride(const QString &executablePath, const QString &code)
{
    QDir().mkpath(QFileInfo(LocalesIniPath()).path());
    TFileConfig ini(LocalesIniPath());
    ini.SetString(kSection, executablePath, code, true);
}
