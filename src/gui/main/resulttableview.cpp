/*
 * Shows the result table through a ResultTableBrushes proxy. Column visibility and width are
 * copied from the table at construction, on layout changes and on model resets. The proxy's
 * background follows style and palette changes, so cell colours stay fitted to what the view is
 * painted on.
 */
#include "gui/main/resulttableview.h"

#include "core/session/resulttable.h"
#include "gui/main/resulttablebrushes.h"

#include <QEvent>
#include <QHeaderView>

ResultTableView::ResultTableView(ResultTable &table, QWidget *parent)
    : QTableView(parent)
    , table_(table)
    , brushes_(new ResultTableBrushes(this))
{
    brushes_->setSourceModel(&table_);
    setModel(brushes_);
    setObjectName(QStringLiteral("tableView"));
    setAccessibleName(QStringLiteral("成绩栏"));
    verticalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(&table_, &ResultTable::columnLayoutChanged, this, &ResultTableView::applyColumnLayout);
    // A reset of the model (清空成绩栏) gives the header its sections back, all shown.
    connect(&table_, &QAbstractItemModel::modelReset, this, &ResultTableView::applyColumnLayout);
    // Both are called once here, so the columns and colours are right before any signal arrives.
    applyColumnLayout();
    followBackground();
}

void ResultTableView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        followBackground();
}

void ResultTableView::followBackground()
{
    // The palette's base colour is what the cells are normally painted on.
    QColor background = palette().color(QPalette::Base);
    // A see-through table (a background picture) shows the window behind it.
    if (background.alpha() < 255)
        background = window()->palette().color(QPalette::Window);
    // setBackground returns early on an unchanged colour, so repeated style events do not clear
    // the cached looks.
    brushes_->setBackground(background);
}

void ResultTableView::applyColumnLayout()
{
    // Every column up to ResultTable::kColumns is set from the table, shown ones included, so a
    // reset cannot leave stale hidden columns.
    for (int column = 0; column < ResultTable::kColumns; ++column) {
        setColumnHidden(column, table_.isColumnHidden(column));
        setColumnWidth(column, table_.columnWidth(column));
    }
}
