/*
 * Opens a tray menu at the point the tray gave, or else at the pointer; under Wayland with no
 * focused window it declines and returns false.
 */
#include "UTrayMenu.h"

#include "UTrace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

bool PopupTrayMenu(QMenu &menu, QPoint At)
{
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !QGuiApplication::focusWindow()) {
        qCInfo(lcTrace) << "menu left to the panel: no window to open it from";
        return false;
    }
    const QPoint at = At.isNull() ? QCursor::pos() : At;
    qCInfo(lcTrace) << "menu opened at" << at.x() << at.y();
    menu.popup(at);
    return true;
}
