/*
 * Follows the screen lock through logind. Open asks which session holds this process, Follow
 * subscribes to that session's PropertiesChanged and reads its current LockedHint, and ApplyLocked
 * turns each change of the hint into one Away or one Back signal. The asynchronous answers check
 * fOpen, so any that arrive after Close are dropped. Close undoes the subscription and forgets the
 * lock state.
 */
#include "UScreenLockSource.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString Login = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString Session = QStringLiteral("org.freedesktop.login1.Session");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString LockedHint = QStringLiteral("LockedHint");

} // namespace

TScreenLockSource::TScreenLockSource(const QDBusConnection &Bus, QObject *parent)
    : TAwaySource(parent), fBus(Bus)
{
}

bool TScreenLockSource::Open()
{
    // Without a bus connection Open fails and nothing is asked.
    if (!fBus.isConnected())
        return false;
    // This is set before the call is sent, because the answer's handler checks it.
    fOpen = true;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Login, ManagerPath, Manager, QStringLiteral("GetSessionByPID"));
    call << uint(QCoreApplication::applicationPid());
    // The watcher is a child of this source, so it goes with the source even if no answer ever
    // comes; deleteLater in the handler frees it once it has answered.
    auto *watcher = new QDBusPendingCallWatcher(fBus.asyncCall(call, DeadlineMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // No logind, or this program is in no session of it: the lock cannot be told, and this stays quiet.
        if (fOpen && !reply.isError())
            Follow(reply.value().path());
    });
    return true;
}

void TScreenLockSource::Follow(const QString &SessionPath)
{
    fSessionPath = SessionPath;
    fBus.connect(Login, fSessionPath, Properties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // Already locked when this starts: away from now, as nothing tells since when.
    QDBusMessage get = QDBusMessage::createMethodCall(Login, fSessionPath, Properties, QStringLiteral("Get"));
    // Properties.Get takes the interface and the property name, in that order.
    get << Session << LockedHint;
    auto *watcher = new QDBusPendingCallWatcher(fBus.asyncCall(get, DeadlineMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (fOpen && !reply.isError())
            ApplyLocked(reply.value().variant().toBool());
    });
}

void TScreenLockSource::Close()
{
    // Only a session that has been followed has a subscription to undo.
    if (!fSessionPath.isEmpty())
        fBus.disconnect(Login, fSessionPath, Properties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
    fSessionPath.clear();
    fOpen = false;
    // Resetting fLocked means that a later Open which finds the screen locked emits Away again.
    fLocked = false;
}

void TScreenLockSource::SessionPropertiesChanged(const QString &Interface, const QVariantMap &Changed,
                                                 const QStringList &)
{
    // Only the Session interface's LockedHint counts; changes of other properties, and invalidated
    // ones, pass without effect.
    if (Interface == Session && Changed.contains(LockedHint))
        ApplyLocked(Changed.value(LockedHint).toBool());
}

void TScreenLockSource::ApplyLocked(bool Locked)
{
    // Repeats are dropped: two changes to true emit Away once, and a first false after Open emits
    // nothing, because fLocked starts false.
    if (Locked == fLocked)
        return;
    fLocked = Locked;
    if (Locked)
        emit Away(Now());
    else
        emit Back(Now());
}
