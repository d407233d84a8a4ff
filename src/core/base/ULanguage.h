#pragma once
// The user's language choice: the override code stored per executable and what it selects.

#include <QLocale>
#include <QString>

inline constexpr int kUserDefaultLocaleID = 1024;

// Locale id for the override code ("HUN"/"hu-HU" 1038, "ENU"/"en-US" 1033, "ENG"/"en-GB" 2057, "ROM"/"ro-RO" 1048,
// else 1024).
int LocaleIDForOverride(const QString &code);

// The code the language choice of the settings stores: "" automatic, "HUN", "ENG", "ROM".
QString OverrideCodeForLanguageIndex(int index);

// The locale of a locale id; 1024 is the user's own (system) locale.
QLocale LocaleForID(int localeID);

// The translation language of an override code ("hu", "en", "ro"), empty for automatic.
QString TranslationLanguageForOverride(const QString &code);
