#pragma once
// Notices through the desktop's notification service (org.freedesktop.Notifications on the session bus):
// in the desktop's history, read by its screen reader, with the program's name and icon. Every call is
// asynchronous with a deadline; where no service answers in time the notice is shown the old way, by the
// fall-back the caller hands over (a balloon).
//
// One object is one kind of notice: a notice replaces the one before it of the same object, as a balloon
// replaces the balloon before it, and the default action (a click on the notice) of any of its notices
// still open is reported by Invoked.

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

enum class TNoticeUrgency : uchar { Low = 0, Normal = 1, Critical = 2 };

struct TNotice {
    QString Title;
    QString Text;
    TNoticeUrgency Urgency = TNoticeUrgency::Normal;
    // A click on it does something (Invoked): it offers the default action.
    bool Clickable = false;
};

class TDesktopNotices : public QObject {
    Q_OBJECT
public:
    // How long the service has to answer before the notice falls back.
    static constexpr int DeadlineMs = 1500;

    explicit TDesktopNotices(QObject *parent = nullptr);

    // Sends the notice; FallBack runs instead when the session bus has no service that takes it in time.
    void Show(const TNotice &Notice, std::function<void()> FallBack);

signals:
    // The default action of one of this object's notices.
    void Invoked();

private slots:
    void ActionInvoked(uint Id, const QString &Action);
    void NotificationClosed(uint Id, uint Reason);

private:
    void ListenOnce();

    uint fLastId = 0; // the notice the next one replaces
    QSet<uint> fOpen; // this object's notices the service shows
    bool fListening = false;
};
