#pragma once
// One icon in the desktop's notification area, whichever way the desktop has one: the program's own
// StatusNotifierItem where a StatusNotifierWatcher is on the session bus (KDE, GNOME with its tray
// extension, Wayland panels), Qt's QSystemTrayIcon elsewhere (XEmbed trays, no bus). Qt's own item on the bus
// cannot say that a left click opens the menu, nor where the panel was clicked; ours can. Whoever uses the
// item gives the menu, the picture, the tooltip and whether a left click opens the menu, and hears of left
// clicks and of clicks on the notice it showed.
//
// The choice is made once, by asking the bus (asynchronously, with a deadline) whether a watcher is there;
// until the answer comes the item keeps what it is given and applies it to the chosen back end.

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class TBalloonTip;
class TStatusNotifierItem;

class TTrayItem : public QObject {
    Q_OBJECT
public:
    enum class TBackEnd { Undecided, Qt, StatusNotifier };
    // How long the bus has to say whether a watcher is there before Qt's icon is taken.
    static constexpr int ChoiceDeadlineMs = 2000;

    // Id names the program to the panel ("ZentrioNotifier"), Title is the item's name in the panel's lists;
    // Menu is the icon's menu and outlives the item.
    TTrayItem(const QString &Id, const QString &Title, QMenu *Menu, QObject *parent = nullptr);
    ~TTrayItem() override;

    void SetIcon(const QIcon &Icon);
    void SetToolTip(const QString &ToolTip);
    void SetVisible(bool Visible);
    // Whether a left click opens the menu. A panel then opens the menu itself; otherwise the click is
    // Activated.
    void SetMenuOnClick(bool MenuOnClick);

    TBackEnd BackEnd() const { return fBackEnd; }
    // False only where Qt's icon was chosen and Qt sees no tray.
    bool TrayAvailable() const;
    // Qt's icon while that back end is used, else null.
    QSystemTrayIcon *QtIcon() const { return fQtIcon.get(); }
    // The program's own item while that back end is used, else null.
    TStatusNotifierItem *StatusNotifier() const { return fSni.get(); }

    // Where the icon is on the screen as far as the tray told: the middle of Qt's icon, or the point of the
    // panel's last click; null when not known.
    QPoint Position() const;
    // Opens the menu by the icon (see PopupTrayMenu).
    void PopupMenu();
    // A notice at the icon: Qt's balloon, or with the program's own item a balloon tip pointing at where the
    // icon was last clicked (the bottom right corner of the screen until then).
    void ShowMessage(const QString &Title, const QString &Text, bool Warning);

signals:
    // A left click on the icon that is not left to the panel's menu.
    void Activated();
    void MessageClicked();
    // The back end was chosen (right away where no bus is there).
    void BackEndChosen(TTrayItem::TBackEnd BackEnd);

private:
    void Choose(TBackEnd BackEnd);
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    QString fId;
    QString fTitle;
    QPointer<QMenu> fMenu;
    TBackEnd fBackEnd = TBackEnd::Undecided;
    std::unique_ptr<QSystemTrayIcon> fQtIcon;
    std::unique_ptr<TStatusNotifierItem> fSni;
    std::unique_ptr<TBalloonTip> fBalloon;
    QIcon fIcon;
    QString fToolTip;
    bool fVisible = false;
    bool fMenuOnClick = false;
    QPoint fLastClick;
    QString fConnectionName; // the connection the choice is asked on, handed to our own item
};
