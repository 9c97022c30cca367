/*
 * Shows the practice history for a chosen period as a summary line, a plot per session, a plot per
 * day, a table of bests per band and a table of days. refresh recomputes stats_ from the history
 * for the period and redraws all four parts, while a metric change redraws only the plots. The
 * current date and the save-file dialog are hooks held in today_ and chooser_, so setToday and
 * setSaveFileChooser can replace them. The window has no frame; drag_ moves it through the mouse
 * handlers, and Escape closes it.
 */
#include "gui/history/statisticswindow.h"

#include "core/history/practicehistory.h"
#include "core/session/messageboxes.h"
#include "gui/chart/plotstyle.h"
#include "gui/shell/iconhelper.h"
#include "ui_statisticswindow.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardPaths>
#include <qcustomplot.h>

namespace
{

// Used for both axes of both plots and for the date ticker.
constexpr int kTickCount = 8;

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

// An invalid best shows a dash; otherwise the cell holds the value, a line break, the date, and
// the title or a placeholder if the title is empty.
QString bestCell(const HistoryStatistics::Best &best)
{
    if (!best.isValid())
        return QStringLiteral("—");
    const QString title = best.title.isEmpty() ? QStringLiteral("（无标题）") : best.title;
    return number(best.value) + QLatin1Char('\n') + best.at.toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char(' ') + title;
}

// Rounded to whole seconds: 3725.4 gives "1:02:05" and 125 gives "2:05"; hours appear only from
// 3600 seconds.
QString duration(double seconds)
{
    const int total = qRound(seconds);
    return total >= 3600 ? QStringLiteral("%1:%2:%3")
                               .arg(total / 3600)
                               .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(total % 60, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

void fillRow(QTableWidget *table, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        // The first column is left-aligned; every other column is centred.
        item->setTextAlignment(column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));
        table->setItem(row, column, item);
    }
}

void setupTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

} // namespace

// By default today is the system date and the chooser is a save dialog parented to this window.
StatisticsWindow::StatisticsWindow(const PracticeHistory &history, MessageBoxes &boxes, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::StatisticsWindow>())
    , history_(history)
    , boxes_(boxes)
    , today_([] { return QDate::currentDate(); })
    , chooser_([this](const QString &caption, const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(this, caption, suggested, filter);
    })
{
    ui->setupUi(this);
    setWindowTitle(ui->lab_Title->text());
    setProperty("Form", true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    // Closing, including by Escape, deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    IconHelper::instance()->setGlyph(ui->lab_Ico, QChar(0xF080), 10);
    IconHelper::instance()->setGlyph(ui->btnMenu_Close, QChar(0xF00D), 10);
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);

    ui->cboPeriod->addItems(HistoryPeriod::names());
    ui->cboMetric->addItems(HistoryStatistics::metricNames());
    const QDate today = today_();
    // The custom range starts as the last 30 days including today. The date edits stay disabled
    // until the Custom period is chosen.
    ui->dateFrom->setDate(today.addDays(-29));
    ui->dateTo->setDate(today);
    ui->dateFrom->setEnabled(false);
    ui->dateTo->setEnabled(false);

    const QStringList metrics = HistoryStatistics::metricNames();
    // Both plots start dressed for the first metric; only the day plot passes true to dressGraph.
    for (QCustomPlot *plot : {ui->plotSessions, ui->plotDays}) {
        PlotStyle::dressPlot(plot, metrics.at(0));
        PlotStyle::dressGraph(plot->addGraph(), metrics.at(0), plot == ui->plotDays);
        PlotStyle::setTickCount(plot->xAxis, kTickCount);
        PlotStyle::setTickCount(plot->yAxis, kTickCount);
        plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    }
    ui->plotSessions->xAxis->setLabel(QStringLiteral("第几场"));
    ui->plotSessions->xAxis->setLabelColor(Qt::white);
    QSharedPointer<QCPAxisTickerDateTime> dates(new QCPAxisTickerDateTime);
    dates->setDateTimeFormat(QStringLiteral("MM-dd"));
    dates->setTickCount(kTickCount);
    // Day-plot keys are seconds, from dateTimeToKey, which is why the padding in showPlots uses
    // 86400 for a day.
    ui->plotDays->xAxis->setTicker(dates);

    setupTable(ui->tableBests, {QStringLiteral("字数"), QStringLiteral("场数"), QStringLiteral("最高速度"),
                                QStringLiteral("最高击键"), QStringLiteral("最低码长")});
    setupTable(ui->tableDays, {QStringLiteral("日期"), QStringLiteral("场数"), QStringLiteral("字数"),
                               QStringLiteral("用时"), QStringLiteral("速度"), QStringLiteral("击键"),
                               QStringLiteral("码长")});
    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 2);
    ui->splitter->setSizes({320, 290});

    // The combo index is cast straight to the enum, so the order of names() must match the enum
    // values; the same holds for the metric box.
    connect(ui->cboPeriod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setPeriod(HistoryPeriod::Kind(index)); });
    connect(ui->cboMetric, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setMetric(HistoryStatistics::Metric(index)); });
    // Date edits trigger a refresh only under Custom, because no other period reads them.
    for (QDateEdit *edit : {ui->dateFrom, ui->dateTo})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (ui->cboPeriod->currentIndex() == HistoryPeriod::Custom)
                refresh();
        });
    connect(ui->btnExportCsv, &QPushButton::clicked, this, [this] { exportHistory(HistoryExport::Csv); });
    connect(ui->btnExportJson, &QPushButton::clicked, this, [this] { exportHistory(HistoryExport::Json); });
    resize(900, 680);
    // The window is centred on the primary screen if there is one.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // refresh runs last, once every widget, graph and table is set up.
    refresh();
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::setToday(Today today)
{
    // A new today moves the period bounds and the export file name, so the window refreshes at
    // once.
    today_ = std::move(today);
    refresh();
}

