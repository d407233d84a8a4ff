// Loads arbitrary bytes as a packed-file container and extracts every entry, decompressing the flagged ones.

#include "KTPFile.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TKTPFile container(stream);
    if (!container.Load())
        return 0;
    for (int i = 0; i < container.Count(); ++i) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        container.SaveStream(i, out);
        container.FileIsSpecial(i);
    }
    for (int i = 0; i < container.SpecialFileCount(); ++i)
        container.SpecialFileNames(i);
    return 0;
}
