// The reader of an answer "command.txt": any bytes must give fields and parameters or a conversion error,
// never a crash, and every parameter must come from one whole line with a key.
#include "commandpr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    TCommandResponse response;
    std::vector<TParam> params;
    try {
        ParseCommandHeader(text, response, params);
    } catch (const EConvertError &) {
        return 0;
    }
    for (const TParam &param : params) {
        if (param.Name.isEmpty() || param.Name.contains(' ') || param.Name.contains('\n') ||
            param.Value.contains('\n') || param.Name.contains('\r') || param.Value.contains('\r'))
            __builtin_trap();
    }
    if (response.ResponseDate < 0 || response.ResponseErrorDate < 0)
        __builtin_trap();
    return 0;
}
