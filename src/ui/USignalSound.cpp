/*
 * Plays the signal sound by handing the UTF-8 path to the sound module's entry point.
 */
#include "USignalSound.h"

#include "UModule.h"
#include "USignalSoundModule.h"

#include <QFileInfo>

void PlaySignalSound(const QString &Path)
{
    using TPlayer = decltype(&zn_play_signal_sound);
    if (!QFileInfo(Path).isFile())
        return;
    // Static, so the lookup happens once per run, even when it fails.
    static const auto player = reinterpret_cast<TPlayer>(LoadModuleEntryPoint(
        {ZN_SOUND_MODULE_FILE, kSignalSoundEntryPoint, "sound module", "signal sound: silent"}));
    if (player)
        player(Path.toUtf8().constData());
}
