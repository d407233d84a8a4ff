#include "UDBusMenu.h"

#include "UTrace.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

// One item of the menu with the items under it, (ia{sv}av): the children go as variants.
struct TDBusMenuLayout {
    int Id = 0;
    QVariantMap Properties;
    QList<TDBusMenuLayout> Children;
};
// One item's properties, (ia{sv}).
struct TDBusMenuItemProperties {
    int Id = 0;
    QVariantMap Properties;
};
// One event of a group, (isvu).
struct TDBusMenuEvent {
    int Id = 0;
    QString EventId;
    QDBusVariant Data;
    uint Timestamp = 0;
};
Q_DECLARE_METATYPE(TDBusMenuLayout)
Q_DECLARE_METATYPE(TDBusMenuItemProperties)
Q_DECLARE_METATYPE(TDBusMenuEvent)

static QDBusArgument &operator<<(QDBusArgument &argument, const TDBusMenuLayout &item)
{
    argument.beginStructure();
    argument << item.Id << item.Properties;
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const TDBusMenuLayout &child : item.Children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

static const QDBusArgument &operator>>(const QDBusArgument &argument, TDBusMenuLayout &item)
{
    argument.beginStructure();
    argument >> item.Id >> item.Properties;
    argument.beginArray();
    item.Children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.Children.append(qdbus_cast<TDBusMenuLayout>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

static QDBusArgument &operator<<(QDBusArgument &argument, const TDBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.Id << item.Properties;
    argument.endStructure();
    return argument;
}

static const QDBusArgument &operator>>(const QDBusArgument &argument, TDBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.Id >> item.Properties;
    argument.endStructure();
    return argument;
}

static QDBusArgument &operator<<(QDBusArgument &argument, const TDBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.Id << event.EventId << event.Data << event.Timestamp;
    argument.endStructure();
    return argument;
}

static const QDBusArgument &operator>>(const QDBusArgument &argument, TDBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.Id >> event.EventId >> event.Data >> event.Timestamp;
    argument.endStructure();
    return argument;
}

// What the panel sees: the interface's methods, signals and properties, and nothing else of the program.
class TDBusMenuAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)
public:
    explicit TDBusMenuAdaptor(TDBusMenu *menu) : QObject(menu), fMenu(menu) {}

    uint Version() const { return 3; }
    QString TextDirection() const
    {
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                     : QStringLiteral("ltr");
    }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

public slots:
    uint GetLayout(int ParentId, int RecursionDepth, const QStringList &PropertyNames,
                   TDBusMenuLayout &Layout)
    {
        Layout = Item(ParentId, RecursionDepth, PropertyNames);
        return fMenu->fRevision;
    }

    QList<TDBusMenuItemProperties> GetGroupProperties(const QList<int> &Ids, const QStringList &PropertyNames)
    {
        QList<TDBusMenuItemProperties> found;
        // No ids: every item.
        const QList<int> ids = Ids.isEmpty() ? fMenu->fActions.keys() : Ids;
        for (const int id : ids) {
            if (id == 0 || fMenu->ActionOf(id))
                found.append({id, Properties(id, PropertyNames)});
        }
        return found;
    }

    QDBusVariant GetProperty(int Id, const QString &Name)
    {
        return QDBusVariant(Properties(Id, {Name}).value(Name));
    }

    void Event(int Id, const QString &EventId, const QDBusVariant &, uint)
    {
        if (Id == 0 && EventId == QLatin1String("opened"))
            qCInfo(lcTrace) << "menu opened by the panel";
        if (EventId != QLatin1String("clicked"))
            return;
        QAction *action = fMenu->ActionOf(Id);
        if (!action || !action->isEnabled() || action->menu())
            return;
        qCInfo(lcTrace).noquote() << "menu command from the panel:" << action->text();
        // After the answer: the command may open a dialog, or end the program.
        QTimer::singleShot(0, action, [action] { action->trigger(); });
    }

    QList<int> EventGroup(const QList<TDBusMenuEvent> &Events)
    {
        QList<int> unknown;
        for (const TDBusMenuEvent &event : Events) {
            if (event.Id != 0 && !fMenu->ActionOf(event.Id))
                unknown.append(event.Id);
            else
                Event(event.Id, event.EventId, event.Data, event.Timestamp);
        }
        return unknown;
    }

    bool AboutToShow(int Id)
    {
        QMenu *menu = fMenu->MenuOf(Id);
        if (!menu)
            return false;
        qCInfo(lcTrace) << "menu about to be shown by the panel";
        const uint before = fMenu->fRevision;
        emit menu->aboutToShow();
        // Whatever aboutToShow changed is published now, so that the panel fetches it before it draws.
        if (fMenu->fChangePending)
            fMenu->PublishChange();
        return fMenu->fRevision != before;
    }

    QList<int> AboutToShowGroup(const QList<int> &Ids, QList<int> &IdErrors)
    {
        QList<int> updates;
        for (const int id : Ids) {
            if (!fMenu->MenuOf(id))
                IdErrors.append(id);
            else if (AboutToShow(id))
                updates.append(id);
        }
        return updates;
    }

signals:
    void LayoutUpdated(uint Revision, int Parent);

private:
    QVariantMap Properties(int Id, const QStringList &Names) const
    {
        QVariantMap properties;
        QAction *action = fMenu->ActionOf(Id);
        if (Id == 0 || (action && action->menu())) {
            properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        }
        if (action) {
            if (action->isSeparator())
                properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
            else
                properties.insert(QStringLiteral("label"), TDBusMenu::Label(action->text()));
            // Only what differs from the format's defaults (enabled, visible). Qt counts a hidden action as
            // disabled too; the panel is told only that it is hidden.
            if (!action->isVisible())
                properties.insert(QStringLiteral("visible"), false);
            else if (!action->isEnabled())
                properties.insert(QStringLiteral("enabled"), false);
            if (action->isCheckable()) {
                properties.insert(QStringLiteral("toggle-type"),
                                  action->actionGroup() && action->actionGroup()->isExclusive()
                                      ? QStringLiteral("radio")
                                      : QStringLiteral("checkmark"));
                properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
            }
        }
        if (Names.isEmpty())
            return properties;
        QVariantMap asked;
        for (const QString &name : Names) {
            if (properties.contains(name))
                asked.insert(name, properties.value(name));
        }
        return asked;
    }

    TDBusMenuLayout Item(int Id, int Depth, const QStringList &Names) const
    {
        TDBusMenuLayout item{Id, Properties(Id, Names), {}};
        QMenu *menu = fMenu->MenuOf(Id);
        if (!menu || Depth == 0)
            return item;
        for (QAction *action : menu->actions())
            item.Children.append(Item(fMenu->IdOf(action), Depth < 0 ? -1 : Depth - 1, Names));
        return item;
    }

    TDBusMenu *fMenu;
};

TDBusMenu::TDBusMenu(QMenu *Menu, QDBusConnection Bus, const QString &Path, QObject *parent)
    : QObject(parent), fMenu(Menu), fBus(std::move(Bus)), fPath(Path), fAdaptor(new TDBusMenuAdaptor(this))
{
    qDBusRegisterMetaType<TDBusMenuLayout>();
    qDBusRegisterMetaType<TDBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<TDBusMenuItemProperties>>();
    qDBusRegisterMetaType<TDBusMenuEvent>();
    qDBusRegisterMetaType<QList<TDBusMenuEvent>>();
    Watch(Menu);
    fExported = fBus.isConnected() &&
                fBus.registerObject(fPath, fAdaptor,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                        QDBusConnection::ExportAllProperties);
}

TDBusMenu::~TDBusMenu()
{
    if (fExported)
        fBus.unregisterObject(fPath);
}

QString TDBusMenu::Label(const QString &Text)
{
    QString label;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('&')) {
                label += QLatin1Char('&');
                ++i;
            } else {
                label += QLatin1Char('_');
            }
        } else if (c == QLatin1Char('_')) {
            label += QStringLiteral("__");
        } else {
            label += c;
        }
    }
    return label;
}

