#pragma once
// The idle time as GNOME's compositor tells it on the session bus (the idle monitor): a watch that fires once
// the user has been idle for a minute, and then one that fires at the next input. Both are signals, so
// nothing polls; every call is asynchronous with a deadline.

#include "UAwayTracking.h"

#include <QDBusConnection>

class TGnomeIdleSource : public TAwaySource {
    Q_OBJECT
public:
    static constexpr int DeadlineMs = 1500;
    static constexpr int AwayAfterMs = 60 * 1000; // no input for this long is away

    // Bus: the session bus in the program; a bus of their own in tests.
    explicit TGnomeIdleSource(const QDBusConnection &Bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    bool Open() override;
    void Close() override;

private slots:
    void WatchFired(uint Id);

private:
    // Adds a watch (Method with Arguments); its id goes to Id once the monitor answers.
    void AddWatch(const QString &Method, const QVariantList &Arguments, uint *Id);

    QDBusConnection fBus;
    bool fOpen = false;
    bool fAway = false;
    uint fIdleWatch = 0;   // 0: none (yet)
    uint fActiveWatch = 0; // while away
};
