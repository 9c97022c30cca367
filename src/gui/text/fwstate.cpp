/*
 * Status window that stands beside the main window and shows the figures of a running publication.
 * The constructor builds a fixed-size frameless window that deletes itself when closed, places it
 * with followMainWindow() and counts it in liveWindows, which the destructor decrements and
 * exists() reads. recvzbgb() moves it again whenever the main window moves, and recvstate()
 * refills its fields. The close button emits stopRequested() before closing, and drag_ handles
 * dragging.
 */
#include "gui/text/fwstate.h"

#include "core/app/settingsstore.h"
#include "gui/shell/iconhelper.h"
#include "ui_fwstate.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace
{
// Status windows alive; more than one only while a replaced one waits for its deletion.
int liveWindows = 0;
} // namespace

Fwstate::Fwstate(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Fwstate>())
{
    ui->setupUi(this);
    setProperty("Form", true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(ui->lab_Title->text());
    IconHelper::instance()->setGlyph(ui->lab_Ico, QChar(0xF00A), 12);
    IconHelper::instance()->setGlyph(ui->btnMenu_Close, QChar(0xF00D), 10);
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);
    followMainWindow();
    ++liveWindows;
}

Fwstate::~Fwstate()
{
    --liveWindows;
}

bool Fwstate::exists()
{
    return liveWindows > 0;
}

QPoint Fwstate::placeBeside(const QRect &main, const QRect &available)
{
    // With no known desktop area, the window goes straight to the left of main, with no bounds
    // applied.
    if (available.isEmpty())
        return {main.x() - kWidth, main.y()};
    QPoint place(main.x() - kWidth, main.y());
    // Example: main at x 0, width 800, on a desktop 1920 wide starting at 0. Left gives x -294,
    // which is outside, so x becomes 800, and the clamp to 0..1626 keeps it there.
    if (place.x() < available.left())
        place.setX(main.x() + main.width());
    // Beside a main window that fills the desktop there is no room: the window stays on the desktop.
    place.setX(qBound(available.left(), place.x(), available.right() + 1 - kWidth));
    place.setY(qBound(available.top(), place.y(), available.bottom() + 1 - kHeight));
    return place;
}

void Fwstate::followMainWindow()
{
    // The stored position is where a dragged main window stands; a main window never dragged
    // stands at the left edge, where the left side would be off the desktop.
    const Settings &values = settings();
    QRect main(values.X, values.Y, values.Width, values.Height);
    // Stored X and Y of both 0 are read as a main window never dragged, so the parent's current
    // frame is used. Otherwise the stored position is kept with the parent's current size, and
    // with no parent the stored rectangle stands as it is.
    if (parentWidget() && values.X == 0 && values.Y == 0)
        main = parentWidget()->frameGeometry();
    else if (parentWidget())
        main.setSize(parentWidget()->frameGeometry().size());
    // The bounds come from the screen under the main window's centre, or from the primary screen
    // when no screen is found there.
    const QScreen *screen = QGuiApplication::screenAt(main.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(placeBeside(main, screen ? screen->availableGeometry() : QRect()));
}

void Fwstate::recvstate(const QString &title, const QString &segmentLabel, const QString &article,
                        const QString &publishedText)
{
    ui->titleEdit->setText(title == QStringLiteral("自定义内容") ? settings().Zdname : title);
    ui->segmentEdit->setText(segmentLabel);
    ui->totalEdit->setText(QString::number(article.size()));
    ui->publishedEdit->setText(QString::number(publishedText.size()));
    ui->remainingEdit->setText(QString::number(article.size() - publishedText.size()));
    // Sizes count UTF-16 units. For example, 250 published of 1000 shows as "25.00%".
    ui->progressEdit->setText(QString::number(double(publishedText.size()) / article.size() * 100.0, 'f', 2) +
                              QLatin1Char('%'));
}

void Fwstate::recvzbgb(const int &x, const int &y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    followMainWindow();
}

void Fwstate::on_button_clicked()
{
    emit stopRequested();
    close();
}

void Fwstate::mousePressEvent(QMouseEvent *event)
{
    drag_.press(*this, event);
    event->accept();
}

void Fwstate::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(*this, event);
    event->accept();
}

void Fwstate::mouseReleaseEvent(QMouseEvent *event)
{
    drag_.release();
    event->accept();
}
