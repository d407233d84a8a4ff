#include "USignalSound.h"

#include "USignalSoundModule.h"
#include "UTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

using TPlayer = decltype(&zn_play_signal_sound);

QString gExtraFolder;

QStringList ModuleFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders;
    if (!gExtraFolder.isEmpty())
        folders << gExtraFolder;
    folders << program << QDir::cleanPath(program + QStringLiteral("/" ZN_SOUND_MODULE_FROM_PROGRAM));
    return folders;
}

// The module's entry point, or none, with the reason in the trace.
TPlayer LoadPlayer()
{
    const QStringList folders = ModuleFolders();
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral(ZN_SOUND_MODULE_FILE));
        if (!QFileInfo::exists(path))
            continue;
        // Loaded for the rest of the run: the library is not unloaded when this handle goes.
        QLibrary module(path);
        if (!module.load()) {
            qCInfo(lcTrace).noquote()
                << "signal sound: silent, the sound module cannot be loaded:" << module.errorString();
            return nullptr;
        }
        const auto player = reinterpret_cast<TPlayer>(module.resolve(kSignalSoundEntryPoint));
        if (!player)
            qCInfo(lcTrace).noquote()
                << "signal sound: silent, the sound module" << path << "has no" << kSignalSoundEntryPoint;
        return player;
    }
    qCInfo(lcTrace).noquote() << "signal sound: silent, no sound module " ZN_SOUND_MODULE_FILE " in"
                              << folders.join(QStringLiteral(", "));
    return nullptr;
}

} // namespace

void PlaySignalSound(const QString &Path)
{
    if (!QFileInfo(Path).isFile())
        return;
    static const TPlayer player = LoadPlayer();
    if (player)
        player(Path.toUtf8().constData());
}

void SetSignalSoundModuleFolder(const QString &Folder)
{
    gExtraFolder = Folder;
}
