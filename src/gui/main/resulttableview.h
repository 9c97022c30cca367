// The result table (成绩栏) below the typing area.
#pragma once

#include <QTableView>

class ResultTable;
class ResultTableBrushes;

/// Shows the session's result table: read-only, no grid, no horizontal scroll bar, whole rows
/// selected, cells in their colours; hidden columns and widths follow the table's column layout.
class ResultTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ResultTableView(ResultTable &table, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColumnLayout();
    /// Tells the brushes the colour the cells are painted on.
    void followBackground();

    ResultTable &table_;
    ResultTableBrushes *brushes_;
};
