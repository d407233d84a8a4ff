/*
 * Writes and removes the desktop's autostart entry for a program. The entry is a key-file text in
 * the user's autostart folder whose Exec= and TryExec= values both name the executable.
 * WriteAutorunValue builds that text with the two escaping functions and writes it. Switching the
 * entry off and removing an older entry both go through DeleteAutorunValue.
 */
#include "UAutostart.h"

#include "UCodePage.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString AutostartFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString AutostartEntryPath(const QString &name)
{
    return AutostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

QString DesktopExecValue(const QString &executablePath)
{
    QString quoted;
    // Inside the Exec= quotes, each of these four characters must be preceded by a backslash:
    // /opt/a$b becomes /opt/a\$b at this stage.
    for (QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // '%' starts a field code even inside quotes; the key file's own escaping doubles every backslash.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // This doubling runs last so that it also covers the backslashes the loop added. /opt/a$b
    // therefore ends as "/opt/a\\$b", and a backslash of the path itself ends as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DesktopStringValue(const QString &value)
{
    QString escaped;
    // Only backslash, line feed, tab and carriage return are escaped; quotes and % are written as
    // they stand, since TryExec= is not an Exec= value.
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool WriteAutorunValue(const QString &name, const QString &executablePath, bool enable)
{
    // Switching off is the same as deleting, so false then means only that an existing entry could
    // not be removed.
    if (!enable)
        return DeleteAutorunValue(name);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(AutostartFolder()))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Zentrio Notifier\n"
                                         "Exec=%1\n"
                                         // After the program is removed the desktop skips the entry.
                                         "TryExec=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n"
                                         "X-GNOME-Autostart-Delay=10\n"
                                         "X-LXQt-Need-Tray=true\n")
                              .arg(DesktopExecValue(executablePath), DesktopStringValue(executablePath));
    return WriteFileAtomically(AutostartEntryPath(name), entry.toUtf8());
}

bool DeleteAutorunValue(const QString &name)
{
    const QString path = AutostartEntryPath(name);
    // An entry that does not exist counts as removed.
    return !QFile::exists(path) || QFile::remove(path);
}
