/*
 * Maps language override codes, in both the three-letter and the tag form, to locale ids, Qt
 * locales and translation languages, and maps the settings' language choice to the code it stores.
 * The ids of LocaleIDForOverride are the ones LocaleForID turns back into locales, so an unknown
 * code ends at kUserDefaultLocaleID and the system locale.
 */
#include "ULanguage.h"

int LocaleIDForOverride(const QString &code)
{
    if (code == QLatin1String("HUN") || code == QLatin1String("hu-HU"))
        return 1038;
    if (code == QLatin1String("ENU") || code == QLatin1String("en-US"))
        return 1033;
    if (code == QLatin1String("ENG") || code == QLatin1String("en-GB"))
        return 2057;
    // Romanian texts come with Romanian dates and times, as Hungarian ones come with Hungarian ones.
    if (code == QLatin1String("ROM") || code == QLatin1String("ro-RO"))
        return 1048;
    // Every other code, the empty one included.
    return kUserDefaultLocaleID;
}

QString OverrideCodeForLanguageIndex(int index)
{
    // Index 2, and any negative index or any index above 3, gives "ENG".
    switch (index) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("HUN");
    case 3:
        return QStringLiteral("ROM");
    default:
        return QStringLiteral("ENG");
    }
}

QLocale LocaleForID(int localeID)
{
    switch (localeID) {
    case 1038:
        return QLocale(QLocale::Hungarian, QLocale::Hungary);
    case 1033:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case 2057:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 1048:
        return QLocale(QLocale::Romanian, QLocale::Romania);
    default:
        // kUserDefaultLocaleID and every unknown id.
        return QLocale::system();
    }
}

QString TranslationLanguageForOverride(const QString &code)
{
    if (code == QLatin1String("HUN") || code == QLatin1String("hu-HU"))
        return QStringLiteral("hu");
    if (code == QLatin1String("ROM") || code == QLatin1String("ro-RO"))
        return QStringLiteral("ro");
    // Any "en-" tag gives English texts, but LocaleIDForOverride knows only en-US and en-GB, so
    // "en-AU" gets English texts with the system locale's formats.
    if (code == QLatin1String("ENG") || code == QLatin1String("ENU") || code.startsWith(QLatin1String("en-")))
        return QStringLiteral("en");
    return {};
}
