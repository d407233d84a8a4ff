#pragma once
// The screen lock as logind tells it: the LockedHint of this program's session on the system bus, which the
// desktop's locker sets. Found by an asynchronous call with a deadline and then followed by signal
// (PropertiesChanged), so nothing waits on the bus and nothing polls. The moment the screen locks is the
// moment the user left.

#include "UAwayTracking.h"

#include <QDBusConnection>
#include <QString>

class TScreenLockSource : public TAwaySource {
    Q_OBJECT
public:
    // How long logind has to answer each call.
    static constexpr int DeadlineMs = 1500;

    // Bus: the system bus in the program; a bus of their own in tests.
    explicit TScreenLockSource(const QDBusConnection &Bus = QDBusConnection::systemBus(),
                               QObject *parent = nullptr);

    bool Open() override;
    void Close() override;

private slots:
    void SessionPropertiesChanged(const QString &Interface, const QVariantMap &Changed,
                                  const QStringList &Invalidated);

private:
    void Follow(const QString &SessionPath);
    void ApplyLocked(bool Locked);

    QDBusConnection fBus;
    QString fSessionPath; // empty until logind named it
    bool fOpen = false;
    bool fLocked = false;
};
