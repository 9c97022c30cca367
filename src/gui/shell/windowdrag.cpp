/*
 * A left press stores the cursor's offset from the window; moves then place the window so that
 * offset holds while the button stays down.
 */
#include "gui/shell/windowdrag.h"

#include <QMouseEvent>
#include <QWidget>

void WindowDrag::press(const QWidget &window, const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        offset_ = event->globalPos() - window.pos();
    }
}

void WindowDrag::move(QWidget &window, const QMouseEvent *event) const
{
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        window.move(event->globalPos() - offset_);
}
