#include "gui/main/resulttablebrushes.h"

#include "core/session/resulttable.h"

#include <QBrush>
#include <QColor>

ResultTableBrushes::ResultTableBrushes(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

QVariant ResultTableBrushes::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ForegroundRole)
        return QIdentityProxyModel::data(index, role);
    const QString name = QIdentityProxyModel::data(index, ResultTable::ColourRole).toString();
    const QColor colour(name);
    return name.isEmpty() || !colour.isValid() ? QVariant() : QVariant(QBrush(colour));
}
