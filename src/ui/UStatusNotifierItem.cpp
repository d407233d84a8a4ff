/*
 * Puts a tray item on the session bus. An adaptor object exports the item's properties, slots and
 * change signals at ItemPath, reading the state the item's setters keep in its private fields.
 * Custom marshalling lets the pictures and the tooltip travel as (iiay) and (sa(iiay)ss). The
 * first SetVisible(true) starts a chain: RequestName asks the bus for a numbered name, and only
 * once that name is granted does Register announce it to the watcher. Register runs again whenever
 * a new watcher appears on the bus.
 */
#include "UStatusNotifierItem.h"

#include "UDBusMenu.h"
#include "UTrace.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QtEndian>

// One picture, (iiay): width, height and ARGB32 pixels in network byte order.
struct TSniPicture {
    int Width = 0;
    int Height = 0;
    // Width × Height × 4 bytes: one big-endian 32-bit ARGB value per pixel.
    QByteArray Pixels;
};
using TSniPictures = QList<TSniPicture>;
// The tooltip, (sa(iiay)ss): icon name, pictures, title, text.
struct TSniToolTip {
    QString IconName;
    TSniPictures Pictures;
    QString Title;
    QString Text;
};
// Lets QVariant and the bus type system carry these structs; the matching qDBusRegisterMetaType
// calls are in the constructor.
Q_DECLARE_METATYPE(TSniPicture)
Q_DECLARE_METATYPE(TSniToolTip)

static QDBusArgument &operator<<(QDBusArgument &argument, const TSniPicture &picture)
{
    // The begin/end pair makes the struct one D-Bus structure, so the field order must match the
    // (iiay) signature.
    argument.beginStructure();
    argument << picture.Width << picture.Height << picture.Pixels;
    argument.endStructure();
    return argument;
}

static const QDBusArgument &operator>>(const QDBusArgument &argument, TSniPicture &picture)
{
    argument.beginStructure();
    argument >> picture.Width >> picture.Height >> picture.Pixels;
    argument.endStructure();
    return argument;
}

static QDBusArgument &operator<<(QDBusArgument &argument, const TSniToolTip &tip)
{
    argument.beginStructure();
    // Pictures goes out as a nested array of (iiay), which is why TSniPictures is registered as
    // well.
    argument << tip.IconName << tip.Pictures << tip.Title << tip.Text;
    argument.endStructure();
    return argument;
}

static const QDBusArgument &operator>>(const QDBusArgument &argument, TSniToolTip &tip)
{
    argument.beginStructure();
    argument >> tip.IconName >> tip.Pictures >> tip.Title >> tip.Text;
    argument.endStructure();
    return argument;
}

namespace {

const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Renders the icon at each size in PictureSizes at device pixel ratio 1 and skips sizes that yield
// no pixmap; an icon with no pixmaps gives an empty list.
TSniPictures Pictures(const QIcon &icon)
{
    TSniPictures pictures;
    for (const int size : TStatusNotifierItem::PictureSizes) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        if (pixmap.isNull())
            continue;
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QByteArray pixels(image.width() * image.height() * 4, Qt::Uninitialized);
        auto *out = reinterpret_cast<uchar *>(pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, out += 4)
                qToBigEndian(line[x], out);
        }
        pictures.append({image.width(), image.height(), pixels});
    }
    return pictures;
}

// Numbers the items of the process for their bus names.
int gItemNumber = 0;

} // namespace

// What the panel sees of the item: the interface's properties, methods and signals, nothing else.
class TStatusNotifierItemAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ NoName)
    Q_PROPERTY(TSniPictures IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ NoName)
    Q_PROPERTY(TSniPictures OverlayIconPixmap READ NoPictures)
    Q_PROPERTY(QString AttentionIconName READ NoName)
    Q_PROPERTY(TSniPictures AttentionIconPixmap READ NoPictures)
    Q_PROPERTY(QString AttentionMovieName READ NoName)
    Q_PROPERTY(TSniToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
public:
    // The item is the QObject parent, so the adaptor is deleted with it and fItem stays valid for
    // the adaptor's whole life.
    explicit TStatusNotifierItemAdaptor(TStatusNotifierItem *item) : QObject(item), fItem(item) {}

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return fItem->fId; }
    QString Title() const { return fItem->fTitle; }
    QString Status() const { return fItem->fVisible ? QStringLiteral("Active") : QStringLiteral("Passive"); }
    int WindowId() const { return 0; }
    QString NoName() const { return {}; }
    TSniPictures IconPixmap() const { return Pictures(fItem->fIcon); }
    TSniPictures NoPictures() const { return {}; }
    // Only the tooltip's title is filled; its icon name, pictures and text stay empty.
    TSniToolTip ToolTip() const { return {{}, {}, fItem->fToolTip, {}}; }
    bool ItemIsMenu() const { return fItem->fItemIsMenu; }
    QDBusObjectPath Menu() const { return QDBusObjectPath(TStatusNotifierItem::MenuPath); }

public slots:
    void Activate(int X, int Y) { emit fItem->Activated(QPoint(X, Y)); }
    void ContextMenu(int X, int Y) { emit fItem->ContextMenuRequested(QPoint(X, Y)); }
    // A middle click and the wheel mean nothing to the program.
    void SecondaryActivate(int, int) {}
    void Scroll(int, const QString &) {}

signals:
    // These are exported as the protocol's change signals. The item emits them from its setters,
    // and the panel then reads the property again.
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString &Status);

private:
    TStatusNotifierItem *fItem;
};

