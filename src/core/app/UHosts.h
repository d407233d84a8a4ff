#pragma once
// The hosts the program knows. The built-in ones are build settings; the environment may redirect where the
// program connects (demo and tests), never the SOAP namespace.

#include <QString>

QString BuiltInServiceHost();  // ZN_SERVICE_HOST of the build
QString BuiltInUpgradeHost();
QString BuiltInTestHost();

// Where to connect: ZENTRIO_SERVICE_HOST / ZENTRIO_UPGRADE_HOST when set (may carry ":port"), else the built-in host.
QString ServiceHost();
QString UpgradeHost();

// An extra CA bundle to trust (ZENTRIO_CA_FILE), empty when unset.
QString ExtraCaFile();

// The program's version as shown to the user.
QString ProgramVersionText();
