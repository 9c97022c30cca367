/*
 * Base for frameless, always-on-top dialogs. setupTitleBar sets the icon and close glyphs, wires
 * the close button and the optional cancel button to reject, copies the title label into the
 * window title, and centres the dialog on the primary screen. Mouse presses, moves and releases
 * are handed to drag_ and accepted there, so they go no further.
 */
#include "gui/shell/framelessdialog.h"

#include "gui/shell/iconhelper.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

FramelessDialog::FramelessDialog(QWidget *parent)
    : QDialog(parent)
{
    setProperty("Form", true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void FramelessDialog::setupTitleBar(QLabel *icon, QLabel *title, QAbstractButton *closeButton,
                                    QAbstractButton *cancelButton)
{
    titleLabel_ = title;
    IconHelper::instance()->setGlyph(icon, QChar(0xF00A), 12);
    IconHelper::instance()->setGlyph(closeButton, QChar(0xF00D), 10);
    connect(closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
    if (cancelButton)
        connect(cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    syncWindowTitle();

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desktop = screen->geometry();
        // Centring uses the dialog's size at this call, so it belongs after the layout is set up.
        move(desktop.width() / 2 - width() / 2, desktop.height() / 2 - height() / 2);
    }
}

void FramelessDialog::syncWindowTitle()
{
    // Without a title label, the window title is left as it is.
    if (titleLabel_)
        setWindowTitle(titleLabel_->text());
}

void FramelessDialog::acceptWithOne()
{
    // done(1) sets the result before close hides the dialog.
    done(1);
    close();
}

void FramelessDialog::mousePressEvent(QMouseEvent *event)
{
    drag_.press(*this, event);
    event->accept();
}

void FramelessDialog::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(*this, event);
    event->accept();
}

void FramelessDialog::mouseReleaseEvent(QMouseEvent *event)
{
    drag_.release();
    event->accept();
}

void FramelessDialog::toggleMaximized(QAbstractButton *maxButton)
{
    if (isMaximized()) {
        showNormal();
        maxButton->setToolTip(QStringLiteral("最大化"));
        IconHelper::instance()->setGlyph(maxButton, QChar(0xF096), 10);
    } else {
        showMaximized();
        maxButton->setToolTip(QStringLiteral("还原"));
        IconHelper::instance()->setGlyph(maxButton, QChar(0xF079), 10);
    }
}
