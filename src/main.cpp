// Program entry: one instance per user session, the shell's start-up, then the message loop.

#include "UApplication.h"
#include "UInstanceLock.h"
#include "ULocaleOverride.h"
#include "UOpenUrl.h"
#include "UPaths.h"
#include "UShell.h"
#include "USignalExit.h"
#include "UTrace.h"
#include "UTranslations.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velko Notifier"));
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One instance per user session; a second start leaves without a word. A lock that cannot be taken at all
    // (no runtime folder) does not keep the program from starting.
    TInstanceLock instanceLock(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                               QStringLiteral("/velkoNotifier_mutex"));
    if (instanceLock.TryLock() == TInstanceLockResult::HeldByAnother)
        return 0;

    SetOpenUrlFunction([](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    // The language chosen in the settings takes effect here, at the start.
    const QStringList translations = LoadTranslations(
        app, ReadLocaleOverride(QCoreApplication::applicationFilePath()),
        ProgramDataDir(QCoreApplication::applicationDirPath()) + QStringLiteral("/translations"));
    qCInfo(lcTrace).noquote() << "translations:"
                              << (translations.isEmpty() ? "none" : translations.join(", "));

    TShell shell;
    shell.FormCreate();
    // An end requested during start-up: exit() before the loop runs would be lost, so leave here.
    if (shell.Stopped())
        return 0;
    // From now on a signal to end is an ordinary Exit, with the state files written.
    const TSignalExit signalExit([&shell] { shell.Exit(); });
    return QApplication::exec();
}
