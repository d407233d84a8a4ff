// Helper of bench/run-unpack-bench.
//   unpack_bench make <dir> <megabytes>  writes <dir>/src (half text, half random, ten files of each kind),
//                                        packs it into <dir>/archive.ktf and copies every packed entry's
//                                        bzip2 data to <dir>/bz2/<name>.bz2 for the comparison with bzip2 -d
//   unpack_bench unpack <archive> <dir>  unpacks the archive into dir and prints the seconds it took

#include "Bz2Kta.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Make splits the requested size evenly over 2 * kFilesPerKind files.
constexpr int kFilesPerKind = 10;

// Lines of a number below 100000 and eight of the sixteen words, repeated until size is reached,
// then cut to exactly size bytes.
QByteArray TextBlock(QRandomGenerator &random, qint64 size)
{
    static const char *const words[] = {"task",  "project",  "deadline",  "user",   "alert", "status",
                                        "log",   "event",    "shared",    "notes",  "done",  "working",
                                        "pause", "planning", "interrupt", "upgrade"};
    QByteArray text;
    text.reserve(size + 64);
    while (text.size() < size) {
        text += QByteArray::number(random.bounded(100000)) + ' ';
        for (int i = 0; i < 8; ++i)
            text += QByteArray(words[random.bounded(16)]) + ' ';
        text += '\n';
    }
    text.truncate(size);
    return text;
}

// Fills size / 4 32-bit words; when size is not a multiple of 4, the last one to three bytes stay
// zero.
QByteArray RandomBlock(QRandomGenerator &random, qint64 size)
{
    QByteArray bytes(size, '\0');
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

int Make(const QString &dir, qint64 megabytes)
{
    const QString src = dir + "/src";
    QDir().mkpath(src + "/text");
    QDir().mkpath(src + "/random");
    QDir().mkpath(dir + "/bz2");
    // A fixed seed makes the same megabytes argument produce the same source files on each run.
    QRandomGenerator random(2026);
    // For 20 megabytes: 20,000,000 / 20 = 1,000,000 bytes per file; integer division drops any
    // remainder.
    const qint64 fileSize = megabytes * 1000 * 1000 / (2 * kFilesPerKind);
    QStringList files;
    for (int i = 0; i < kFilesPerKind; ++i) {
        const QString text = QString("%1/text/t%2.txt").arg(src).arg(i);
        const QString binary = QString("%1/random/r%2.bin").arg(src).arg(i);
        // Written in 1 MB pieces so that the generator itself stays small.
        QFile textFile(text), binaryFile(binary);
        if (!textFile.open(QIODevice::WriteOnly) || !binaryFile.open(QIODevice::WriteOnly))
            return 1;
        // Pieces of 1,000,000 bytes with a shorter last one: 2,500,000 bytes are written as
        // 1,000,000, 1,000,000 and 500,000.
        for (qint64 done = 0; done < fileSize; done += 1000000) {
            textFile.write(TextBlock(random, std::min<qint64>(1000000, fileSize - done)));
            binaryFile.write(RandomBlock(random, std::min<qint64>(1000000, fileSize - done)));
        }
        files << text << binary;
    }
    TBz2Kta kta;
    if (!kta.Compress("ZN", "bench", dir + "/archive.ktf", src, files))
        return 1;
    TKorvinTar tar;
    if (!tar.OpenTarFile(dir + "/archive.ktf"))
        return 1;
    // Only entries whose name starts with '_' are copied out, named without that character and
    // with backslashes turned into '_'; a nonzero result from GetFileAt ends Make with 1.
    for (int i = 0; i < int(tar.TarMap.size()); ++i) {
        const QString name = tar.TarMap[size_t(i)].Name;
        if (name.startsWith('_') && tar.GetFileAt(i, dir + "/bz2/" + name.mid(1).replace('\\', '_')) != 0)
            return 1;
    }
    tar.CloseTarFile();
    std::printf("archive %lld bytes\n", qint64(QFile(dir + "/archive.ktf").size()));
    return 0;
}

// The timer covers only Decompress; the time is printed even on failure, followed by FAILED and
// exit code 1.
int Unpack(const QString &archive, const QString &dir)
{
    QDir().mkpath(dir);
    QElapsedTimer timer;
    timer.start();
    TBz2Kta kta;
    const bool ok = kta.Decompress(archive, dir, true);
    std::printf("unpack %.3f s %s\n", double(timer.nsecsElapsed()) / 1e9, ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // toLongLong gives 0 for text that is not a number.
    if (args.size() == 4 && args[1] == "make")
        return Make(args[2], args[3].toLongLong());
    if (args.size() == 4 && args[1] == "unpack")
        return Unpack(args[2], args[3]);
    std::fprintf(stderr, "usage: unpack_bench make <dir> <megabytes> | unpack <archive> <dir>\n");
    return 2;
}
