#pragma once
// Starting with the desktop session: an XDG autostart entry per program name.

#include <QString>

// The folder of the session's autostart entries ($XDG_CONFIG_HOME/autostart).
QString AutostartFolder();

// The entry file of a name ("ZentrioNotifier" -> .../ZentrioNotifier.desktop).
QString AutostartEntryPath(const QString &name);

// Writes (enable) or removes the entry that starts executablePath; false when the file could not be changed.
bool WriteAutorunValue(const QString &name, const QString &executablePath, bool enable);

// Removes the entry of name when it exists (the older product's entry); false only when removing failed.
bool DeleteAutorunValue(const QString &name);

// The Exec= value of a path: quoted and escaped so that no character of the path is taken as a field code
// or an argument separator.
QString DesktopExecValue(const QString &executablePath);

// A plain string value of a desktop entry (TryExec=): the key file's own escapes only, so a path with a
// backslash or a line break stays one value.
QString DesktopStringValue(const QString &value);
