/*
 * Builds the program's folder paths from Qt's standard locations and $XDG_STATE_HOME, joining
 * parts with '/'. It also creates folders recursively with owner-only rights and strips group and
 * other rights from existing paths. ForceDirectories walks up through ParentPart until it reaches
 * a short or existing path, then creates folders on the way back down.
 */
#include "UPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QChar kSeparator = QLatin1Char('/');
const QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kGroupAndOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QString WithoutTrailingSeparator(QString path)
{
    if (path.endsWith(kSeparator))
        path.chop(1);
    return path;
}

// The folder part of path (everything before its last separator), or path itself when it has none.
QString ParentPart(const QString &path)
{
    const qsizetype last = path.lastIndexOf(kSeparator);
    if (last < 0)
        return path;
    // A separator at index 0 is the root, so "/x" gives "/".
    return last == 0 ? QString(kSeparator) : path.left(last);
}
} // namespace

QString GetHomeDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ConcatFileName(const QString &path, const QString &name)
{
    const QString base = WithoutTrailingSeparator(path);
    // Only one trailing separator is dropped: ("a/", "/b") and ("a", "b") both give "a/b".
    if (name.startsWith(kSeparator))
        return base + name;
    return base + kSeparator + name;
}

bool ForceDirectories(const QString &dir)
{
    const QString folder = WithoutTrailingSeparator(dir);
    // Short paths such as "/" end the recursion; an existing folder is neither made nor has its
    // rights changed.
    if (folder.size() <= 3 || QFileInfo(folder).isDir())
        return false;
    const QString parent = ParentPart(folder);
    if (parent == folder)
        return false;
    // Parents come first; their failure is kept even when this folder is then made.
    bool failed = ForceDirectories(parent);
    if (QDir().mkdir(folder))
        // mkdir's mode passes through the umask; the folder is the user's alone whatever that is.
        QFile::setPermissions(folder, kOwnerOnlyFolder);
    else if (!QFileInfo(folder).isDir())
        failed = true;
    return failed;
}

QString XdgConfigFolder()
{
    return ConcatFileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                          QString::fromLatin1(kProgramFolderName));
}

QString XdgStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or relative value gives the default under the home folder.
    if (!QDir::isAbsolutePath(base))
        base = ConcatFileName(QDir::homePath(), QStringLiteral(".local/state"));
    return ConcatFileName(base, QString::fromLatin1(kProgramFolderName));
}

QString OldUserFolder()
{
    return ConcatFileName(GetHomeDir(), QString::fromLatin1(kUserFolderName));
}

bool MakePrivate(const QString &path)
{
    const QFileInfo info(path);
    // A missing path counts as success, and a symbolic link is skipped because setting its rights
    // would change its target.
    if (info.isSymLink() || !info.exists())
        return true;
    const QFile::Permissions mode = info.permissions();
    // Owner rights are kept; a path that is already private is not touched.
    if (!(mode & kGroupAndOthers))
        return true;
    return QFile::setPermissions(path, mode & ~kGroupAndOthers);
}

QString GetUserFilePath(const QString &homeDir, const QString &fileName)
{
    return ConcatFileName(homeDir, ConcatFileName(QString::fromLatin1(kUserFolderName), fileName));
}
