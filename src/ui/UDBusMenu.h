#pragma once
// A QMenu offered on the session bus in the desktop's menu format (com.canonical.dbusmenu), so that a panel
// draws the menu itself: under Wayland a program cannot open a popup menu by a panel's icon, a panel can.
// Labels, enabled, visible, separators, check marks and pictures follow the menu's actions; a choice made
// in the panel triggers the action, and the menu's aboutToShow is emitted before the panel shows it, so
// that whoever fills the menu can bring it up to date first.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class TDBusMenuAdaptor;

class TDBusMenu : public QObject {
    Q_OBJECT
public:
    // Offers menu at Path on Bus until destroyed; nothing is offered when Bus cannot take the object.
    TDBusMenu(QMenu *Menu, QDBusConnection Bus, const QString &Path, QObject *parent = nullptr);
    ~TDBusMenu() override;

    bool Exported() const { return fExported; }
    // Goes up at each change of the menu the panel must fetch again.
    uint Revision() const { return fRevision; }

    // "Save &as" -> "Save _as", "&&" -> "&", "_" -> "__".
    static QString Label(const QString &Text);

private:
    friend class TDBusMenuAdaptor;

    // The number of action on the bus; the menu itself is 0.
    int IdOf(QAction *Action);
    QAction *ActionOf(int Id) const;
    QMenu *MenuOf(int Id) const;
    void Watch(QMenu *Menu);
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void PublishChange();

    QPointer<QMenu> fMenu;
    QDBusConnection fBus;
    QString fPath;
    TDBusMenuAdaptor *fAdaptor;
    QHash<QAction *, int> fIds;
    QHash<int, QPointer<QAction>> fActions;
    int fNextId = 1;
    uint fRevision = 1;
    bool fChangePending = false;
    bool fExported = false;
};
