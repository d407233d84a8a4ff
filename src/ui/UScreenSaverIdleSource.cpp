/*
 * Reads the idle time from the desktop's screen saver service. Open marks the source open and
 * starts the base class's reading, and each ReadIdle sends one asynchronous GetSessionIdleTime
 * call whose answer goes to IdleRead. Close clears fOpen before it stops reading, so an answer
 * still on its way is dropped.
 */
#include "UScreenSaverIdleSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

TScreenSaverIdleSource::TScreenSaverIdleSource(const QDBusConnection &Bus, const TIdleTimes &Times,
                                               QObject *parent)
    : TIdleTimeSource(Times, parent), fBus(Bus)
{
}

bool TScreenSaverIdleSource::Open()
{
    if (!fBus.isConnected())
        return false;
    // fOpen must be set before StartReading, because the answers' handler checks it.
    fOpen = true;
    StartReading();
    return true;
}

void TScreenSaverIdleSource::Close()
{
    fOpen = false;
    StopReading();
}

void TScreenSaverIdleSource::ReadIdle()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
    // The watcher is a child of this source and is freed by deleteLater once it has answered.
    auto *watcher = new QDBusPendingCallWatcher(fBus.asyncCall(call, DeadlineMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        // An error is passed on as -1; the milliseconds of a good answer are widened to qint64.
        const QDBusPendingReply<uint> reply = *watcher;
        // No such service, or no answer in time: nothing told, asked again at the next read.
        if (fOpen)
            IdleRead(reply.isError() ? -1 : qint64(reply.value()));
    });
}
