#pragma once
// The idle time from the desktop's screen saver service on the session bus (org.freedesktop.ScreenSaver, as
// KDE offers it): GetSessionIdleTime, asked asynchronously with a deadline.

#include "UAwayTracking.h"

#include <QDBusConnection>

class TScreenSaverIdleSource : public TIdleTimeSource {
    Q_OBJECT
public:
    static constexpr int DeadlineMs = 1500;

    // Bus: the session bus in the program; a bus of their own in tests.
    explicit TScreenSaverIdleSource(const QDBusConnection &Bus = QDBusConnection::sessionBus(),
                                    const TIdleTimes &Times = {}, QObject *parent = nullptr);

    bool Open() override;
    void Close() override;

protected:
    void ReadIdle() override;

private:
    QDBusConnection fBus;
    bool fOpen = false;
};
