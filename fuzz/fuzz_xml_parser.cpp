// The record XML reader: any bytes must give records or a parse error, never a crash or a hang, and every
// record must carry the whole field list.
#include "UXMLParser.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TXMLParser parser;
    size_t fields = 0;
    parser.SetHandlers(
        [&fields](const QString &, uint8_t &action) {
            ++fields;
            action = 1;
            return uint8_t(3);
        },
        [&parser](const TXMLRecord &record) {
            if (&record != &parser.Record())
                __builtin_trap();
            for (const TXMLField &field : record)
                if (field.FieldType != 3 || field.FieldAction != 1)
                    __builtin_trap();
        });
    QBuffer source;
    source.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    source.open(QIODevice::ReadOnly);
    try {
        parser.ParseStream(source);
    } catch (const EXMLParseError &) {
        return 0;
    }
    if (parser.Record().size() > fields)
        __builtin_trap();
    return 0;
}
