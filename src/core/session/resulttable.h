// The result table below the typing area: one row per session, 15 columns.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

struct Settings;

/// Rows of result cells with the column switches and widths; a table view renders it. The text colour
/// of a cell is a colour name under ColourRole (none for the view's own colour): brushes belong to the
/// GUI library, so the view turns the name into the brush it paints with.
class ResultTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 15;
    static constexpr int kDefaultWidth = 90;
    /// The data role of a cell's colour name ("red", "green", "blue").
    static constexpr int ColourRole = Qt::UserRole + 1;

    explicit ResultTable(QObject *parent = nullptr);

    /// "速度" … "错字".
    static QStringList headers();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The text of a cell; empty for a row not written yet.
    QString cell(int row, int column) const;
    /// Writes one cell, adding rows up to row as needed.
    void setCell(int row, int column, const QString &text);
    /// Writes all 15 cells of a row.
    void setRow(int row, const QStringList &cells);
    /// All cells of a row become empty (colours too).
    void clearRow(int row);
    /// Sets the colour name of a cell ("" for the default colour).
    void setCellColour(int row, int column, const QString &colour);
    QString cellColour(int row, int column) const;
    /// Removes every row.
    void removeAllRows();

    /// `showResultColumn`: column i is hidden when its switch (`Sudu` … `Cuozi`) is off.
    void applyColumnSwitches(const Settings &settings);
    bool isColumnHidden(int column) const { return hidden_.value(column); }

    int columnWidth(int column) const { return widths_.value(column); }
    /// Column 0 at 130 and the others at 86, for a long 速度 text.
    void useWideSpeedColumn();
    /// All 15 columns at 90.
    void resetColumnWidths();

signals:
    /// Column visibility or widths changed.
    void columnLayoutChanged();

private:
    struct Row {
        QStringList cells;
        QStringList colours;
    };
    void ensureRow(int row);

    QVector<Row> rows_;
    QVector<bool> hidden_;
    QVector<int> widths_;
};