int TDBusMenu::IdOf(QAction *Action)
{
    auto found = fIds.constFind(Action);
    if (found != fIds.constEnd())
        return *found;
    const int id = fNextId++;
    fIds.insert(Action, id);
    fActions.insert(id, Action);
    if (Action->menu())
        Watch(Action->menu());
    return id;
}

QAction *TDBusMenu::ActionOf(int Id) const
{
    return fActions.value(Id);
}

QMenu *TDBusMenu::MenuOf(int Id) const
{
    if (Id == 0)
        return fMenu;
    QAction *action = ActionOf(Id);
    return action ? action->menu() : nullptr;
}

void TDBusMenu::Watch(QMenu *Menu)
{
    if (Menu)
        Menu->installEventFilter(this);
}

bool TDBusMenu::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::ActionRemoved: {
        QAction *action = static_cast<QActionEvent *>(Event)->action();
        fActions.remove(fIds.take(action));
        Q_FALLTHROUGH();
    }
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        if (!fChangePending) {
            fChangePending = true;
            // One update for a burst of changes (a menu being filled sends one event per action).
            QTimer::singleShot(0, this, [this] {
                if (fChangePending)
                    PublishChange();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

void TDBusMenu::PublishChange()
{
    fChangePending = false;
    ++fRevision;
    emit fAdaptor->LayoutUpdated(fRevision, 0);
}

#include "UDBusMenu.moc"
