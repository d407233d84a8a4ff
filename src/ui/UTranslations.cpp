#include "UTranslations.h"

#include "ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

QString ProgramDataDir(const QString &appDir)
{
    // Installed as <prefix>/bin/zentrio-notifier with its files in <prefix>/share/zentrio-notifier; a build
    // tree has no such folder and keeps them beside the program.
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/zentrio-notifier"));
    return QFileInfo(installed).isDir() ? installed : QDir::cleanPath(appDir);
}

QStringList LoadTranslations(QCoreApplication &app, const QString &overrideCode, const QString &folder)
{
    const QString language = TranslationLanguageForOverride(overrideCode);
    // The automatic choice follows the user's list of languages, as Qt orders it.
    const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
    QStringList loaded;
    const auto install = [&](const QString &name, const QString &dir) {
        auto translator = std::make_unique<QTranslator>(&app);
        if (translator->load(locale, name, QStringLiteral("_"), dir) &&
            QCoreApplication::installTranslator(translator.get()))
            loaded << translator.release()->filePath();
    };
    install(QStringLiteral("zentrio"), folder);
    // Qt's own texts (standard buttons, input fields' menus); absent when the system has no Qt translations.
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded;
}
