/*
 * A fake tray watcher on a test bus: it publishes an object and claims the watcher's service name,
 * and it records each registered item together with the caller's unique bus name. Free helpers
 * read a D-Bus property and unpack the tray's picture and tool-tip structures.
 */
#include "FakeStatusNotifierWatcher.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

const QString FakeStatusNotifierWatcher::Service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString FakeStatusNotifierWatcher::Path = QStringLiteral("/StatusNotifierWatcher");

bool FakeStatusNotifierWatcher::Start(QDBusConnection &bus)
{
    // The && stops early, so the service name is claimed only after the object is exported.
    return bus.registerObject(Path, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties) &&
           bus.registerService(Service);
}

void FakeStatusNotifierWatcher::Stop(QDBusConnection &bus)
{
    bus.unregisterService(Service);
    bus.unregisterObject(Path);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString &service)
{
    Items.append(service);
    // message() is the incoming call, so its service is the unique bus name of whoever registered
    // the item.
    Senders.append(message().service());
    emit StatusNotifierItemRegistered(service);
}

QVariant BusProperty(QDBusConnection &bus, const QString &service, const QString &path,
                     const QString &interface, const QString &name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    get.setArguments({interface, name});
    // Answers of objects in the test's own process need its events to run.
    const QDBusMessage reply = bus.call(get, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get answers with a variant wrapped in a QDBusVariant; an error reply or an empty one gives
    // an invalid QVariant.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QList<TItemPicture> Pictures(const QDBusArgument &argument)
{
    QList<TItemPicture> pictures;
    argument.beginArray();
    while (!argument.atEnd()) {
        TItemPicture picture;
        argument.beginStructure();
        // Each picture is a structure of width, height and pixel bytes, read in that order.
        argument >> picture.Width >> picture.Height >> picture.Pixels;
        argument.endStructure();
        pictures.append(picture);
    }
    argument.endArray();
    return pictures;
}

QList<QSize> PictureSizes(const QDBusArgument &argument)
{
    QList<QSize> sizes;
    for (const TItemPicture &picture : Pictures(argument))
        if (picture.Pixels.size() == picture.Width * picture.Height * 4 && !picture.Pixels.isEmpty())
            sizes.append(QSize(picture.Width, picture.Height));
    return sizes;
}

QString ToolTipTitle(const QVariant &value)
{
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString icon;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> icon;
    // The result is unused: the call reads past the picture array so that the stream reaches the
    // title and text.
    PictureSizes(argument);
    argument >> title >> text;
    argument.endStructure();
    return title;
}
