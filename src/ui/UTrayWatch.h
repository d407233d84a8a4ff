#pragma once
// Whether the desktop has a notification area, and the moment one appears. Started with the session, the
// program often runs before the panel does. Qt chooses once per process between the desktop's tray service
// on the session bus (a StatusNotifierWatcher with a host) and the X11 tray (the owner of the selection
// _NET_SYSTEM_TRAY_S<screen>), at the first tray icon it makes: made too early, the icon never docks. So
// where a tray can still come (X11, Wayland) the tray icon is made only once this watch sees one.

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class QDBusServiceWatcher;
class QTimer;

class TTrayWatch : public QObject {
    Q_OBJECT
public:
    // The program's one watch (the tray icon's): it looks for a tray at once and, where none is there but
    // one may come, watches until it comes.
    explicit TTrayWatch(QObject *parent = nullptr);
    ~TTrayWatch() override;

    // Every tray icon of the program is made through this, since the first one made fixes Qt's choice:
    // Make runs now when the tray is there, cannot come later or no watch exists, otherwise when the tray
    // comes (in the order asked, and only while Context lives).
    static void WhenTrayReady(QObject *Context, std::function<void()> Make);
    // Whether tray icons may be made now.
    static bool TrayReady();

    // A window system on which a panel may start after the program: X11 and Wayland. Elsewhere (the
    // offscreen platform of the tests) Qt's own answer stands from the start.
    static bool TrayMayComeLater();

    // Asks now: a StatusNotifierWatcher with a registered host on the session bus, or an X11 tray. Waits
    // for the bus at most a second.
    static bool TrayPresent();

    // Watches until a tray is there, then emits TrayAppeared once and stops.
    void Start();
    bool Watching() const { return fWatching; }

signals:
    // After the icons waiting for the tray were made.
    void TrayAppeared();

private:
    void Check();
    void Appeared();

    bool fReady = false;
    QList<QPair<QPointer<QObject>, std::function<void()>>> fWaiting;
    bool fWatching = false;
    QTimer *fPoll;
    QDBusServiceWatcher *fBusWatch = nullptr;
};
