#pragma once
// The language override, stored per executable in Locales.ini of the user's config folder
// (section "Locales", key = the executable's full path, value = "", "HUN", "ENG" or "ROM").

#include <QString>

QString LocalesIniPath();

// The stored code for the executable, empty when there is none. Reading never writes the file.
QString ReadLocaleOverride(const QString &executablePath);

void WriteLocaleOverride(const QString &executablePath, const QString &code);
