#pragma once
// Placement of windows next to the notification area, the fade ramps and the colour shading helpers.

#include "UColours.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>

class QWidget;

// A screen rectangle with exclusive right and bottom ends, as the taskbar is reported.
struct TTaskBarRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TTaskBarRect &) const = default;
};

// The screen edge of the taskbar.
enum TTaskBarEdge { tbLeft = 0, tbRight = 1, tbTop = 2, tbBottom = 3 };

// The panel that a screen keeps free: the widest strip of geometry outside available. With no panel,
// a strip of height 0 along the bottom edge, so windows open in the bottom-right corner.
TTaskBarRect TaskBarRectFromScreen(const QRect &geometry, const QRect &available);

// The taskbar of the primary screen (a zero rectangle when there is no screen).
void GetTaskBarCoords(TTaskBarRect &Rect);

// 0 left, 1 right, 2 top, 3 bottom; a square rectangle counts as horizontal.
int GetDirection(const TTaskBarRect &Rect);

// Top-left point of a Width x Height window touching the notification-area end of the taskbar Rect.
QPoint SystrayWindowCoord(int Width, int Height, const TTaskBarRect &Rect, int &Direction);

// The same for the current taskbar.
void GetSystrayWindowCoord(int Width, int Height, int &Direction, QPoint &Point);

// Moves Form next to the notification area so that its frame, the Frame-sized part at the window's top-left,
// touches the taskbar. What the window draws beyond the frame, its shadow, may lie over the taskbar or past
// the screen's edge.
void SetSystrayWindowCoord(QWidget *Form, const QSize &Frame);

// Top-left point that centres a window of size form on a screen of size screen (integer halves).
QPoint ScreenCenterPoint(const QSize &screen, const QSize &form);
void SetScreenCenter(QWidget *Form);
void SetUserCoord(QWidget *Form, const QPoint &Point);

// Whether windows of the platform PlatformName (a Qt platform plugin's name) take an opacity: the X11,
// Windows and macOS plugins set it; the others (Wayland, offscreen ...) warn at every step and ignore it.
bool PlatformSetsWindowOpacity(const QString &PlatformName);
// The same for the platform the program runs on. Fades and opacity are asked only where it holds; elsewhere
// windows appear and disappear at once.
bool WindowOpacitySupported();

// Whether windows of the running platform place themselves. On Wayland the compositor decides where a
// window goes, a move is ignored and a window's own position means nothing, so none is stored or assumed.
bool WindowsPlaceThemselves();

// Alpha values a fade sets, in order: 0, 5, ... 255 in, 255, 250, ... 0 out.
QVector<int> FadeInAlphas();
QVector<int> FadeOutAlphas();

// Blocking ramps of the window opacity; they run to the end without handling other events.
void FadeIn(QWidget *Form);
void FadeOut(QWidget *Form);

// Clamps to 0..255 and rounds halves to even.
std::uint8_t RoundByte(double Value);

// Moves each channel towards black (dark) or white (light) by Percent of (channel + 127.5).
QColor ColorToDark(const QColor &Color, std::uint8_t Percent);
QColor ColorToLight(const QColor &Color, std::uint8_t Percent);
