/*
 * Gives the hosts and version text fixed at build time, lets two environment variables redirect
 * the service and upgrade hosts, and joins a system CA bundle with an extra CA file.
 */
#include "UHosts.h"

#include "ZnBuildSettings.h"

#include <QFile>
#include <QtGlobal>

namespace {
QString FromEnvironment(const char *name, const char *fallback)
{
    // An unset variable and one set to an empty value both give the built-in host.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

const char *const kServiceHostVariable = "ZENTRIO_SERVICE_HOST";
const char *const kUpgradeHostVariable = "ZENTRIO_UPGRADE_HOST";
} // namespace

QString BuiltInServiceHost()
{
    return QStringLiteral(ZN_SERVICE_HOST);
}
QString BuiltInUpgradeHost()
{
    return QStringLiteral(ZN_UPGRADE_HOST);
}
QString BuiltInTestHost()
{
    return QStringLiteral(ZN_TEST_HOST);
}
QString ServiceHost()
{
    return FromEnvironment(kServiceHostVariable, ZN_SERVICE_HOST);
}
QString UpgradeHost()
{
    return FromEnvironment(kUpgradeHostVariable, ZN_UPGRADE_HOST);
}
QString ServiceHostOverride()
{
    // No fallback here, so an empty result means no redirection.
    return qEnvironmentVariable(kServiceHostVariable);
}
QString UpgradeHostOverride()
{
    return qEnvironmentVariable(kUpgradeHostVariable);
}
QString ExtraCaFile()
{
    return qEnvironmentVariable("ZENTRIO_CA_FILE");
}
QString ProgramVersionText()
{
    return QStringLiteral(ZN_VERSION_TEXT);
}

bool TrustedCertificateBundle(const QString &systemBundlePath, const QString &extraCaFile, QByteArray &bundle)
{
    // The bundle starts empty each call.
    bundle.clear();
    QFile system(systemBundlePath);
    // A missing, unnamed or unopenable system bundle is skipped, leaving the extra file alone. The
    // newline keeps its last certificate apart from the first one of the extra file.
    if (!systemBundlePath.isEmpty() && system.open(QIODevice::ReadOnly))
        bundle = system.readAll() + '\n';
    QFile extra(extraCaFile);
    // An empty or unreadable extra path gives false.
    if (!extra.open(QIODevice::ReadOnly))
        return false;
    bundle += extra.readAll();
    return true;
}
