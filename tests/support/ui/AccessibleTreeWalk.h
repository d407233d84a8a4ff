#pragma once
// A window as a screen reader meets it: its accessibility tree, walked from the window down, and the Tab
// chain as the keyboard walks it. For the window tests: every control that the user can press, type into,
// tick, choose from or pick in a list must say what it is.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace AccessibleTreeWalk {

// The roles of the controls that act or take input.
inline bool IsInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// One step of a path: the role, the name in quotes and the object's name, e.g. PushButton "OK" (BuClose).
inline QString Describe(QAccessibleInterface *node)
{
    QString step = QString::number(int(node->role()), 16);
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    if (const char *key = roles.valueToKey(node->role()))
        step = QString::fromLatin1(key);
    step += QStringLiteral(" \"%1\"").arg(node->text(QAccessible::Name));
    if (QObject *object = node->object(); object && !object->objectName().isEmpty())
        step += QStringLiteral(" (%1)").arg(object->objectName());
    return step;
}

// Whether the node says what it is. A combo box's name on Linux is its current value, so it counts only with
// a name of its own or a label that names it (what a screen reader announces before the value).
inline bool HasName(QAccessibleInterface *node)
{
    if (node->text(QAccessible::Name).trimmed().isEmpty())
        return false;
    if (node->role() != QAccessible::ComboBox)
        return true;
    auto *widget = qobject_cast<QWidget *>(node->object());
    return (widget && !widget->accessibleName().trimmed().isEmpty()) ||
           !node->relations(QAccessible::Label).isEmpty();
}

namespace detail {
inline void Walk(QAccessibleInterface *node, const QString &path, int depth, QStringList &unnamed)
{
    if (!node || !node->isValid() || depth > 40)
        return;
    const QString here = path.isEmpty() ? Describe(node) : path + QStringLiteral(" > ") + Describe(node);
    // The drop-down list of a combo box is part of it and goes by the box's name.
    QAccessibleInterface *parent = node->parent();
    const bool namedByItsBox = node->role() == QAccessible::List && parent &&
                               parent->role() == QAccessible::ComboBox && HasName(parent);
    if (IsInteractive(node->role()) && !namedByItsBox && !HasName(node))
        unnamed.append(here);
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), here, depth + 1, unnamed);
}
} // namespace detail

// The paths of the interactive controls below Root (a window, a menu) that have no accessible name; empty
// when every one has a name. Hidden controls count too: they have a name before they are shown.
inline QStringList UnnamedControls(QObject *Root)
{
    QStringList unnamed;
    detail::Walk(QAccessible::queryAccessibleInterface(Root), QString(), 0, unnamed);
    return unnamed;
}

// Whether the user works the widget with the keyboard or the mouse (not a label, a picture or a panel).
inline bool TakesInput(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

// The widgets that Tab visits in Window, in order, by object name (or class name when unnamed).
inline QStringList TabChain(QWidget *Window)
{
    QStringList chain;
    for (QWidget *w = Window->nextInFocusChain(); w && w != Window; w = w->nextInFocusChain()) {
        if (w->window() == Window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(Window) &&
            w->isEnabled())
            chain.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName());
    }
    return chain;
}

// The visible, enabled controls of Window that take input but that Tab never reaches, less Allowed.
inline QStringList OutOfTabReach(QWidget *Window, const QStringList &Allowed = {})
{
    QStringList out;
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        if (w->window() != Window || !TakesInput(w) || !w->isVisibleTo(Window) || !w->isEnabled())
            continue;
        if (qobject_cast<QAbstractItemView *>(w->parentWidget()) ||
            qobject_cast<QComboBox *>(w->parentWidget()))
            continue; // the parts of a list or a box go with it
        if (!(w->focusPolicy() & Qt::TabFocus) && !Allowed.contains(w->objectName()))
            out.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName());
    }
    return out;
}

} // namespace AccessibleTreeWalk
