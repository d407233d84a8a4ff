#include "UTrayMenu.h"

#include "UTrace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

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

bool PopupTrayMenu(QMenu &menu, const QSystemTrayIcon *icon)
{
    const QRect at = icon ? icon->geometry() : QRect();
    return PopupTrayMenu(menu, at.isValid() ? at.center() : QPoint());
}
