#pragma once
// The desktop's tray service as an item sees it (org.kde.StatusNotifierWatcher on a test's own bus): whether
// a host (a panel that shows the items) is there is up to the test; items register and are kept in Items
// (as registered: a bus name, or an object path of the sender) with their Senders. Beside it, readers of an
// item's properties as a panel reads them.

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVariant>

class QDBusArgument;

class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    static const QString Service;
    static const QString Path;

    bool IsStatusNotifierHostRegistered() const { return Host; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return Items; }

    // Offers the watcher on bus under its name; false when the bus refused.
    bool Start(QDBusConnection &bus);
    void Stop(QDBusConnection &bus);

    bool Host = true;
    QStringList Items;
    QStringList Senders;

public slots:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();
};

// A property of an object of the program, as the bus hands it over; invalid when it did not answer.
QVariant BusProperty(QDBusConnection &bus, const QString &service, const QString &path,
                     const QString &interface, const QString &name);
// One picture of an icon property: its size and its ARGB32 pixels in network byte order.
struct TItemPicture {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};
// The pictures of an icon property, a(iiay).
QList<TItemPicture> Pictures(const QDBusArgument &argument);
// The sizes of those whose pixels fill them.
QList<QSize> PictureSizes(const QDBusArgument &argument);
// The title of a tooltip property, (sa(iiay)ss): icon name, pictures, title, text.
QString ToolTipTitle(const QVariant &value);
