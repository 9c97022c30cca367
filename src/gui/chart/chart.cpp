/*
 * Shows a frameless window with three QCustomPlot tabs and draws sample series on them. setupPlots
 * gives each plot one styled graph, which loadPlot later fills. recvChartInfoSlot stores the three
 * series strings, so switching tabs can redraw from them. The check boxes apply interaction,
 * shading, legend and sub-grid settings to all three plots at once. Closing emits sendQuit before
 * the window deletes itself, and the mouse handlers hand dragging to WindowDrag.
 */
#include "gui/chart/chart.h"

#include "core/session/chartseries.h"
#include "gui/chart/plotstyle.h"
#include "gui/shell/iconhelper.h"
#include "ui_chart.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <qcustomplot.h>

namespace
{

// Tick count applied to both axes in setupPlots and again on every loadPlot, since setting data
// and rescaling do not keep it.
constexpr int kTickCount = 10;
// Before any data arrives, the x range starts at 0 and spans this value plus one.
constexpr double kInitialXRange = 1000;

} // namespace

chart::chart(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::chart>())
{
    ui->setupUi(this);
    setWindowTitle(ui->lab_Title->text());
    setProperty("Form", true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    // With this attribute the window is deleted after closing, so the sendQuit from closeEvent is
    // the last signal it sends.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(766, 581);
    IconHelper::instance()->setGlyph(ui->lab_Ico, QChar(0xF012), 10);
    IconHelper::instance()->setGlyph(ui->btnMenu_Close, QChar(0xF00D), 10);
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);
    ui->tabWidget->setCurrentIndex(0);
    setupPlots();
}

chart::~chart() = default;

// An index outside 0 to 2 returns null; every loop in this file uses only 0 to 2.
QCustomPlot *chart::plot(int index) const
{
    switch (index) {
    case 0:
        return ui->plot1;
    case 1:
        return ui->plot2;
    case 2:
        return ui->plot3;
    default:
        return nullptr;
    }
}

void chart::setupPlots()
{
    const QStringList names = {QStringLiteral("速度"), QStringLiteral("击键"), QStringLiteral("码长")};
    for (int i = 0; i < 3; ++i) {
        QCustomPlot *p = plot(i);
        PlotStyle::dressPlot(p, names.at(i));
        // Shading at creation follows the check box's state as loaded from the form; later toggles
        // go through on_ckBackground_stateChanged.
        PlotStyle::dressGraph(p->addGraph(), names.at(i), ui->ckBackground->isChecked());
        p->xAxis->setRange(0, kInitialXRange + 1, Qt::AlignLeft);
        PlotStyle::setTickCount(p->xAxis, kTickCount);
        PlotStyle::setTickCount(p->yAxis, kTickCount);
        p->graph(0)->rescaleAxes();
        p->replot();
    }
}

void chart::recvChartInfoSlot(const QString &info, const QString &speeds, const QString &keystrokes,
                              const QString &codeLengths)
{
    // All three series are kept so that on_tabWidget_currentChanged can redraw any tab later.
    info_ = info;
    speeds_ = speeds;
    keystrokes_ = keystrokes;
    codeLengths_ = codeLengths;
    ui->lab_Title->setText(info);
    // Only the speed series is drawn here, so the count label shows the speed count whichever tab
    // is open.
    LoadPlot1();
}

void chart::loadPlot(int index, const QString &series)
{
    const ChartSeries::Points points = ChartSeries::points(series);
    // labInfo is shared by all tabs, so it shows the count of whichever series was drawn last.
    ui->labInfo->setText(QStringLiteral("共 %1 条数据").arg(points.x.size()));

    QCustomPlot *p = plot(index);
    p->graph(0)->setData(points.x, points.y);
    PlotStyle::setTickCount(p->xAxis, kTickCount);
    PlotStyle::setTickCount(p->yAxis, kTickCount);
    // With false, the axes may shrink as well as grow to fit the new data.
    p->graph(0)->rescaleAxes(false);
    p->replot();
}

void chart::LoadPlot1()
{
    loadPlot(0, speeds_);
}

void chart::LoadPlot2()
{
    loadPlot(1, keystrokes_);
}

void chart::LoadPlot3()
{
    loadPlot(2, codeLengths_);
}

void chart::on_tabWidget_currentChanged(int index)
{
    // A tab without samples keeps what it showed and the count stays.
    if (index == 0 && !speeds_.isEmpty())
        LoadPlot1();
    else if (index == 1 && !keystrokes_.isEmpty())
        LoadPlot2();
    else if (index == 2 && !codeLengths_.isEmpty())
        LoadPlot3();
}

void chart::on_ckMove_stateChanged(int state)
{
    // Any nonzero state, partially checked included, counts as on. Off leaves only iSelectOther,
    // so dragging and zooming stop.
    for (int i = 0; i < 3; ++i)
        plot(i)->setInteractions(state != 0 ? QCP::Interactions(QCP::iRangeDrag | QCP::iRangeZoom)
                                            : QCP::Interactions(QCP::iSelectOther));
}

void chart::on_ckBackground_stateChanged(int state)
{
    for (int i = 0; i < 3; ++i) {
        // A fully transparent brush hides the fill without removing the graph's brush setting.
        plot(i)->graph(0)->setBrush(state != 0 ? QBrush(PlotStyle::shade()) : QBrush(QColor(0, 0, 0, 0)));
        plot(i)->replot();
    }
}

void chart::on_ckText_stateChanged(int state)
{
    for (int i = 0; i < 3; ++i) {
        plot(i)->legend->setVisible(state != 0);
        plot(i)->replot();
    }
}

void chart::on_ckXGrid_stateChanged(int state)
{
    for (int i = 0; i < 3; ++i) {
        plot(i)->xAxis->grid()->setSubGridVisible(state != 0);
        plot(i)->replot();
    }
}

void chart::on_ckYGrid_stateChanged(int state)
{
    for (int i = 0; i < 3; ++i) {
        plot(i)->yAxis->grid()->setSubGridVisible(state != 0);
        plot(i)->replot();
    }
}

void chart::closeEvent(QCloseEvent *event)
{
    // The event is always accepted, so the window closes and, through WA_DeleteOnClose, deletes
    // itself.
    emit sendQuit(registryKey());
    event->accept();
}

void chart::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through close(), and so through closeEvent and sendQuit.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void chart::mousePressEvent(QMouseEvent *event)
{
    // WindowDrag sees the press first; the base handler still runs afterwards.
    drag_.press(*this, event);
    QWidget::mousePressEvent(event);
}

void chart::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(*this, event);
    QWidget::mouseMoveEvent(event);
}

void chart::mouseReleaseEvent(QMouseEvent *event)
{
    drag_.release();
    QWidget::mouseReleaseEvent(event);
}
