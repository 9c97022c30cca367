/*
 * Proxies the result table and turns each cell's colour name into brushes fitted to the view's
 * background. One Contrast look is kept per colour.
 */
#include "gui/main/resulttablebrushes.h"

#include "core/session/resulttable.h"
#include "gui/shell/contrast.h"

#include <QBrush>

ResultTableBrushes::ResultTableBrushes(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

void ResultTableBrushes::setBackground(const QColor &background)
{
    if (background == background_)
        return;
    background_ = background;
    // Every cached look depends on the old background, so the cache is emptied. The whole table is
    // then flagged changed for both colour roles.
    looks_.clear();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

QVariant ResultTableBrushes::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    const QString name = QIdentityProxyModel::data(index, ResultTable::ColourRole).toString();
    const QColor colour(name);
    // A cell with an empty or unparsable name keeps the source's own brushes.
    if (name.isEmpty() || !colour.isValid())
        return QIdentityProxyModel::data(index, role);
    // Without a background, the raw colour becomes the text brush and no band is drawn.
    if (!background_.isValid())
        return role == Qt::ForegroundRole ? QVariant(QBrush(colour)) : QVariant();
    auto look = looks_.constFind(colour.rgba());
    if (look == looks_.constEnd())
        look = looks_.insert(colour.rgba(), Contrast::lookOn(colour, {background_}));
    if (role == Qt::ForegroundRole)
        return QBrush(look->ink);
    // An invalid band means the colour reads on its own, so no background brush is returned.
    return look->band.isValid() ? QVariant(QBrush(look->band)) : QVariant();
}
