#include "UTrayMenu.h"

#include "UTrace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

bool PopupTrayMenu(QMenu &menu, const QSystemTrayIcon *icon)
{
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !QGuiApplication::focusWindow()) {
        qCInfo(lcTrace) << "menu left to the panel: no window to open it from";
        return false;
    }
    qCInfo(lcTrace) << "menu opened";
    const QRect at = icon ? icon->geometry() : QRect();
    menu.popup(at.isValid() ? at.center() : QCursor::pos());
    return true;
}
