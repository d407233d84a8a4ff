#pragma once
// The program's own item for a panel that speaks the desktop's tray protocol on the session bus
// (org.kde.StatusNotifierItem, registered with the org.kde.StatusNotifierWatcher): the pictures, the
// tooltip, the menu (exported with TDBusMenu) and whether a left click opens that menu (ItemIsMenu). With
// ItemIsMenu the panel opens the menu itself, which is the only way a menu opens by the icon under
// Wayland; without it the panel reports the click (Activate) with where it happened.
//
// Each item has a connection of its own, so that every item is /StatusNotifierItem under a name of its own.
// Every call to the bus is asynchronous with a deadline; when the panel restarts (a new watcher comes), the
// item registers again.

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

class QMenu;
class QDBusServiceWatcher;
class TDBusMenu;
class TStatusNotifierItemAdaptor;

class TStatusNotifierItem : public QObject {
    Q_OBJECT
public:
    static const QString WatcherService;
    static const QString ItemPath;
    static const QString MenuPath;
    // The sizes of the pictures offered: panels draw between 16 and 48 pixels.
    static const QList<int> PictureSizes;
    // How long the bus and the watcher have to answer.
    static constexpr int DeadlineMs = 5000;

    // Bus: a connection of the item's own, taken over (disconnected with the item). Id names the program to
    // the panel; Menu is offered as the item's menu.
    TStatusNotifierItem(QDBusConnection Bus, const QString &Id, const QString &Title, QMenu *Menu,
                        QObject *parent = nullptr);
    ~TStatusNotifierItem() override;

    void SetIcon(const QIcon &Icon);
    void SetToolTip(const QString &ToolTip);
    // The first time visible: the item asks for its name and registers; hidden after that, it stays
    // registered as passive (panels hide passive items).
    void SetVisible(bool Visible);
    void SetItemIsMenu(bool ItemIsMenu);

signals:
    // A left click (Activate) and a request for the menu (ContextMenu) at the screen point the panel gave,
    // (0, 0) when it gave none.
    void Activated(QPoint At);
    void ContextMenuRequested(QPoint At);

private:
    friend class TStatusNotifierItemAdaptor;

    void RequestName();
    void Register();
    void NotifyProperty(const QString &Property);

    QDBusConnection fBus;
    QString fConnectionName;
    TStatusNotifierItemAdaptor *fAdaptor;
    TDBusMenu *fMenu;
    QDBusServiceWatcher *fWatcherWatch;
    QString fId;
    QString fTitle;
    QIcon fIcon;
    QString fToolTip;
    QString fServiceName;
    bool fVisible = false;
    bool fNameAsked = false;
    bool fItemIsMenu = false;
};
