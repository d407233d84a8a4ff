#pragma once
// A test's private bus with the connection its fake service answers on, and connections to it as other
// programs would have them.

#include "HelperProcess.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

// Each call a new connection of its own, so that what one source did on its connection never shows on the
// next one's.
inline QDBusConnection NewBusClient(const QString &address)
{
    static int clients = 0;
    return QDBusConnection::connectToBus(address, QStringLiteral("client-%1").arg(++clients));
}

// A test's private bus with the connection its fake service answers on, for the test's whole run. Gone with
// the object: the service's connection first, then the bus.
class TServiceBus {
public:
    explicit TServiceBus(const QString &serviceName) : fName(serviceName) {}
    ~TServiceBus()
    {
        fService.reset();
        QDBusConnection::disconnectFromBus(fName);
    }
    TServiceBus(const TServiceBus &) = delete;
    TServiceBus &operator=(const TServiceBus &) = delete;

    // Starts the bus and connects the service to it; why no bus could be started, or empty.
    QString Start()
    {
        fBus = std::make_unique<TPrivateSessionBus>();
        if (fBus->Address().isEmpty())
            return "no D-Bus daemon can be started here: " + fBus->Errors();
        fService = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(fBus->Address(), fName));
        return QString();
    }
    QString Address() const { return fBus->Address(); }
    // The fake service's connection.
    QDBusConnection &Service() { return *fService; }
    // A connection of another program (see NewBusClient).
    QDBusConnection NewClient() const { return NewBusClient(fBus->Address()); }

private:
    QString fName;
    std::unique_ptr<TPrivateSessionBus> fBus;
    std::unique_ptr<QDBusConnection> fService;
};
