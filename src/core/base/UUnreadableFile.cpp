#include "UUnreadableFile.h"

#include "UDateTime.h"
#include "UPaths.h"

#include <QFile>
#include <QFileInfo>

TUnreadableFile::TUnreadableFile(const QString &Path, const QString &Reason) : fPath(Path), fReason(Reason) {}

bool TUnreadableFile::MakeWritable()
{
    if (fState == fsUntouched) {
        const QString keep = UnreadableFileKeepPath(fPath);
        // A folder in the file's place is moved aside just the same.
        if (QFile::rename(fPath, keep)) {
            MakePrivate(keep); // the kept bytes are as private as the file they came from should be
            fKeptAs = keep;
            fState = fsMovedAside;
        } else {
            fState = fsStuck;
        }
    }
    return fState == fsMovedAside;
}

QString UnreadableFileKeepPath(const QString &Path)
{
    const QString base =
        Path + QStringLiteral(".unreadable-") + ToQDateTime(Now()).toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}
