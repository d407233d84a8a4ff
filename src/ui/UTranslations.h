#pragma once
// Where the program's shipped files are, and the translations of the chosen language.

#include <QString>
#include <QStringList>

class QCoreApplication;

// The folder of the files shipped with the program (the notification sound, "translations"): beside the
// program in a build tree, "../share/zentrio-notifier" from the program's folder once installed.
QString ProgramDataDir(const QString &appDir);

// Installs the program's translation, and Qt's own when the system has it, for the language that the
// override code selects ("HUN", "ROM", "ENG"...); for no code, for the user's own languages. English needs
// none: the texts are written in English. Gives the translation files that were installed.
QStringList LoadTranslations(QCoreApplication &app, const QString &overrideCode, const QString &folder);
