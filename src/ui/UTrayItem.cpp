/*
 * Wraps one notification-area icon over two back ends chosen once. The constructor asks the
 * session bus, on a connection of its own, whether a watcher owns its name. Choose then builds
 * either the program's own item on that connection or Qt's QSystemTrayIcon. The setters store each
 * value and pass it to whichever back end exists, so values set while undecided are applied by
 * Choose.
 */
#include "UTrayItem.h"

#include "UBalloonTip.h"
#include "UStatusNotifierItem.h"
#include "UTrace.h"
#include "UTrayMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

// Numbers the connections of the items of the process.
int gConnectionNumber = 0;

} // namespace

// Each item gets a distinct connection name: the first item made uses "zn-tray-item-1", the second
// "zn-tray-item-2".
TTrayItem::TTrayItem(const QString &Id, const QString &Title, QMenu *Menu, QObject *parent)
    : QObject(parent), fId(Id), fTitle(Title), fMenu(Menu),
      fConnectionName(QStringLiteral("zn-tray-item-%1").arg(++gConnectionNumber))
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, fConnectionName);
    if (!bus.isConnected()) {
        Choose(TBackEnd::Qt);
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask.setArguments({TStatusNotifierItem::WatcherService});
    // The watcher is parented to the item, so if the item dies before the answer the lambda never
    // runs.
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(ask, ChoiceDeadlineMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
        // A timeout after ChoiceDeadlineMs, an error reply or a false answer all pick Qt's icon.
        const bool watcher =
            reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
        Choose(watcher ? TBackEnd::StatusNotifier : TBackEnd::Qt);
    });
}

TTrayItem::~TTrayItem()
{
    // Only while undecided is the connection still unclaimed: choosing Qt closes it in Choose, and
    // the program's own item keeps using it.
    if (fBackEnd == TBackEnd::Undecided)
        QDBusConnection::disconnectFromBus(fConnectionName);
}

void TTrayItem::Choose(TBackEnd BackEnd)
{
    fBackEnd = BackEnd;
    if (BackEnd == TBackEnd::StatusNotifier) {
        qCInfo(lcTrace).noquote() << "tray item: the program's own on the session bus";
        fSni = std::make_unique<TStatusNotifierItem>(QDBusConnection(fConnectionName), fId, fTitle, fMenu);
        // The values stored by the setters before the choice are applied here, visibility last.
        fSni->SetIcon(fIcon);
        fSni->SetToolTip(fToolTip);
        fSni->SetItemIsMenu(fMenuOnClick);
        fSni->SetVisible(fVisible);
        // The panel says where it was clicked, when it knows: menus and notices go there.
        const auto remember = [this](QPoint At) {
            // A null point means the panel did not say, and the previous click is kept.
            if (!At.isNull())
                fLastClick = At;
        };
        connect(fSni.get(), &TStatusNotifierItem::Activated, this, [this, remember](QPoint At) {
            remember(At);
            emit Activated();
        });
        connect(fSni.get(), &TStatusNotifierItem::ContextMenuRequested, this, [this, remember](QPoint At) {
            remember(At);
            PopupMenu();
        });
    } else {
        // Qt's icon does not use the private connection, so it is closed now.
        QDBusConnection::disconnectFromBus(fConnectionName);
        fQtIcon = std::make_unique<QSystemTrayIcon>();
        fQtIcon->setIcon(fIcon);
        fQtIcon->setToolTip(fToolTip);
        fQtIcon->setContextMenu(fMenu);
        connect(fQtIcon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // The context menu is Qt's to open; a double or middle click means nothing here.
                    if (reason == QSystemTrayIcon::Trigger)
                        emit Activated();
                });
        connect(fQtIcon.get(), &QSystemTrayIcon::messageClicked, this, &TTrayItem::MessageClicked);
        fQtIcon->setVisible(fVisible);
    }
    emit BackEndChosen(BackEnd);
}

void TTrayItem::SetIcon(const QIcon &Icon)
{
    fIcon = Icon;
    if (fQtIcon)
        fQtIcon->setIcon(Icon);
    if (fSni)
        fSni->SetIcon(Icon);
}

void TTrayItem::SetToolTip(const QString &ToolTip)
{
    fToolTip = ToolTip;
    if (fQtIcon)
        fQtIcon->setToolTip(ToolTip);
    if (fSni)
        fSni->SetToolTip(ToolTip);
}

void TTrayItem::SetVisible(bool Visible)
{
    fVisible = Visible;
    if (fQtIcon)
        fQtIcon->setVisible(Visible);
    if (fSni)
        fSni->SetVisible(Visible);
}

void TTrayItem::SetMenuOnClick(bool MenuOnClick)
{
    // Qt's icon has no such setting; the flag is stored so that Choose can apply it.
    fMenuOnClick = MenuOnClick;
    if (fSni)
        fSni->SetItemIsMenu(MenuOnClick);
}

bool TTrayItem::TrayAvailable() const
{
    // Undecided counts as available, as does the program's own item.
    return fBackEnd != TBackEnd::Qt || QSystemTrayIcon::isSystemTrayAvailable();
}

QPoint TTrayItem::Position() const
{
    if (fQtIcon) {
        const QRect geometry = fQtIcon->geometry();
        // An invalid geometry gives a null point, so callers fall back to the screen corner or the
        // pointer.
        return geometry.isValid() ? geometry.center() : QPoint();
    }
    return fLastClick;
}

void TTrayItem::PopupMenu()
{
    if (fMenu)
        PopupTrayMenu(*fMenu, Position());
}

void TTrayItem::ShowMessage(const QString &Title, const QString &Text, bool Warning)
{
    // Also taken before the choice, where neither back end exists yet and the balloon tip is used.
    if (fQtIcon) {
        fQtIcon->showMessage(Title, Text, Warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
        return;
    }
    if (!fBalloon) {
        fBalloon = std::make_unique<TBalloonTip>();
        // The balloon is made once and reused; the filter turns presses on it into MessageClicked.
        fBalloon->installEventFilter(this);
    }
    fBalloon->Title = Title;
    fBalloon->Prompt = Text.split(QLatin1Char('\n'));
    fBalloon->BalloonIcon = Warning ? bWarning : bInfo;
    QPoint at = Position();
    if (at.isNull()) {
        // Panels sit at an edge; the corner where most keep their tray.
        const QScreen *screen = QGuiApplication::primaryScreen();
        // With no primary screen the point stays null and the balloon is shown at (0, 0).
        at = screen ? screen->availableGeometry().bottomRight() : QPoint();
    }
    fBalloon->Show(at.x(), at.y());
}

bool TTrayItem::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == fBalloon.get() && Event->type() == QEvent::MouseButtonPress)
        emit MessageClicked();
    return QObject::eventFilter(Watched, Event);
}
