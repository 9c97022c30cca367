// The 成绩统计 window: the typist's history as curves and tables, with export.
#pragma once

#include "core/history/historyexport.h"
#include "core/history/historyperiod.h"
#include "core/history/historystatistics.h"
#include "gui/shell/windowdrag.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class MessageBoxes;
class PracticeHistory;
class QCustomPlot;
class QTableWidget;

namespace Ui
{
class StatisticsWindow;
}

/// Frameless window that reads the sessions of the chosen period from the history and shows 速度,
/// 击键 or 码长 per session and per day, the bests per length band and the sessions and characters
/// per day. It deletes itself when closed.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    using Today = std::function<QDate()>;
    /// Asks where to save: caption, suggested path and filter in, the chosen path (empty: cancelled) out.
    using SaveFileChooser = std::function<QString(const QString &, const QString &, const QString &)>;

    /// history and boxes must outlive the window; boxes tell of a failed export.
    StatisticsWindow(const PracticeHistory &history, MessageBoxes &boxes, QWidget *parent = nullptr);
    ~StatisticsWindow() override;

    void setToday(Today today);
    void setSaveFileChooser(SaveFileChooser chooser);

    /// Shows the sessions of `kind`; custom takes the days from the date fields.
    void setPeriod(HistoryPeriod::Kind kind);
    void setMetric(HistoryStatistics::Metric metric);
    const HistoryStatistics &statistics() const { return stats_; }

    QCustomPlot *sessionPlot() const;
    QCustomPlot *dayPlot() const;
    QTableWidget *bestsTable() const;
    QTableWidget *daysTable() const;

public slots:
    /// Reads the period again from the history (a session was recorded, the day changed).
    void refresh();
    void exportHistory(HistoryExport::Format format);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showSummary();
    void showPlots();
    void showBests();
    void showDays();

    std::unique_ptr<Ui::StatisticsWindow> ui;
    const PracticeHistory &history_;
    MessageBoxes &boxes_;
    Today today_;
    SaveFileChooser chooser_;
    HistoryStatistics stats_;
    WindowDrag drag_;
};
