// What the program's own dialogs share: no system frame, on top, centred, dragged anywhere.
#pragma once

#include "gui/shell/windowdrag.h"

#include <QDialog>
#include <QPoint>

class QAbstractButton;
class QLabel;

/// Base of the program's frameless dialogs. Skins address them through the "Form" property.
class FramelessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FramelessDialog(QWidget *parent = nullptr);

protected:
    /// Sets the title-bar glyphs, wires the close and cancel buttons to a result of 0, mirrors the
    /// title label into the window title and centres the dialog on the desktop. Call after setupUi.
    void setupTitleBar(QLabel *icon, QLabel *title, QAbstractButton *closeButton,
                       QAbstractButton *cancelButton = nullptr);

    /// Copies the title label's text into the window title.
    void syncWindowTitle();

    /// Ends the dialog with result 1, as the OK buttons do.
    void acceptWithOne();

    /// Maximises or restores the dialog; the title bar's button shows what a click does next.
    void toggleMaximized(QAbstractButton *maxButton);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *titleLabel_ = nullptr;
    WindowDrag drag_;
};
