// Compiled into every window test program. Those programs do not live beside the program, where the sound
// module is built: they are told where the build put it.

#include "USignalSound.h"

#include <QCoreApplication>

namespace {

void UseBuiltSoundModule()
{
    SetSignalSoundModuleFolder(QStringLiteral(ZN_SOUND_MODULE_DIR));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseBuiltSoundModule)
