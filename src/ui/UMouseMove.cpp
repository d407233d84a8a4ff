#include "UMouseMove.h"

#include "UTaskBar.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TMouseMove::TMouseMove(QWidget *Control) : QObject(Control), fControl(Control) {}

void TMouseMove::Attach(QWidget *source)
{
    source->installEventFilter(this);
}

void TMouseMove::OnMouseDown(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify)
{
    if (!(Shift & Qt::LeftButton))
        return;
    buttondown = true;
    sx = X;
    sy = Y;
    if (OnNotify)
        OnNotify(Shift, X, Y);
}

void TMouseMove::OnMouseMove(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify)
{
    if (!(Shift & Qt::LeftButton) || !buttondown) {
        buttondown = false;
        return;
    }
    if (X == sx && Y == sy)
        return;
    if (OnNotify)
        OnNotify(Shift, X, Y);
    if (!fControl)
        return;
    emit Moved();
    // Where a window cannot move itself the compositor drags it, and no more moves come here.
    if (!WindowsPlaceThemselves() && fControl->windowHandle() &&
        fControl->windowHandle()->startSystemMove()) {
        buttondown = false;
        return;
    }
    // The grab point stays under the mouse, so the next move again measures from (sx, sy).
    fControl->move(fControl->x() + X - sx, fControl->y() + Y - sy);
}

void TMouseMove::OnMouseUp(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify)
{
    buttondown = false;
    if (OnNotify)
        OnNotify(Shift, X, Y);
}

bool TMouseMove::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (type == QEvent::MouseButtonPress)
            OnMouseDown(mouse->buttons(), at.x(), at.y());
        else if (type == QEvent::MouseMove)
            OnMouseMove(mouse->buttons(), at.x(), at.y());
        else
            OnMouseUp(mouse->buttons(), at.x(), at.y());
        // Consumed here, so an ignored event does not reach the parent again in other coordinates.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
