#include "UOpenUrl.h"

#include <utility>

namespace {

TOpenUrlFunction &Opener()
{
    static TOpenUrlFunction opener;
    return opener;
}

} // namespace

void SetOpenUrlFunction(TOpenUrlFunction function)
{
    Opener() = std::move(function);
}

void OpenUrl(const QString &url)
{
    const TOpenUrlFunction &opener = Opener();
    if (!opener)
        return;
    try {
        opener(url);
    } catch (...) {
        // The browser is not ours to care about; the caller carries on either way.
    }
}
