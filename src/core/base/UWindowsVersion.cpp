/*
 * Turns operating-system version numbers into the text of the error report. WindowsVersionName
 * maps a version to a product name, and FormatVersionInfo appends the numbers in the report's
 * fixed layout. GetWindowsVersionInfo fills the numbers from the running kernel and the CPU
 * architecture, and names them with the platform's pretty product name, not with
 * WindowsVersionName.
 */
#include "UWindowsVersion.h"

#include <QStringList>
#include <QSysInfo>

QString WindowsVersionName(const TOSVersionInfo &v)
{
    // Without IsNT only the minor number decides: 0, 10 or 90. A 10 whose service-pack text trims
    // to "A" is the second edition, and any other minor gives empty.
    if (!v.IsNT) {
        switch (v.Minor) {
        case 0:
            return QStringLiteral("Windows 95");
        case 10:
            return v.CSDVersion.trimmed() == QLatin1String("A") ? QStringLiteral("Windows 98 SE")
                                                                : QStringLiteral("Windows 98");
        case 90:
            return QStringLiteral("Windows ME");
        default:
            return {};
        }
    }
    // Only major 6 uses this: the same numbers give the desktop name when Workstation is set and
    // the server name when not.
    const auto pick = [&](const char *workstation, const char *server) {
        return QString::fromLatin1(v.Workstation ? workstation : server);
    };
    if (v.Major == 4)
        return QStringLiteral("Windows NT");
    if (v.Major == 5) {
        switch (v.Minor) {
        case 0:
            return QStringLiteral("Windows 2000");
        case 1:
            return QStringLiteral("Windows XP");
        case 2:
            // Only a workstation that is also X64 is the x64 XP; a 32-bit workstation or any
            // server gets the shared server name.
            return v.Workstation && v.X64 ? QStringLiteral("Windows XP Professional x64 Edition")
                                          : QStringLiteral("Windows 2003, or Windows Home Server");
        default:
            return {};
        }
    }
    if (v.Major == 6) {
        switch (v.Minor) {
        case 0:
            return pick("Windows Vista", "Windows Server 2008");
        case 1:
            return pick("Windows 7", "Windows Server 2008 R2");
        case 2:
            return pick("Windows 8", "Windows Server 2012");
        case 3:
            return pick("Windows 8.1", "Windows Server 2012 R2");
        default:
            return {};
        }
    }
    return {};
}

QString FormatVersionInfo(const QString &name, const TOSVersionInfo &v)
{
    return name + QStringLiteral(" (MajorVer: %1    MinorVer: %2    Build: %3    CSDVer: %4)")
                      .arg(v.Major)
                      .arg(v.Minor)
                      .arg(v.Build)
                      .arg(v.CSDVersion);
}

QString GetWindowsVersionInfo()
{
    // Kernel versions look like "6.1.0-18-amd64": major, minor, then the build number.
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    if (parts.size() < 2)
        return QStringLiteral("Unknown");
    TOSVersionInfo info;
    info.Major = parts.at(0).toInt();
    info.Minor = parts.at(1).toInt();
    // A third part such as "0-18-amd64" keeps only what comes before the first dash, giving 0.
    // With no third part, or no number there, the build is 0.
    info.Build = parts.size() > 2 ? parts.at(2).section(QLatin1Char('-'), 0, 0).toInt() : 0;
    // CSDVersion holds the CPU architecture here, e.g. "x86_64", which also sets X64.
    info.CSDVersion = QSysInfo::currentCpuArchitecture();
    info.X64 = info.CSDVersion == QLatin1String("x86_64");
    return FormatVersionInfo(QSysInfo::prettyProductName(), info);
}
