/*
 * Holds the result rows as a Qt table model. Each row keeps 15 cell texts and 15 colour names, and
 * writes grow the table on demand through ensureRow, so rows can be filled by index in any order.
 * Views read the text, a centred alignment and the colour name through data. Column visibility and
 * widths live beside the rows and are announced only through columnLayoutChanged, not through
 * model signals.
 */
#include "core/session/resulttable.h"

#include "core/app/settings.h"

namespace
{

// The cells and colours lists of a new or cleared row both start with kColumns empty strings, so
// at() on any valid column stays in range.
QStringList emptyCells()
{
    QStringList cells;
    for (int i = 0; i < ResultTable::kColumns; ++i)
        cells << QString();
    return cells;
}

} // namespace

ResultTable::ResultTable(QObject *parent)
    : QAbstractTableModel(parent)
    , hidden_(kColumns, false)
    , widths_(kColumns, kDefaultWidth)
{
}

QStringList ResultTable::headers()
{
    return {QStringLiteral("速度"), QStringLiteral("击键"), QStringLiteral("码长"), QStringLiteral("字数"),
            QStringLiteral("时间"), QStringLiteral("回改"), QStringLiteral("退格"), QStringLiteral("回车"),
            QStringLiteral("键数"), QStringLiteral("选重"), QStringLiteral("键准"), QStringLiteral("键法"),
            QStringLiteral("重打"), QStringLiteral("打词"), QStringLiteral("错字")};
}

int ResultTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : rows_.size();
}

int ResultTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= kColumns)
        return QVariant();
    const Row &row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.at(index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // An empty name yields an invalid QVariant, so the view keeps its own colour.
    case ColourRole: {
        const QString colour = row.colours.at(index.column());
        return colour.isEmpty() ? QVariant() : QVariant(colour);
    }
    default:
        return QVariant();
    }
}

QVariant ResultTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ResultTable::ensureRow(int row)
{
    if (row < rows_.size())
        return;
    // Rows from the current end to row inclusive are announced in one insert; with 2 rows,
    // ensureRow(4) inserts rows 2, 3 and 4.
    beginInsertRows(QModelIndex(), rows_.size(), row);
    while (rows_.size() <= row)
        rows_.append(Row{emptyCells(), emptyCells()});
    endInsertRows();
}

QString ResultTable::cell(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= kColumns)
        return QString();
    return rows_.at(row).cells.at(column);
}

void ResultTable::setCell(int row, int column, const QString &text)
{
    // A negative row or an out-of-range column is ignored; a row beyond the end is created first.
    if (row < 0 || column < 0 || column >= kColumns)
        return;
    ensureRow(row);
    rows_[row].cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void ResultTable::setRow(int row, const QStringList &cells)
{
    if (row < 0)
        return;
    ensureRow(row);
    // value gives an empty string for a missing entry, so a short list leaves the remaining
    // columns empty and extra entries are ignored; colours stay untouched.
    for (int column = 0; column < kColumns; ++column)
        rows_[row].cells[column] = cells.value(column);
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void ResultTable::clearRow(int row)
{
    if (row < 0)
        return;
    ensureRow(row);
    rows_[row] = Row{emptyCells(), emptyCells()};
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void ResultTable::setCellColour(int row, int column, const QString &colour)
{
    if (row < 0 || column < 0 || column >= kColumns)
        return;
    ensureRow(row);
    rows_[row].colours[column] = colour;
    // Only ColourRole is named as changed, so views need not fetch the text again.
    emit dataChanged(index(row, column), index(row, column), {ColourRole});
}

QString ResultTable::cellColour(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= kColumns)
        return QString();
    return rows_.at(row).colours.at(column);
}

void ResultTable::removeAllRows()
{
    // A model reset rather than a row removal, since every row goes at once.
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ResultTable::applyColumnSwitches(const Settings &s)
{
    const bool shown[kColumns] = {s.Sudu,     s.Jijian, s.Machang, s.Zishu,   s.Shijian,
                                  s.Huigai,   s.Tuige,  s.Huiche,  s.Jianshu, s.Xuanchong,
                                  s.Jianzhun, s.Jianfa, s.Chongda, s.Daci,    s.Cuozi};
    bool changed = false;
    for (int column = 0; column < kColumns; ++column) {
        // changed turns true once any column's hidden state differs, so the signal fires only when
        // the layout really changes.
        changed = changed || hidden_[column] != !shown[column];
        hidden_[column] = !shown[column];
    }
    if (changed)
        emit columnLayoutChanged();
}

void ResultTable::useWideSpeedColumn()
{
    widths_[0] = 130;
    for (int column = 1; column < kColumns; ++column)
        widths_[column] = 86;
    emit columnLayoutChanged();
}

void ResultTable::resetColumnWidths()
{
    widths_.fill(kDefaultWidth);
    emit columnLayoutChanged();
}
