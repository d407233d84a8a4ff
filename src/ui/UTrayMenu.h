#pragma once
// Opening a tray icon's menu by a click on the icon, the same way for every icon of the program.

#include <QPoint>

class QMenu;

// Opens menu at the screen point At where the tray told where its icon is (a null point: it did not), else
// at the pointer. Under Wayland a menu needs a window of the program to hang from; without one Qt would make
// the menu a window of its own, so it is left to the panel, which offers the same menu on its own menu
// gesture. False when not opened.
bool PopupTrayMenu(QMenu &menu, QPoint At);
