#pragma once
// A test's private bus with the connection its fake service answers on, and connections to it as other programs
// would have them.

#include "HelperProcess.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

// Each call a new connection of its own, so that what one source did on its connection never shows on the next
// one's.
inline QDBusConnection NewBusClient(const QString &address)
{
    static int clients = 0;
    return QDBusConnection::connectToBus(address, QStringLiteral("client-%1").arg(++clients));
}

// Starts bus and connects service to it under serviceName; why no bus could be started, or empty.
inline QString StartServiceBus(std::unique_ptr<TPrivateSessionBus> &bus, std::unique_ptr<QDBusConnection> &service,
                               const QString &serviceName)
{
    bus = std::make_unique<TPrivateSessionBus>();
    if (bus->Address().isEmpty())
        return "no D-Bus daemon can be started here: " + bus->Errors();
    service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->Address(), serviceName));
    return QString();
}
