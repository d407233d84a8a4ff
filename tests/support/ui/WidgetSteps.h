#pragma once
// A user's steps on a window's controls, for the window tests.

#include <QList>
#include <QListWidget>
#include <QTest>
#include <QWidget>

// The control of form named name; a missing one ends the test program, naming it.
template <typename T> T *Child(QWidget *form, const char *name)
{
    T *child = form->findChild<T *>(name);
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// Ticks or unticks a line as the user does with the keyboard.
inline void Toggle(QListWidget *list, int row)
{
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

inline QList<int> TickedRows(const QListWidget *list)
{
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            rows.append(row);
    }
    return rows;
}
