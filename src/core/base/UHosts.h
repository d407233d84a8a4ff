#pragma once
// The hosts the program knows. The built-in ones are build settings; the environment may redirect where the
// program connects (demo and tests), never the SOAP namespace.

#include <QString>

QString BuiltInServiceHost(); // ZN_SERVICE_HOST of the build
QString BuiltInUpgradeHost();
QString BuiltInTestHost();

// Where to connect: ZENTRIO_SERVICE_HOST / ZENTRIO_UPGRADE_HOST when set (may carry ":port"), else the
// built-in host.
QString ServiceHost();
QString UpgradeHost();

// The environment's redirection alone, empty when unset. It holds only while it is set, so it never goes
// into the settings file: the file keeps the hosts of the build (or the user's own upgrade host).
QString ServiceHostOverride();
QString UpgradeHostOverride();

// An extra CA bundle to trust (ZENTRIO_CA_FILE), empty when unset.
QString ExtraCaFile();

// The system's CA bundle followed by the extra one, so a test or demo server is trusted without trusting
// less (libcurl takes a CA file or a CA blob, not both). False when the extra file cannot be read.
bool TrustedCertificateBundle(const QString &systemBundlePath, const QString &extraCaFile,
                              QByteArray &bundle);

// The program's version as shown to the user.
QString ProgramVersionText();
