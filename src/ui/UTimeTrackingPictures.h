#pragma once
// The pictures of time tracking, drawn in the status colours: shared by today's list window and by the
// time-tracking tray icon with its menu, which live apart.

#include <QColor>
#include <QPixmap>

// The status colours, by status index: morning planning, working, interrupt, pause.
QColor StatusColor(int Index);

QPixmap StatusSquare(int Index); // the status box's and the menu's status items
QPixmap TrayClock(int Index);    // the tray icon: the clock in a status colour, or stopped for -1
QPixmap StartGlyph();
QPixmap StopGlyph();
QPixmap WorkingMark();                   // the row of the task being worked on
QPixmap PauseBars(const QColor &Colour); // the paused task's row, the pause button
QPixmap DoneTick();                      // the Done item
QPixmap PanelClock();                    // the time-tracking panel
