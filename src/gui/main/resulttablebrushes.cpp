#include "gui/main/resulttablebrushes.h"

#include "core/session/resulttable.h"
#include "gui/shell/contrast.h"

#include <QBrush>

namespace
{

// Beyond this share of white or black a coloured figure no longer looks like its colour.
constexpr double kMostWashed = 0.45;

} // namespace

ResultTableBrushes::ResultTableBrushes(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

void ResultTableBrushes::setBackground(const QColor &background)
{
    if (background == background_)
        return;
    background_ = background;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

ResultTableBrushes::Look ResultTableBrushes::lookOn(const QColor &colour, const QColor &background)
{
    if (!background.isValid())
        return {colour, QColor()};
    double moved = 0;
    const QColor ink = Contrast::readableVersion(colour, {background}, &moved);
    if (moved <= kMostWashed)
        return {ink, QColor()};
    // A mid-tone background: the figure goes on a band of it moved away from where the ink went.
    const QColor away =
        Contrast::luminance(ink) > Contrast::luminance(background) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor band = Contrast::mix(background, away, 0.6);
    return {Contrast::readableVersion(colour, {band}), band};
}

QVariant ResultTableBrushes::data(const QModelIndex &index, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    const QString name = QIdentityProxyModel::data(index, ResultTable::ColourRole).toString();
    const QColor colour(name);
    if (name.isEmpty() || !colour.isValid())
        return QIdentityProxyModel::data(index, role);
    const Look look = lookOn(colour, background_);
    if (role == Qt::ForegroundRole)
        return QBrush(look.ink);
    return look.band.isValid() ? QVariant(QBrush(look.band)) : QVariant();
}
