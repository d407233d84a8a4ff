/*
 * Reads and writes the per-executable language code in the user's Locales.ini through TFileConfig;
 * writing first creates the config folder.
 */
#include "ULocaleOverride.h"

#include "UFileConfig.h"
#include "UPaths.h"

namespace {
const QString kSection = QStringLiteral("Locales");
}

QString LocalesIniPath()
{
    return ConcatFileName(XdgConfigFolder(), QStringLiteral("Locales.ini"));
}

QString ReadLocaleOverride(const QString &executablePath)
{
    TFileConfig ini(LocalesIniPath());
    // A missing key answers empty here, before GetString is ever asked.
    if (!ini.KeyExists(kSection, executablePath))
        return {};
    return ini.GetString(kSection, executablePath, QString(), true);
}

void WriteLocaleOverride(const QString &executablePath, const QString &code)
{
    ForceDirectories(XdgConfigFolder());
    TFileConfig ini(LocalesIniPath());
    ini.SetString(kSection, executablePath, code, true);
}
