#include "UTimeTrackingPictures.h"

#include "UColours.h"

#include <QPainter>
#include <QPolygonF>

namespace {

constexpr QColor clStatusColors[] = {
    QColor(255, 102, 0),   // morning planning
    QColor(79, 157, 86),   // working
    QColor(0, 128, 192),   // interrupt
    QColor(124, 124, 124), // pause
};

QPixmap Transparent(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

// A play mark, the triangle Corners, in the working green on a transparent picture of Size.
QPixmap PlayMark(QSize Size, const QPolygonF &Corners)
{
    QPixmap picture = Transparent(Size.width(), Size.height());
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(clStatusColors[1]);
    p.drawPolygon(Corners);
    return picture;
}

} // namespace

QColor StatusColor(int Index)
{
    return Index >= 0 && Index < 4 ? clStatusColors[Index] : QColor(Qt::transparent);
}

// 16 x 16: a square in the status colour (the status box and the menu).
QPixmap StatusSquare(int Index)
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.fillRect(QRect(2, 2, 12, 12), StatusColor(Index).darker(130));
    p.fillRect(QRect(3, 3, 10, 10), StatusColor(Index));
    return picture;
}

// 16 x 16: a clock face in the status colour of Index (the time-tracking tray icon); for -1, the clock
// stopped, a grey ring on white.
QPixmap TrayClock(int Index)
{
    const bool stopped = Index < 0;
    const QColor colour = stopped ? clPanelGlyphGrey : StatusColor(Index);
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), stopped ? 1.5 : 1));
    p.setBrush(stopped ? QColor(Qt::white) : colour);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(stopped ? colour : QColor(Qt::white), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 9.5));
    return picture;
}

// 11 x 14: the start glyph, a play mark.
QPixmap StartGlyph()
{
    return PlayMark(QSize(11, 14), QPolygonF({QPointF(1, 1), QPointF(10, 7), QPointF(1, 13)}));
}

// 11 x 14: the stop glyph, a square.
QPixmap StopGlyph()
{
    QPixmap picture = Transparent(11, 14);
    QPainter p(&picture);
    p.fillRect(QRect(1, 2, 9, 9), clAccentOrange);
    return picture;
}

// 16 x 16: the mark of the task being worked on, a play mark.
QPixmap WorkingMark()
{
    return PlayMark(QSize(16, 16), QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
}

// 16 x 16: two bars in Colour (the paused task's mark, the pause button).
QPixmap PauseBars(const QColor &Colour)
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.fillRect(QRect(4, 3, 3, 10), Colour);
    p.fillRect(QRect(9, 3, 3, 10), Colour);
    return picture;
}

// 16 x 16: an orange tick (the Done item).
QPixmap DoneTick()
{
    QPixmap picture = Transparent(16, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(clAccentOrange, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return picture;
}

// 24 x 24: the panel's dark grey clock.
QPixmap PanelClock()
{
    QPixmap picture = Transparent(24, 24);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(clPanelGlyphGrey, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(QPen(clPanelGlyphGrey, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16.5, 14));
    return picture;
}
