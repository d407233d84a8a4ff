#include "UDesktopNotices.h"

#include "UTrace.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QVariantMap>

#include <utility>

// Outside any namespace, as Qt asks: the pictures are in a static library.
static void InitShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString ProgramName = QStringLiteral("Zentrio Notifier");
// The program's icon as the icon theme knows it (installed with the package).
const QString IconName = QStringLiteral("zentrio-notifier");
// The desktop entry installed with the package, without its ".desktop".
const QString DesktopEntry = QStringLiteral("example.zentrio.Notifier");
const QString DefaultAction = QStringLiteral("default");
constexpr int ServerDecidesExpiry = -1;

// The program's picture as the image-data hint, (iiibiiay): width, height, row stride, alpha, bits per
// sample, channels, RGBA bytes. It shows the program's picture where its icon name is not installed.
QVariant ProgramImage()
{
    InitShellResources();
    const QImage image =
        QImage(QStringLiteral(":/tray/default-48.png")).convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    argument.endStructure();
    return QVariant::fromValue(argument);
}

} // namespace

TDesktopNotices::TDesktopNotices(QObject *parent) : QObject(parent) {}

void TDesktopNotices::Show(const TNotice &Notice, std::function<void()> FallBack)
{
    qCInfo(lcTrace).noquote() << "notice:" << Notice.Title << "|" << Notice.Text;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        FallBack();
        return;
    }
    ListenOnce();

    QStringList actions;
    if (Notice.Clickable)
        actions << DefaultAction << tr("Open");
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(Notice.Urgency))},
                            {QStringLiteral("desktop-entry"), DesktopEntry},
                            {QStringLiteral("image-data"), ProgramImage()}};
    QDBusMessage notify = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    notify << ProgramName << fLastId << IconName << Notice.Title << Notice.Text << actions << hints
           << ServerDecidesExpiry;

    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify, DeadlineMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, FallBack = std::move(FallBack)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    qCInfo(lcTrace).noquote() << "notice shown as a balloon:" << reply.error().message();
                    FallBack();
                    return;
                }
                fLastId = reply.value();
                fOpen.insert(fLastId);
            });
}

void TDesktopNotices::ListenOnce()
{
    if (fListening)
        return;
    fListening = true;
    // From any sender: naming the service would make Qt look up its owner with a call that waits. Only the
    // ids this object was given count.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString(), Path, Service, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    bus.connect(QString(), Path, Service, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
}

void TDesktopNotices::ActionInvoked(uint Id, const QString &Action)
{
    if (Action == DefaultAction && fOpen.contains(Id))
        emit Invoked();
}

void TDesktopNotices::NotificationClosed(uint Id, uint)
{
    fOpen.remove(Id);
    if (Id == fLastId)
        fLastId = 0;
}
