// Scans arbitrary bytes as an upgrade archive and unpacks it into a fresh folder. Every file written must
// stay inside that folder, and the temporary folders must be gone afterwards.

#include "Bz2Kta.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every file and folder below dir.
QStringList EntriesBelow(const QString &dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir sandbox;
    const QString archive = sandbox.filePath("in.ktf");
    const QString target = sandbox.filePath("target");
    const QString tmp = sandbox.filePath("tmp");
    static const bool tmpSet = QDir().mkpath(tmp) && qputenv("TMPDIR", tmp.toLocal8Bit());
    if (!tmpSet)
        std::abort();
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QDir(target).removeRecursively();
    QDir().mkpath(target);

    TBz2Kta kta;
    QStringList list;
    kta.GetFileList(archive, list);
    QString appid, version;
    kta.GetVersion(archive, appid, version);
    kta.Decompress(archive, target, true);
    if (!list.isEmpty())
        kta.Decompress(archive, list.first(), target, false);

    // Nothing may appear beside the archive, the target folder and the (empty) temporary folder.
    for (const QString &entry : EntriesBelow(sandbox.path())) {
        if (entry != archive && entry != target && entry != tmp && !entry.startsWith(target + '/'))
            std::abort();
    }
    return 0;
}
