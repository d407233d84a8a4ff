#include "UPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QChar kSeparator = QLatin1Char('/');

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
    if (name.startsWith(kSeparator))
        return base + name;
    return base + kSeparator + name;
}

bool ForceDirectories(const QString &dir)
{
    const QString folder = WithoutTrailingSeparator(dir);
    if (folder.size() <= 3 || QFileInfo(folder).isDir())
        return false;
    const QString parent = ParentPart(folder);
    if (parent == folder)
        return false;
    bool failed = ForceDirectories(parent);
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        failed = true;
    return failed;
}

QString GetUserFilePath(const QString &homeDir, const QString &fileName)
{
    return ConcatFileName(homeDir, ConcatFileName(QString::fromLatin1(kUserFolderName), fileName));
}