void StatisticsWindow::setSaveFileChooser(SaveFileChooser chooser)
{
    chooser_ = std::move(chooser);
}

void StatisticsWindow::setPeriod(HistoryPeriod::Kind kind)
{
    // Setting a different index emits currentIndexChanged, which calls setPeriod again with a
    // matching index, so the work below runs once. When the index already matches, no signal fires
    // and the code falls through.
    if (ui->cboPeriod->currentIndex() != kind) {
        ui->cboPeriod->setCurrentIndex(kind); // comes back here through the selector
        return;
    }
    ui->dateFrom->setEnabled(kind == HistoryPeriod::Custom);
    ui->dateTo->setEnabled(kind == HistoryPeriod::Custom);
    refresh();
}

void StatisticsWindow::setMetric(HistoryStatistics::Metric metric)
{
    // Same round trip as setPeriod; a metric change only needs the plots.
    if (ui->cboMetric->currentIndex() != metric) {
        ui->cboMetric->setCurrentIndex(metric);
        return;
    }
    showPlots();
}

QCustomPlot *StatisticsWindow::sessionPlot() const
{
    return ui->plotSessions;
}

QCustomPlot *StatisticsWindow::dayPlot() const
{
    return ui->plotDays;
}

QTableWidget *StatisticsWindow::bestsTable() const
{
    return ui->tableBests;
}

QTableWidget *StatisticsWindow::daysTable() const
{
    return ui->tableDays;
}

void StatisticsWindow::refresh()
{
    // Only sessions between the period's from and to dates go into stats_.
    const HistoryPeriod period = HistoryPeriod::of(HistoryPeriod::Kind(ui->cboPeriod->currentIndex()),
                                                   today_(), ui->dateFrom->date(), ui->dateTo->date());
    stats_ = HistoryStatistics(history_.sessions(period.from(), period.to()));
    showSummary();
    showPlots();
    showBests();
    showDays();
}

void StatisticsWindow::showSummary()
{
    // Export stays disabled while the period has no sessions.
    const bool any = !stats_.isEmpty();
    ui->btnExportCsv->setEnabled(any);
    ui->btnExportJson->setEnabled(any);
    // An unopened history is reported first, then an empty history under All, then an empty
    // period.
    if (!history_.isOpen())
        ui->labSummary->setText(QStringLiteral("成绩历史无法打开，没有可显示的成绩。"));
    else if (!any && ui->cboPeriod->currentIndex() == HistoryPeriod::All)
        ui->labSummary->setText(QStringLiteral("还没有成绩记录。每打完一段，成绩都会记在这里。"));
    else if (!any)
        ui->labSummary->setText(QStringLiteral("这个时段没有成绩记录。"));
    else
        ui->labSummary->setText(QStringLiteral("共 %1 场，%2 天，%3 字")
                                    .arg(stats_.sessions().size())
                                    .arg(stats_.days().size())
                                    .arg(stats_.totalCharacters()));
}