const QString TStatusNotifierItem::WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString TStatusNotifierItem::ItemPath = QStringLiteral("/StatusNotifierItem");
const QString TStatusNotifierItem::MenuPath = QStringLiteral("/MenuBar");
const QList<int> TStatusNotifierItem::PictureSizes = {16, 22, 24, 32, 48};

TStatusNotifierItem::TStatusNotifierItem(QDBusConnection Bus, const QString &Id, const QString &Title,
                                         QMenu *Menu, QObject *parent)
    : QObject(parent), fBus(std::move(Bus)), fConnectionName(fBus.name()),
      fAdaptor(new TStatusNotifierItemAdaptor(this)), fMenu(new TDBusMenu(Menu, fBus, MenuPath, this)),
      fWatcherWatch(
          new QDBusServiceWatcher(WatcherService, fBus, QDBusServiceWatcher::WatchForRegistration, this)),
      fId(Id), fTitle(Title)
{
    // These types must be registered with the bus before properties of these types can be read
    // through the adaptor.
    qDBusRegisterMetaType<TSniPicture>();
    qDBusRegisterMetaType<TSniPictures>();
    qDBusRegisterMetaType<TSniToolTip>();
    fBus.registerObject(ItemPath, fAdaptor,
                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                            QDBusConnection::ExportAllProperties);
    // A panel that starts again brings a new watcher, which knows no items.
    connect(fWatcherWatch, &QDBusServiceWatcher::serviceRegistered, this, &TStatusNotifierItem::Register);
}

TStatusNotifierItem::~TStatusNotifierItem()
{
    // The watcher drops the item when its connection goes.
    delete fMenu;
    // The connection is closed by the name saved at construction.
    fBus.unregisterObject(ItemPath);
    QDBusConnection::disconnectFromBus(fConnectionName);
}

void TStatusNotifierItem::SetIcon(const QIcon &Icon)
{
    fIcon = Icon;
    emit fAdaptor->NewIcon();
}

void TStatusNotifierItem::SetToolTip(const QString &ToolTip)
{
    if (ToolTip == fToolTip)
        return;
    fToolTip = ToolTip;
    emit fAdaptor->NewToolTip();
}

void TStatusNotifierItem::SetVisible(bool Visible)
{
    if (Visible != fVisible) {
        fVisible = Visible;
        emit fAdaptor->NewStatus(fAdaptor->Status());
    }
    // This runs even when visibility did not change. fNameAsked stops any later call from asking
    // for another name, including after a request that failed.
    if (fVisible && !fNameAsked)
        RequestName();
}

void TStatusNotifierItem::SetItemIsMenu(bool ItemIsMenu)
{
    if (ItemIsMenu == fItemIsMenu)
        return;
    fItemIsMenu = ItemIsMenu;
    NotifyProperty(QStringLiteral("ItemIsMenu"));
}

// The protocol has no signal of its own for this property: the standard one says it changed.
void TStatusNotifierItem::NotifyProperty(const QString &Property)
{
    // Sends PropertiesChanged with the interface name, a map of the one property to its current
    // value read through the adaptor's Q_PROPERTY, and an empty list of invalidated properties.
    QDBusMessage changed = QDBusMessage::createSignal(
        ItemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed.setArguments(
        {ItemInterface, QVariantMap{{Property, fAdaptor->property(Property.toLatin1())}}, QStringList()});
    fBus.send(changed);
}

void TStatusNotifierItem::RequestName()
{
    fNameAsked = true;
    // The name combines the process id and a per-process counter; the first item of process 1234
    // asks for org.kde.StatusNotifierItem-1234-1.
    const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++gItemNumber);
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // With DoNotQueue, a name that is already taken makes the request answer Exists instead of
    // waiting in the owner queue.
    constexpr uint DoNotQueue = 4;
    request.setArguments({name, DoNotQueue});
    // The watcher is parented to the item, so it is freed with the item if no answer comes before
    // the item goes.
    auto *pending = new QDBusPendingCallWatcher(fBus.asyncCall(request, DeadlineMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, name] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
        constexpr uint PrimaryOwner = 1;
        constexpr uint Exists = 3;
        const uint answer = reply.arguments().value(0).toUInt();
        // On Exists the name is owned elsewhere, so the request is retried with the next counter
        // value: if -1 is taken, the next request asks for -2.
        if (reply.type() == QDBusMessage::ReplyMessage && answer == Exists) {
            RequestName(); // another item of the process has it: the next number
            return;
        }
        // An error reply, a timeout, or any other answer leaves the item nameless and
        // unregistered. Nothing asks again later, because fNameAsked stays set and Register
        // returns while there is no name.
        if (reply.type() != QDBusMessage::ReplyMessage || answer != PrimaryOwner) {
            qCWarning(lcTrace).noquote() << "tray item: no bus name" << name << reply.errorMessage();
            return;
        }
        fServiceName = name;
        Register();
    });
}

void TStatusNotifierItem::Register()
{
    // The watcher signal can call this before the name is granted; in that case it returns here,
    // and RequestName's reply calls it later.
    if (fServiceName.isEmpty())
        return; // registers once it has its name
    QDBusMessage registration = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                               QStringLiteral("RegisterStatusNotifierItem"));
    registration.setArguments({fServiceName});
    auto *pending = new QDBusPendingCallWatcher(fBus.asyncCall(registration, DeadlineMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        // A failure is only logged; the item stays unregistered until a watcher registers on the
        // bus again.
        if (pending->isError()) {
            // No watcher now; a new one is seen coming (the constructor's watch).
            qCInfo(lcTrace).noquote() << "tray item not registered:" << pending->error().message();
            return;
        }
        qCInfo(lcTrace).noquote() << "tray item registered:" << fServiceName;
    });
}

#include "UStatusNotifierItem.moc"
