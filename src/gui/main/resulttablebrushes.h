// The result table as a view paints it: colour names become brushes.
#pragma once

#include "gui/shell/contrast.h"

#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>

/// Passes the result table through unchanged, except that the colour name of a cell
/// (ResultTable::ColourRole) is offered as the brush of Qt::ForegroundRole, the one the item
/// delegate draws the text with. The colour is fitted to the table's background so that it reads
/// there (red stays a red); where that would wash it out, the cell gets a darker or lighter band of
/// the background behind it (Qt::BackgroundRole) on which the colour reads.
class ResultTableBrushes : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit ResultTableBrushes(QObject *parent = nullptr);

    /// The colour the view paints its cells on; an invalid colour draws the names as they are.
    void setBackground(const QColor &background);
    QColor background() const { return background_; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QColor background_;
    /// The look of each colour on the background, worked out once: the view asks for every cell it
    /// paints, twice.
    mutable QHash<QRgb, Contrast::Look> looks_;
};