void StatisticsWindow::showPlots()
{
    const auto metric = HistoryStatistics::Metric(ui->cboMetric->currentIndex());
    const QString name = HistoryStatistics::metricNames().value(metric);
    QVector<double> x;
    QVector<double> y;
    // x is the session's 1-based place in the period. Sessions without a value are skipped but
    // keep their number, so sessions 1 to 3 with no value for 2 plot at x = 1 and 3.
    for (int i = 0; i < stats_.sessions().size(); ++i) {
        bool has = false;
        const double v = HistoryStatistics::value(stats_.sessions().at(i), metric, &has);
        if (has) {
            x << i + 1;
            y << v;
        }
    }
    // true tells the graph the keys are already sorted.
    ui->plotSessions->graph(0)->setData(x, y, true);
    x.clear();
    y.clear();
    for (const HistoryStatistics::Day &day : stats_.days()) {
        bool has = false;
        const double v = HistoryStatistics::value(day, metric, &has);
        if (has) {
            // Each day is placed at noon so its point sits mid-day on the date axis.
            x << QCPAxisTickerDateTime::dateTimeToKey(QDateTime(day.date, QTime(12, 0)));
            y << v;
        }
    }
    ui->plotDays->graph(0)->setData(x, y, true);
    for (QCustomPlot *plot : {ui->plotSessions, ui->plotDays}) {
        plot->yAxis->setLabel(name);
        plot->graph(0)->setName(name);
        plot->graph(0)->rescaleAxes();
        // A single point or a flat line still gets a visible span around it.
        const QCPRange xs = plot->xAxis->range();
        const QCPRange ys = plot->yAxis->range();
        // The x padding is 0.6 of a session, or 0.6 of a day in seconds (51840).
        const double xPad = plot == ui->plotDays ? 86400 * 0.6 : 0.6;
        plot->xAxis->setRange(xs.lower - xPad, xs.upper + xPad);
        // The y padding is the largest of 10% of the span, 5% of the top and 0.1, e.g. a single
        // point at 50 gives 47.5 to 52.5. The lower bound never goes below 0.
        const double yPad = qMax(ys.size() * 0.1, qMax(ys.upper * 0.05, 0.1));
        plot->yAxis->setRange(qMax(0.0, ys.lower - yPad), ys.upper + yPad);
        plot->replot();
    }
}

void StatisticsWindow::showBests()
{
    const auto &bands = stats_.bands();
    ui->tableBests->setRowCount(bands.size());
    for (int row = 0; row < bands.size(); ++row) {
        const HistoryStatistics::Band &band = bands.at(row);
        fillRow(ui->tableBests, row,
                {band.name, QString::number(band.sessions), bestCell(band.speed), bestCell(band.keystrokes),
                 bestCell(band.codeLength)});
    }
    // Best cells have two lines, so rows are resized to fit them.
    ui->tableBests->resizeRowsToContents();
}

void StatisticsWindow::showDays()
{
    // Newest first: the day just practised is the one looked for.
    const auto &days = stats_.days();
    ui->tableDays->setRowCount(days.size());
    for (int row = 0; row < days.size(); ++row) {
        // The index is reversed, so row 0 is the last day in stats_.
        const HistoryStatistics::Day &day = days.at(days.size() - 1 - row);
        bool has = false;
        // has is set again by each value call, so every cell reads its own flag.
        const auto cell = [&day, &has](HistoryStatistics::Metric metric) {
            const double v = HistoryStatistics::value(day, metric, &has);
            return has ? number(v) : QStringLiteral("—");
        };
        fillRow(ui->tableDays, row,
                {day.date.toString(QStringLiteral("yyyy-MM-dd")), QString::number(day.sessions),
                 QString::number(day.characters), duration(day.seconds), cell(HistoryStatistics::Speed),
                 cell(HistoryStatistics::Keystrokes), cell(HistoryStatistics::CodeLength)});
    }
}

void StatisticsWindow::exportHistory(HistoryExport::Format format)
{
    const bool csv = format == HistoryExport::Csv;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested file sits in the documents folder and is named from today_, so a replaced
    // today changes it too.
    const QString suggested = QDir(folder).filePath(HistoryExport::suggestedFileName(format, today_()));
    const QString path =
        chooser_(QStringLiteral("导出成绩（%1 场）").arg(stats_.sessions().size()), suggested,
                 csv ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("JSON 文件 (*.json)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // On failure the error is shown and the summary stays as it was.
    if (!HistoryExport::write(path, format, stats_.sessions(), &error)) {
        boxes_.showInfoBox(error);
        return;
    }
    // The export notice replaces the summary until the next refresh.
    ui->labSummary->setText(QStringLiteral("已导出 %1 场成绩到 %2")
                                .arg(stats_.sessions().size())
                                .arg(QDir::toNativeSeparators(path)));
}

void StatisticsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatisticsWindow::mousePressEvent(QMouseEvent *event)
{
    // The drag helper sees each press, move and release before the base handler still gets the
    // event.
    drag_.press(*this, event);
    QWidget::mousePressEvent(event);
}

void StatisticsWindow::mouseMoveEvent(QMouseEvent *event)
{
    drag_.move(*this, event);
    QWidget::mouseMoveEvent(event);
}

void StatisticsWindow::mouseReleaseEvent(QMouseEvent *event)
{
    drag_.release();
    QWidget::mouseReleaseEvent(event);
}
