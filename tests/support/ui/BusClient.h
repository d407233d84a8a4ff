#pragma once
// A connection to a test's private bus as another program would have it: each call a new connection of its own,
// so that what one source did on its connection never shows on the next one's.

#include <QDBusConnection>
#include <QString>

inline QDBusConnection NewBusClient(const QString &address)
{
    static int clients = 0;
    return QDBusConnection::connectToBus(address, QStringLiteral("client-%1").arg(++clients));
}
