// Program entry: one instance per user session, the main form's start-up, then the message loop.

#include "UApplication.h"
#include "ULanguage.h"
#include "ULocaleOverride.h"
#include "UMainForm.h"
#include "UOpenUrl.h"
#include "USignalExit.h"

#include <QDesktopServices>
#include <QDir>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

namespace {

// The translations of the chosen language, when the program ships them (in "translations" beside it).
void LoadTranslations(QCoreApplication &app)
{
    QString language =
        TranslationLanguageForOverride(ReadLocaleOverride(QCoreApplication::applicationFilePath()));
    if (language.isEmpty())
        language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    auto *own = new QTranslator(&app);
    if (own->load(QStringLiteral("zentrio-notifier_") + language, folder))
        QCoreApplication::installTranslator(own);
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velko Notifier"));
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One instance per user session; a second start leaves without a word.
    QLockFile instanceLock(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                           QStringLiteral("/velkoNotifier_mutex"));
    if (!instanceLock.tryLock(0))
        return 0;

    SetOpenUrlFunction([](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    LoadTranslations(app);

    TMainForm mainForm;
    mainForm.FormCreate();
    // An end requested during start-up: exit() before the loop runs would be lost, so leave here.
    if (mainForm.Stopped())
        return 0;
    // From now on a signal to end is an ordinary Exit, with the state files written.
    const TSignalExit signalExit([&mainForm] { mainForm.MiExitClick(); });
    return QApplication::exec();
}
