/*
 * Works out where the taskbar sits on the primary screen from the gap between its full and
 * available geometry, and places small windows next to that bar or in the screen center. It also
 * fades windows by stepping their opacity, tells which platforms honor opacity or self-placement,
 * and shades colors toward dark or light.
 */
#include "UTaskBar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace {

constexpr int FadeStep = 5;

void SetAlpha(QWidget *Form, int alpha)
{
    // Alpha 0..255 maps to opacity 0.0..1.0, so 128 gives about 0.502.
    Form->setWindowOpacity(alpha / 255.0);
}

std::uint8_t Shade(int channel, double factor)
{
    // Moves the channel by factor × (channel + 127.5), then clamps and rounds. Channel 100 at
    // factor -0.2 gives 100 − 45.5 = 54.5, which rounds half to even to 54.
    return RoundByte(channel + (channel + 127.5) * factor);
}

QColor ShadeColor(const QColor &Color, double factor)
{
    const QColor rgb = Color.toRgb();
    return QColor(Shade(rgb.red(), factor), Shade(rgb.green(), factor), Shade(rgb.blue(), factor));
}

} // namespace

TTaskBarRect TaskBarRectFromScreen(const QRect &geometry, const QRect &available)
{
    // Exclusive ends, as the taskbar rectangle is reported.
    const int left = geometry.x(), top = geometry.y();
    const int right = left + geometry.width(), bottom = top + geometry.height();
    const QRect avail = available.intersected(geometry);
    const int availRight = avail.x() + avail.width(), availBottom = avail.y() + avail.height();

    struct Strip {
        int size;
        TTaskBarRect rect;
    };
    // Ties go to the first strip: bottom, right, top, left.
    const Strip strips[] = {
        {bottom - availBottom, {left, availBottom, right, bottom}},
        {right - availRight, {availRight, top, right, bottom}},
        {avail.y() - top, {left, top, right, avail.y()}},
        {avail.x() - left, {left, top, avail.x(), bottom}},
    };
    // Each strip is the part of the screen outside the available area on one side, and the widest
    // one wins. A 1920x1080 screen with an available height of 1040 gives a bottom strip of 40 and
    // the rectangle (0, 1040, 1920, 1080).
    const Strip *widest = &strips[0];
    for (const Strip &strip : strips) {
        if (strip.size > widest->size)
            widest = &strip;
    }
    // With no gap, or nothing available, the result is a zero-height strip along the bottom edge.
    if (avail.isEmpty() || widest->size <= 0)
        return {left, bottom, right, bottom};
    return widest->rect;
}

void GetTaskBarCoords(TTaskBarRect &Rect)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    Rect = screen ? TaskBarRectFromScreen(screen->geometry(), screen->availableGeometry()) : TTaskBarRect{};
}

int GetDirection(const TTaskBarRect &Rect)
{
    const int height = Rect.Bottom - Rect.Top;
    const int width = Rect.Right - Rect.Left;
    // A rectangle taller than wide is a side bar, left or right by whether it starts at x 0;
    // otherwise it is a top or bottom bar by whether it starts at y 0.
    if (height > width)
        return Rect.Left > 0 ? tbRight : tbLeft;
    return Rect.Top > 0 ? tbBottom : tbTop;
}

QPoint SystrayWindowCoord(int Width, int Height, const TTaskBarRect &Rect, int &Direction)
{
    Direction = GetDirection(Rect);
    // The window goes in the corner at the bar's far end, on the screen side of the bar. A bottom
    // bar with top 1040 and right 1920 and a 300x200 window gives (1620, 840).
    switch (Direction) {
    case tbLeft:
        return {Rect.Right, Rect.Bottom - Height};
    case tbRight:
        return {Rect.Left - Width, Rect.Bottom - Height};
    case tbTop:
        return {Rect.Right - Width, Rect.Bottom};
    default:
        return {Rect.Right - Width, Rect.Top - Height};
    }
}

void GetSystrayWindowCoord(int Width, int Height, int &Direction, QPoint &Point)
{
    TTaskBarRect rect;
    GetTaskBarCoords(rect);
    Point = SystrayWindowCoord(Width, Height, rect, Direction);
}

void SetSystrayWindowCoord(QWidget *Form, const QSize &Frame)
{
    int direction = 0;
    QPoint point;
    GetSystrayWindowCoord(Frame.width(), Frame.height(), direction, point);
    Form->move(point);
}

QPoint ScreenCenterPoint(const QSize &screen, const QSize &form)
{
    // Integer division truncates toward zero, also for a window larger than the screen.
    return {(screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2};
}

void SetScreenCenter(QWidget *Form)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize();
    Form->move(ScreenCenterPoint(screenSize, Form->size()));
}

void SetUserCoord(QWidget *Form, const QPoint &Point)
{
    Form->move(Point);
}

bool PlatformSetsWindowOpacity(const QString &PlatformName)
{
    // Qt has no public question for it; these plugins implement a window's opacity.
    static const QStringList withOpacity = {QStringLiteral("xcb"), QStringLiteral("windows"),
                                            QStringLiteral("cocoa")};
    return withOpacity.contains(PlatformName);
}

bool WindowOpacitySupported()
{
    return PlatformSetsWindowOpacity(QGuiApplication::platformName());
}

bool WindowsPlaceThemselves()
{
    // Wayland does not let a client choose its own window position.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// 0, 5, …, 255 makes 52 values, because 255 is a multiple of FadeStep.
QVector<int> FadeInAlphas()
{
    QVector<int> alphas;
    for (int alpha = 0; alpha <= 255; alpha += FadeStep)
        alphas.append(alpha);
    return alphas;
}

QVector<int> FadeOutAlphas()
{
    QVector<int> alphas;
    for (int alpha = 255; alpha >= 0; alpha -= FadeStep)
        alphas.append(alpha);
    return alphas;
}

// Runs synchronously on the caller's thread. Yielding between steps is the only pause, so how long
// the fade takes depends on scheduling and repaint speed.
void FadeIn(QWidget *Form)
{
    const QVector<int> alphas = FadeInAlphas();
    SetAlpha(Form, alphas.first());
    for (qsizetype i = 1; i < alphas.size(); ++i) {
        QThread::yieldCurrentThread();
        SetAlpha(Form, alphas[i]);
        Form->repaint();
    }
}

void FadeOut(QWidget *Form)
{
    const QVector<int> alphas = FadeOutAlphas();
    SetAlpha(Form, alphas.first());
    for (qsizetype i = 1; i < alphas.size(); ++i) {
        QThread::yieldCurrentThread();
        SetAlpha(Form, alphas[i]);
    }
}

std::uint8_t RoundByte(double Value)
{
    if (Value >= 255)
        Value = 255;
    if (!(Value > 0)) // also catches NaN
        Value = 0;
    // The default rounding mode rounds halves to even.
    return static_cast<std::uint8_t>(std::nearbyint(Value));
}

QColor ColorToDark(const QColor &Color, std::uint8_t Percent)
{
    // Percent 20 gives a factor of -0.2; the clamp in RoundByte keeps each channel within 0..255.
    return ShadeColor(Color, -Percent / 100.0);
}

QColor ColorToLight(const QColor &Color, std::uint8_t Percent)
{
    return ShadeColor(Color, Percent / 100.0);
}
