// The result table as a view paints it: colour names become brushes.
#pragma once

#include <QIdentityProxyModel>

/// Passes the result table through unchanged, except that the colour name of a cell
/// (ResultTable::ColourRole) is offered as the brush of Qt::ForegroundRole, the one the item
/// delegate draws the text with.
class ResultTableBrushes : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit ResultTableBrushes(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
