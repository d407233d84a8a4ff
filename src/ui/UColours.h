#pragma once
// Every colour the windows paint with, in one place, so that one test can measure each text and mark against
// the ground it is painted on (at least 4.5:1 for text and 3:1 for focus and selection marks).

#include <QColor>

// The frame and its header.
constexpr QColor clWindowGrey(238, 240, 240);   // form, header, border shape
constexpr QColor clTitleGrey(91, 89, 88);       // window titles
constexpr QColor clBorderGrey(160, 160, 160);   // the one-pixel border of the client area
constexpr QColor clAccentBarOrange(255, 98, 0); // the bar under the title (a decoration, no text)
// Orange text and marks: group box captions, links, the stop and done marks, a toggle that is on. Darker
// than the bar, so that it reads on the window grey.
constexpr QColor clAccentOrange(180, 64, 0);

// Lists and menus.
constexpr QColor clListWhite(255, 255, 255);     // a list's ground
constexpr QColor clHighlightGrey(242, 242, 242); // selected rows, menu background
constexpr QColor clMenuTextGrey(102, 102, 102);  // popup menu text
constexpr QColor clSeparatorGrey(226, 226, 226); // popup menu separator line (a decoration)
constexpr QColor clSeparatorRow(251, 251, 251);  // the ground of a separator row in today's list
// The outline of the current row, the menu's highlighted item and a picture button with the focus: the
// highlight grey alone is too close to white to be seen.
constexpr QColor clFocusMark(91, 89, 88);

// The time-tracking panel of today's list.
constexpr QColor clPanelGround(244, 244, 244);
constexpr QColor clPanelLine(224, 224, 224);   // its rounded outline (a decoration)
constexpr QColor clPanelGlyphGrey(90, 90, 90); // its clock and the pause bars

// Texts that say less: a start still far off, the time of day, the version, done and old tasks, separator
// titles, pictures that are off.
constexpr QColor clQuietGrey(106, 106, 106);
constexpr QColor clDarkGreyText(68, 68, 68);    // an alert line of a later day
constexpr QColor clProgressGreen(0, 128, 0);    // a task in progress
constexpr QColor clCountDownRed(200, 0, 0);     // an end within the minute
constexpr QColor clCountDownGreen(30, 115, 35); // an end further away
