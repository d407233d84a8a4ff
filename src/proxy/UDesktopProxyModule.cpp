#include "UDesktopProxyModule.h"

#include <QNetworkProxyFactory>
#include <QUrl>

void zn_desktop_http_proxy(const char *Utf8Url, TFoundDesktopProxy Found, void *Context)
{
    const QUrl url(QString::fromUtf8(Utf8Url));
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        // The program's connections take an HTTP proxy as "host:port"; other kinds cannot be handed on.
        if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
            Found(Context, proxy.hostName().toUtf8().constData(), proxy.port());
            return;
        }
    }
}
