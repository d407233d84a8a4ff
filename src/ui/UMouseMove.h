#pragma once
// Dragging a borderless window by its header.

#include <QObject>

#include <functional>

class QWidget;

// Optional observer of the drag events: mouse buttons held, X, Y.
using TMouseMoveNotify = std::function<void(Qt::MouseButtons, int, int)>;

class TMouseMove : public QObject {
    Q_OBJECT
public:
    // Control is the window that moves; the helper is its child.
    explicit TMouseMove(QWidget *Control);

    // Routes the mouse presses, moves and releases of source (the header, the title) to this helper.
    void Attach(QWidget *source);

    // X and Y are in the coordinates of the control that got the mouse-down.
    void OnMouseDown(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify = {});
    void OnMouseMove(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify = {});
    void OnMouseUp(Qt::MouseButtons Shift, int X, int Y, const TMouseMoveNotify &OnNotify = {});

    bool ButtonDown() const { return buttondown; }

signals:
    // The user moved the window: the helper moved it, or handed the drag to the compositor where windows do
    // not place themselves.
    void Moved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool buttondown = false;
    int sx = 0;
    int sy = 0;
    QWidget *fControl;
};
