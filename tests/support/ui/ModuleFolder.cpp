// Compiled into every window test program. Those programs do not live beside the program, where the modules
// are built: they are told where the build put them.

#include "UModule.h"

#include <QCoreApplication>

namespace {

void UseBuiltModules()
{
    SetModuleFolder(QStringLiteral(ZN_MODULE_DIR));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseBuiltModules)
