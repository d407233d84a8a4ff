/*
 * Paints a picture as a button: the picture sits centred in the widget, the checked picture
 * replaces it while the button is checked, and a one-pixel outline in the focus mark colour shows
 * keyboard focus. TintedPicture makes a copy of a picture whose opaque pixels all take one colour.
 */
#include "UPictureButton.h"

#include "UColours.h"

#include <QPainter>

TPictureButton::TPictureButton(const QPixmap &Picture, const QString &Name, QWidget *parent,
                               const QPixmap &Checked)
    : QAbstractButton(parent), fPicture(Picture), fChecked(Checked)
{
    // Only a button given a checked picture can toggle; with none, isChecked stays false and
    // paintEvent always shows fPicture.
    setCheckable(!Checked.isNull());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // a click acts at once; it need not take the focus first
    setAccessibleName(Name);
    setToolTip(Name);
}

QSize TPictureButton::sizeHint() const
{
    // The logical size, not the pixel count: a 26 x 26 picture with a device pixel ratio of 2 asks
    // for 13 x 13.
    return fPicture.deviceIndependentSize().toSize();
}

void TPictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = isChecked() && !fChecked.isNull() ? fChecked : fPicture;
    painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
    if (hasFocus()) {
        painter.setPen(clFocusMark);
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers width + 1 pixels, so the rectangle is shrunk by one
        // to keep the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

QPixmap TintedPicture(const QPixmap &Picture, const QColor &Colour)
{
    QPixmap tinted(Picture.size());
    // The same ratio as the source keeps the tinted copy at the same logical size.
    tinted.setDevicePixelRatio(Picture.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, Picture);
    // SourceIn keeps the alpha already drawn and replaces the colour, so transparent pixels stay
    // transparent and every other pixel becomes Colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), Colour);
    return tinted;
}
