// Moving a frameless window by dragging it with the left mouse button.
#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

/// The drag state of one window; the window forwards its mouse events here.
class WindowDrag
{
public:
    /// A left press starts a drag at the cursor's offset from the window origin.
    void press(const QWidget &window, const QMouseEvent *event);
    /// While dragging with the left button held, the window follows the cursor.
    void move(QWidget &window, const QMouseEvent *event) const;
    void release() { dragging_ = false; }
    bool isDragging() const { return dragging_; }

private:
    bool dragging_ = false;
    QPoint offset_;
};
