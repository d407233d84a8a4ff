#include "UDesktopProxy.h"

#include "UDesktopProxyModule.h"
#include "UModule.h"

#include <QUrl>

namespace {

// "host:port", "http://host:port/" or "http://user:password@host": the host and the port it names.
std::optional<TDesktopProxy> ProxyFromVariable(const char *name)
{
    QString value = qEnvironmentVariable(name).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (!value.contains(QStringLiteral("://")))
        value.prepend(QStringLiteral("http://"));
    const QUrl url(value);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    TDesktopProxy proxy{url.host(), std::nullopt};
    if (url.port() > 0)
        proxy.Port = url.port();
    return proxy;
}

std::optional<TDesktopProxy> ProxyFromModule(const QUrl &Url)
{
    using TLookup = decltype(&zn_desktop_http_proxy);
    static const auto lookup = reinterpret_cast<TLookup>(
        LoadModuleEntryPoint({ZN_PROXY_MODULE_FILE, kDesktopProxyEntryPoint, "proxy module",
                              "desktop proxy: from the environment only"}));
    std::optional<TDesktopProxy> found;
    if (!lookup)
        return found;
    const auto take = [](void *context, const char *host, int port) {
        TDesktopProxy proxy{QString::fromUtf8(host), std::nullopt};
        if (port > 0)
            proxy.Port = port;
        *static_cast<std::optional<TDesktopProxy> *>(context) = proxy;
    };
    lookup(Url.toString(QUrl::FullyEncoded).toUtf8().constData(), take, &found);
    return found;
}

} // namespace

std::optional<TDesktopProxy> DesktopProxy(const QUrl &Url)
{
    if (auto proxy = ProxyFromModule(Url))
        return proxy;
    const char *const variables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    const bool secure = Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    for (const char *name : variables) {
        if (!secure && QByteArray(name).compare("http_proxy", Qt::CaseInsensitive) != 0)
            continue;
        if (auto proxy = ProxyFromVariable(name))
            return proxy;
    }
    return std::nullopt;
}
