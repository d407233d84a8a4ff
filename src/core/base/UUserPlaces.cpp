/*
 * Decides where the settings and state files live and moves them from the old single folder into
 * the XDG config and state folders. PrepareUserPlaces moves them only when the old folder holds
 * program files and the XDG places hold none. MoveAll creates the target folders and moves each
 * file that FilesToMove finds through MoveUserFile. On any failure it moves the moved files back
 * in reverse order and removes the folders it made, and the program keeps the old folder.
 * MoveUserFile renames, falling back to CopyThenRemove across file systems. Both folders in use
 * are then created and tightened.
 */
#include "UUserPlaces.h"

#include "UCodePage.h"
#include "UPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

QString SystemError(const QString &path, int error)
{
    // The path in native form, followed by the C library's message for the errno value.
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(error));
}

QByteArray ReadAll(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = ok ? file.readAll() : QByteArray();
    // A read error after a successful open also counts as failure.
    ok = ok && file.error() == QFileDevice::NoError;
    return bytes;
}

// Across file systems: the copy is written whole, read back and compared before the original goes.
bool CopyThenRemove(const QString &from, const QString &to, QString &error)
{
    // A folder cannot be copied, so a folder across file systems reports EXDEV, the rename's own
    // error.
    if (QFileInfo(from).isDir()) {
        error = SystemError(from, EXDEV);
        return false;
    }
    bool ok = false;
    const QByteArray bytes = ReadAll(from, ok);
    if (!ok) {
        error = SystemError(from, EIO);
        return false;
    }
    bool same = false;
    if (WriteFileAtomically(to, bytes))
        same = ReadAll(to, ok) == bytes && ok;
    if (!same) {
        QFile::remove(to);
        error = SystemError(to, EIO);
        return false;
    }
    // When the original cannot go, the copy is removed and only the original remains.
    if (!QFile::remove(from)) {
        QFile::remove(to); // never two live copies
        error = SystemError(from, EACCES);
        return false;
    }
    return true;
}

// The old folder's files that belong to the program, each with where it goes: the settings file and the
// state files, and the originals of each that were kept aside as unreadable.
std::vector<std::pair<QString, QString>> FilesToMove(const QString &oldFolder, const TUserPlaces &to)
{
    std::vector<std::pair<QString, QString>> moves;
    const QDir old(oldFolder);
    auto add = [&](const QString &name, const QString &toFolder) {
        // Matches the exact name and its kept unreadable originals, including folders and hidden
        // entries, so a folder standing in a file's place moves too.
        const QStringList found =
            old.entryList({name, name + QStringLiteral(".unreadable-*")},
                          QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &file : found)
            moves.emplace_back(old.filePath(file), ConcatFileName(toFolder, file));
    };
    add(QString::fromLatin1(kSettingsFileName), to.ConfigFolder);
    for (const QString &name : StateFileNames())
        add(name, to.StateFolder);
    return moves;
}

bool HoldsProgramFiles(const TUserPlaces &places)
{
    if (QFileInfo::exists(places.SettingsFile()))
        return true;
    for (const QString &name : StateFileNames())
        if (QFileInfo::exists(places.StateFile(name)))
            return true;
    return false;
}

// Creates a missing folder; false with the reason when it cannot. created tells whether it was missing.
bool MakeFolder(const QString &folder, bool &created, QString &error)
{
    created = !QFileInfo(folder).isDir();
    // ForceDirectories is true on failure and false for short paths, so the folder is checked
    // again. EEXIST is reported when something other than a folder stands there.
    if (created && (ForceDirectories(folder) || !QFileInfo(folder).isDir())) {
        error = SystemError(folder, QFileInfo::exists(folder) ? EEXIST : EACCES);
        return false;
    }
    return true;
}

// Moves every file or none: a failure puts back what had moved and removes the folders this made.
bool MoveAll(const QString &oldFolder, const TUserPlaces &xdg, TPlacesMove &move)
{
    bool configCreated = false;
    bool stateCreated = false;
    std::vector<std::pair<QString, QString>> done;
    bool ok = MakeFolder(xdg.ConfigFolder, configCreated, move.Failure) &&
              MakeFolder(xdg.StateFolder, stateCreated, move.Failure);
    if (ok) {
        for (const auto &[from, to] : FilesToMove(oldFolder, xdg)) {
            // An existing target, or a dangling link in its place, stops the move rather than
            // being overwritten.
            if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
                move.Failure = SystemError(to, EEXIST);
                ok = false;
            } else {
                ok = MoveUserFile(from, to, move.Failure);
            }
            if (!ok)
                break;
            // A pair is recorded only after its move succeeded, so the rollback reverses just
            // those moves.
            done.emplace_back(from, to);
        }
    }
    if (ok)
        return true;
    // In reverse order; a file that cannot go back is reported in Stranded under its new path.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        QString ignored;
        if (!MoveUserFile(it->second, it->first, ignored))
            move.Stranded.append(it->second);
    }
    // Only folders this run made, and only when empty: rmdir refuses any other.
    if (stateCreated)
        QDir().rmdir(xdg.StateFolder);
    if (configCreated)
        QDir().rmdir(xdg.ConfigFolder);
    return false;
}

} // namespace

QString TUserPlaces::SettingsFile() const
{
    return ConcatFileName(ConfigFolder, QString::fromLatin1(kSettingsFileName));
}

QString TUserPlaces::StateFile(const QString &name) const
{
    return ConcatFileName(StateFolder, name);
}

QStringList StateFileNames()
{
    return {QStringLiteral("LogIDList.dat"), QStringLiteral("VisitedAlertIDList.dat"),
            QStringLiteral("StatusLogData.dat")};
}

bool MoveUserFile(const QString &from, const QString &to, QString &error)
{
    // std::rename is used for its errno, which separates EXDEV (copy instead) from other failures.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        error = SystemError(from, errno);
        return false;
    }
    return CopyThenRemove(from, to, error);
}

TUserPlaces PrepareUserPlaces(const QString &oldFolder, const TUserPlaces &xdg, TPlacesMove &move)
{
    // Each call starts from a fresh record that holds only the old folder.
    move = TPlacesMove();
    move.OldFolder = oldFolder;
    TUserPlaces places = xdg;
    // The old layout keeps config and state in one folder.
    const TUserPlaces old{oldFolder, oldFolder};
    // Files already in the XDG places are never overwritten; when nothing needs moving, the XDG
    // places are used as given.
    if (QFileInfo(oldFolder).isDir() && HoldsProgramFiles(old) && !HoldsProgramFiles(xdg)) {
        if (MoveAll(oldFolder, xdg, move)) {
            move.Outcome = TPlacesMove::pmMoved;
            QDir().rmdir(oldFolder); // gone when nothing else was kept in it
        } else {
            move.Outcome = TPlacesMove::pmFailed;
            // After a failed move the program keeps using the old folder.
            places = old;
        }
    }
    // This runs whatever the outcome, and its results are ignored.
    for (const QString &folder : {places.ConfigFolder, places.StateFolder}) {
        ForceDirectories(folder);
        TightenFolder(folder);
    }
    return places;
}

bool TightenFolder(const QString &folder)
{
    // A missing folder counts as success.
    if (!QFileInfo(folder).isDir())
        return true;
    bool ok = MakePrivate(folder);
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        ok = MakePrivate(ConcatFileName(folder, entry)) && ok;
    return ok;
}
