#pragma once
// The operating-system text of the error report.

#include <QString>

struct TOSVersionInfo {
    bool IsNT = true;
    int Major = 0;
    int Minor = 0;
    int Build = 0;
    QString CSDVersion; // service-pack text
    bool Workstation = true;
    bool X64 = false;
};

// The Windows product name of these numbers, empty when none fits.
QString WindowsVersionName(const TOSVersionInfo &info);

// Name and numbers in the report's form: name + " (MajorVer: 6    MinorVer: 1    Build: ...    CSDVer: ...)".
QString FormatVersionInfo(const QString &name, const TOSVersionInfo &info);

// What this platform reports: its pretty product name and kernel version, or "Unknown".
QString GetWindowsVersionInfo();
