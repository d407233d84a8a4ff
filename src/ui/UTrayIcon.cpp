/*
 * Keeps the tray's look in fields, so the icon can be made at any moment. The constructor builds
 * the menu and waits on TTrayWatch; Dock then makes the TTrayItem from the stored hint, picture
 * and menu-on-click flag once a tray exists. Each setter stores its value first and passes it to
 * the item only when there is one, so a late dock shows the current look. Show records fShown so
 * that a late Dock can make the item visible and emit DockedLate. Menu actions reach the shell as
 * CommandChosen with the command each was built with.
 */
#include "UTrayIcon.h"

#include "UOwnerDraw.h"
#include "UTrace.h"
#include "UTrayItem.h"
#include "UTrayMenu.h"
#include "UTrayWatch.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidgetAction>

namespace {

// Interval of the blink timer; each timeout only emits AnimationTick, and the shell chooses the
// next picture.
constexpr int AnimationMs = 500;
// The logo row's "Tag", apart from the commands' tags 1 to 10 set in CreateMenu.
constexpr int PopupLogoTag = 1000;
constexpr int PopupLogoHeight = 42;
const QColor PopupLogoBackground(242, 242, 242);

// The first row of the menu: the logo on the light grey band.
class TPopupLogoRow : public QWidget {
public:
    explicit TPopupLogoRow(QWidget *parent) : QWidget(parent), fLogo(QStringLiteral(":/popup/popuplogo.png"))
    {
        // The width comes from the owner-drawn menu's measure of a default-constructed item, so
        // the band is at least as wide as a command row.
        int width = 0;
        int height = 0;
        CommonPopupMenuMeasureItem(TMenuItemData{}, width, height);
        // At least an item's width; the menu stretches it when a longer command widens the menu.
        setMinimumWidth(width);
        setFixedHeight(PopupLogoHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter canvas(this);
        canvas.fillRect(rect(), PopupLogoBackground);
        // The logo is drawn at a fixed offset inside the band; the rest of the band stays grey.
        canvas.drawPixmap(8, 5, fLogo);
    }

private:
    QPixmap fLogo;
};

// Base name of the picture's resources under ":/tray/"; the return after the switch covers a value
// outside the listed cases.
const char *TrayPictureName(TTrayPicture picture)
{
    switch (picture) {
    case TTrayPicture::DefaultICO:
        return "default";
    case TTrayPicture::DisconnectedState:
        return "disconnected";
    case TTrayPicture::NewRedLogEvent:
        return "newred";
    case TTrayPicture::RedLogEvent:
        return "red";
    case TTrayPicture::GrayLogEvent:
        return "grey";
    case TTrayPicture::AlertPhase0:
        return "alert0";
    case TTrayPicture::AlertPhase1:
        return "alert1";
    case TTrayPicture::AlertPhase2:
        return "alert2";
    }
    return "default";
}

} // namespace

TTrayIcon::TTrayIcon(QObject *parent)
    : QObject(parent), fAnimateTimer(new QTimer(this)), fNotices(new TDesktopNotices(this))
{
    connect(fNotices, &TDesktopNotices::Invoked, this, &TTrayIcon::BalloonClicked);
    fAnimateTimer->setInterval(AnimationMs);
    connect(fAnimateTimer, &QTimer::timeout, this, &TTrayIcon::AnimationTick);
    CreateMenu();
    // Qt decides at the first tray icon whether it docks on the session bus or in the X11 tray, for good:
    // where a panel may start later, the icon is made only once a tray is there.
    fTrayWatch = new TTrayWatch(this);
    TTrayWatch::WhenTrayReady(this, [this] { Dock(); });
}

TTrayIcon::~TTrayIcon() = default;

QIcon TTrayIcon::TrayPicture(TTrayPicture Picture)
{
    // Drawn at each size, so that no panel scales a small picture up.
    const QString name = QString::fromLatin1(TrayPictureName(Picture));
    // The unsized file serves any size without its own file; each sized file is added for its
    // exact size.
    QIcon icon(QStringLiteral(":/tray/%1.png").arg(name));
    for (const int size : {22, 24, 32, 48})
        icon.addFile(QStringLiteral(":/tray/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

void TTrayIcon::CreateMenu()
{
    // The menu has no Qt parent: the unique_ptr owns it. The style is parented to the menu, so it
    // goes with the menu.
    fMenu = std::make_unique<QMenu>();
    fMenu->setObjectName(QStringLiteral("PmMain"));
    auto *style = new TOwnerDrawMenuStyle;
    style->setParent(fMenu.get());
    fMenu->setStyle(style);

    auto *logo = new QWidgetAction(fMenu.get());
    logo->setDefaultWidget(new TPopupLogoRow(fMenu.get()));
    logo->setText(QStringLiteral("velko Notifier"));
    logo->setProperty("Tag", PopupLogoTag);
    // A heading, not a command: the keyboard passes over it (its look does not change).
    logo->setEnabled(false);
    fLogoRow = logo;
    fMenu->addAction(fLogoRow);

    // The caption is translated here at run time in the "TMainForm" context; QT_TRANSLATE_NOOP
    // below only marks the texts for extraction. fActions records the command so that Action can
    // find each action again.
    const auto item = [this](const char *caption, int tag, TTrayCommand command) {
        QAction *action = fMenu->addAction(QCoreApplication::translate("TMainForm", caption));
        action->setProperty("Tag", tag);
        connect(action, &QAction::triggered, this, [this, command] { emit CommandChosen(command); });
        fActions.append({command, action});
    };
    item(QT_TRANSLATE_NOOP("TMainForm", "Check connection"), 10, TTrayCommand::CheckConnection);
    fCheckConnectionSeparator = fMenu->addSeparator();
    item(QT_TRANSLATE_NOOP("TMainForm", "Today"), 1, TTrayCommand::Today);
    item(QT_TRANSLATE_NOOP("TMainForm", "Alerts"), 2, TTrayCommand::Alerts);
    item(QT_TRANSLATE_NOOP("TMainForm", "Log list"), 6, TTrayCommand::LogList);
    item(QT_TRANSLATE_NOOP("TMainForm", "Settings"), 7, TTrayCommand::Settings);
    fMenu->addSeparator();
    item(QT_TRANSLATE_NOOP("TMainForm", "New task"), 5, TTrayCommand::NewTask);
    fMenu->addSeparator();
    item(QT_TRANSLATE_NOOP("TMainForm", "Help"), 8, TTrayCommand::Help);
    item(QT_TRANSLATE_NOOP("TMainForm", "Exit"), 9, TTrayCommand::Exit);

    connect(fMenu.get(), &QMenu::aboutToShow, this, &TTrayIcon::MenuAboutToShow);
}

QAction *TTrayIcon::Action(TTrayCommand Command) const
{
    // A linear search over the eight actions. Each TTrayCommand value is added in CreateMenu, so
    // the null return is reached only for a value outside the enum.
    for (const auto &[command, action] : fActions) {
        if (command == Command)
            return action;
    }
    return nullptr;
}

QSystemTrayIcon *TTrayIcon::Icon() const
{
    return fItem ? fItem->QtIcon() : nullptr;
}

void TTrayIcon::Dock()
{
    // A second ready call keeps the first item, with its connections.
    if (fItem)
        return;
    fItem = std::make_unique<TTrayItem>(QStringLiteral("ZentrioNotifier"), QStringLiteral("Zentrio Notifier"),
                                        fMenu.get());
    fItem->SetToolTip(fHint);
    fItem->SetIcon(TrayPicture(fPicture));
    fItem->SetMenuOnClick(fMenuOnClick);
    connect(fItem.get(), &TTrayItem::Activated, this, &TTrayIcon::Clicked);
    connect(fItem.get(), &TTrayItem::MessageClicked, this, &TTrayIcon::BalloonClicked);
    // Before start-up's Show the item stays hidden, and no DockedLate is sent.
    if (!fShown)
        return; // start-up shows it
    fItem->SetVisible(true);
    emit DockedLate();
}

bool TTrayIcon::Show()
{
    fShown = true;
    if (fItem)
        fItem->SetVisible(true);
    // Without an item Qt is not asked: its answer would hold for the whole run (see the constructor).
    return fItem && fItem->TrayAvailable();
}

void TTrayIcon::SetLook(TTrayPicture Picture, const QString &Hint, bool Animated, bool MenuOnClick)
{
    fHint = Hint;
    fMenuOnClick = MenuOnClick;
    SetPicture(Picture);
    if (fItem) {
        fItem->SetToolTip(Hint);
        fItem->SetMenuOnClick(MenuOnClick);
    }
    // A new look restarts or stops the blink, so a picture without animation never keeps ticking.
    if (Animated)
        fAnimateTimer->start();
    else
        fAnimateTimer->stop();
}

void TTrayIcon::SetPicture(TTrayPicture Picture)
{
    fPicture = Picture;
    if (fItem)
        fItem->SetIcon(TrayPicture(Picture));
}

void TTrayIcon::SetCheckConnectionVisible(bool Visible)
{
    Action(TTrayCommand::CheckConnection)->setVisible(Visible);
    fCheckConnectionSeparator->setVisible(Visible);
}

void TTrayIcon::SetCheckConnectionEnabled(bool Enabled)
{
    Action(TTrayCommand::CheckConnection)->setEnabled(Enabled);
}

void TTrayIcon::ShowNotice(const TNotice &Notice)
{
    // The callback is the balloon path. The notice is captured by value, so it outlives this call.
    // The trace line and BalloonShown are still sent when no item exists yet.
    fNotices->Show(Notice, [this, Notice] {
        qCInfo(lcTrace).noquote() << "tray balloon:" << Notice.Title << "|" << Notice.Text;
        if (fItem)
            fItem->ShowMessage(Notice.Title, Notice.Text, Notice.Urgency == TNoticeUrgency::Critical);
        emit BalloonShown(Notice.Title, Notice.Text);
    });
}

// Without a docked item the menu is still opened, through PopupTrayMenu with a default point.
void TTrayIcon::PopupMenu()
{
    if (fItem)
        fItem->PopupMenu();
    else
        PopupTrayMenu(*fMenu, QPoint());
}
