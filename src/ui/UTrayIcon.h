#pragma once
// The tray icon and nothing else: the icon (docked once the desktop has a tray), its menu with the logo row,
// the blink, and the notices at the icon (the desktop's notices, or the balloon where it has none). It keeps
// no program state: the shell tells it what to show, and it reports the user's clicks and menu commands
// through its signals.

#include "UDesktopNotices.h"
#include "USystrayLogic.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;
class QTimer;
class QWidget;
class TTrayItem;
class TTrayWatch;

// The menu's commands.
enum class TTrayCommand { CheckConnection, Today, Alerts, LogList, Settings, NewTask, Help, Exit };

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject *parent = nullptr);
    ~TTrayIcon() override;

    // The icon of a tray picture, at the sizes panels draw (16 to 48 pixels).
    static QIcon TrayPicture(TTrayPicture Picture);

    // What the icon shows: picture, tooltip, whether it blinks (a tick every 500 ms, see AnimationTick), and
    // whether a left click opens the menu (a panel that draws the menu itself then opens it).
    void SetLook(TTrayPicture Picture, const QString &Hint, bool Animated, bool MenuOnClick);
    void SetPicture(TTrayPicture Picture);
    // "Check connection" and the separator under it are offered only while disconnected; the command is
    // disabled while its check runs.
    void SetCheckConnectionVisible(bool Visible);
    void SetCheckConnectionEnabled(bool Enabled);

    // Shows the icon now, or as soon as a tray docks it. False when the desktop has no tray for it now.
    bool Show();
    // A notice at the icon; each replaces the one before it. Clicking it is BalloonClicked.
    void ShowNotice(const TNotice &Notice);
    void PopupMenu();

    // Null while the desktop has no tray yet where one may still come (X11, Wayland: see UTrayWatch.h); made
    // with the menu, icon, tooltip and visibility of the moment when the tray appears.
    TTrayItem *Item() const { return fItem.get(); }
    // Qt's icon where the item uses it (no StatusNotifierWatcher on the session bus), else null.
    QSystemTrayIcon *Icon() const;
    QMenu *Menu() const { return fMenu.get(); }
    QAction *Action(TTrayCommand Command) const;
    QAction *LogoRow() const { return fLogoRow; }
    QAction *CheckConnectionSeparator() const { return fCheckConnectionSeparator; }
    QTimer *AnimateTimer() const { return fAnimateTimer; }

signals:
    void Clicked();
    void BalloonClicked();
    // The menu is about to open.
    void MenuAboutToShow();
    void CommandChosen(TTrayCommand Command);
    // The icon docked in a tray that came after start-up had shown it.
    void DockedLate();
    // The blink's tick.
    void AnimationTick();
    // Qt's balloon was shown at the icon (the desktop had no notification service for the notice).
    void BalloonShown(const QString &Title, const QString &Text);

private:
    void CreateMenu();
    // The tray is there (from the start, or it came later): the icon is made, and shown when start-up has
    // shown it already.
    void Dock();

    std::unique_ptr<QMenu> fMenu;
    QAction *fLogoRow = nullptr;
    QAction *fCheckConnectionSeparator = nullptr;
    QList<QPair<TTrayCommand, QAction *>> fActions;
    std::unique_ptr<TTrayItem> fItem; // after the menu: it goes first
    QTimer *fAnimateTimer;
    TTrayWatch *fTrayWatch = nullptr;
    TDesktopNotices *fNotices;
    TTrayPicture fPicture = TTrayPicture::DefaultICO;
    QString fHint = QStringLiteral("Zentrio Notifier");
    bool fMenuOnClick = true;
    bool fShown = false; // start-up has shown the icon, or would have without a tray
};
