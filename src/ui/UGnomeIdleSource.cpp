/*
 * Turns the GNOME idle monitor's watches into Away and Back signals. Open subscribes to WatchFired
 * and asks for an idle watch. When that watch fires, the source becomes away, emits Away dated
 * back by the idle threshold, and asks for a user-active watch; that watch firing emits Back.
 * Watch ids arrive asynchronously through AddWatch. Close unsubscribes, removes the known watches
 * and resets the state, so Open can start over.
 */
#include "UGnomeIdleSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString Service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString Path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString Interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
// One millisecond as a fraction of a day.
constexpr TDateTime kMillisecond = 1.0 / 86400000.0;

} // namespace

TGnomeIdleSource::TGnomeIdleSource(const QDBusConnection &Bus, QObject *parent)
    : TAwaySource(parent), fBus(Bus)
{
}

bool TGnomeIdleSource::Open()
{
    if (!fBus.isConnected())
        return false;
    // A second Open adds no second subscription or watch.
    if (fOpen)
        return true;
    fOpen = true;
    fBus.connect(Service, Path, Interface, QStringLiteral("WatchFired"), this, SLOT(WatchFired(uint)));
    AddWatch(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(qulonglong(AwayAfterMs))}, &fIdleWatch);
    return true;
}

void TGnomeIdleSource::AddWatch(const QString &Method, const QVariantList &Arguments, uint *Id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
    call.setArguments(Arguments);
    auto *watcher = new QDBusPendingCallWatcher(fBus.asyncCall(call, DeadlineMs), this);
    // The fOpen check keeps an answer that arrives after Close from restoring an id that Close
    // cleared.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, Id](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // No idle monitor on this desktop: this source stays quiet.
        if (fOpen && !reply.isError())
            *Id = reply.value();
    });
}

void TGnomeIdleSource::Close()
{
    if (!fOpen)
        return;
    fBus.disconnect(Service, Path, Interface, QStringLiteral("WatchFired"), this, SLOT(WatchFired(uint)));
    for (const uint id : {fIdleWatch, fActiveWatch})
        if (id)
            fBus.asyncCall(
                QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("RemoveWatch"))
                << id);
    fOpen = fAway = false;
    fIdleWatch = fActiveWatch = 0;
}

void TGnomeIdleSource::WatchFired(uint Id)
{
    // Unset watch fields hold 0, so a zero id could otherwise match a watch whose answer has not
    // come yet.
    if (Id == 0)
        return;
    // The fAway checks ignore a repeated idle firing while away, and an active firing while
    // present.
    if (Id == fIdleWatch && !fAway) {
        // The last input was a minute ago; the next one fires the watch added now (it fires once).
        fAway = true;
        // Dated to the last input. For example, a firing at 10:01:00 reports Away at 10:00:00.
        emit Away(Now() - AwayAfterMs * kMillisecond);
        AddWatch(QStringLiteral("AddUserActiveWatch"), {}, &fActiveWatch);
    } else if (Id == fActiveWatch && fAway) {
        fAway = false;
        // Only the active watch's id is cleared here; fIdleWatch is kept and matched again at its
        // next firing.
        fActiveWatch = 0;
        emit Back(Now());
    }
}
