#include "UTrayWatch.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <utility>

// After Qt's headers: Xlib's macros (None, Bool, Status ...) would clash with names in them.
#include <X11/Xlib.h>

namespace {

constexpr int PollMs = 2000;
constexpr int BusTimeoutMs = 1000;

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

bool IsPlatform(const char *name)
{
    return QGuiApplication::platformName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Qt docks on the bus only when the watcher says that a host (a panel that shows the items) is registered.
QDBusMessage HostQuery()
{
    QDBusMessage query = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
    query.setArguments({WatcherService, QStringLiteral("IsStatusNotifierHostRegistered")});
    return query;
}

bool HostRegistered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// The X11 tray is the owner of the selection _NET_SYSTEM_TRAY_S<screen>.
bool X11TrayPresent()
{
    if (!IsPlatform("xcb"))
        return false;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) != None;
}

} // namespace

// The program's watch, while it exists.
static TTrayWatch *gWatch = nullptr;

TTrayWatch::TTrayWatch(QObject *parent) : QObject(parent), fPoll(new QTimer(this))
{
    fPoll->setInterval(PollMs);
    connect(fPoll, &QTimer::timeout, this, &TTrayWatch::Check);
    gWatch = this;
    fReady = !TrayMayComeLater() || TrayPresent();
    if (!fReady)
        Start();
}

TTrayWatch::~TTrayWatch()
{
    if (gWatch == this)
        gWatch = nullptr;
}

void TTrayWatch::WhenTrayReady(QObject *Context, std::function<void()> Make)
{
    if (TrayReady())
        Make();
    else
        gWatch->fWaiting.append({Context, std::move(Make)});
}

bool TTrayWatch::TrayReady()
{
    return !gWatch || gWatch->fReady;
}

bool TTrayWatch::TrayMayComeLater()
{
    return IsPlatform("xcb") || IsPlatform("wayland");
}

bool TTrayWatch::TrayPresent()
{
    if (X11TrayPresent())
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && HostRegistered(bus.call(HostQuery(), QDBus::Block, BusTimeoutMs));
}

void TTrayWatch::Start()
{
    if (fWatching)
        return;
    fWatching = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // The watcher's arrival is seen at once; its host, and the X11 tray, by the poll.
        fBusWatch =
            new QDBusServiceWatcher(WatcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(fBusWatch, &QDBusServiceWatcher::serviceRegistered, this, &TTrayWatch::Check);
    }
    fPoll->start();
}

void TTrayWatch::Check()
{
    if (!fWatching)
        return;
    if (X11TrayPresent()) {
        Appeared();
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Asked without waiting: a bus that does not answer never holds the window thread.
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(HostQuery(), BusTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        if (fWatching && HostRegistered(pending->reply()))
            Appeared();
    });
}

void TTrayWatch::Appeared()
{
    fWatching = false;
    fPoll->stop();
    delete fBusWatch;
    fBusWatch = nullptr;
    fReady = true;
    const auto waiting = std::exchange(fWaiting, {});
    for (const auto &[context, make] : waiting) {
        if (context)
            make();
    }
    emit TrayAppeared();
}
