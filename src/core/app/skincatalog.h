// The skins that ship inside the program.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// Built-in skins as (label, stem) pairs in menu order; the first seven are the classic family.
class SkinCatalog
{
public:
    static const QList<QPair<QString, QString>> &builtIn();
    static QStringList builtInStems();
    static QStringList classicStems();

    /// Where a skin's sheet is read from: ":/qss/<stem>.css" for a built-in skin, otherwise
    /// "<dataFolder>/skin/<stem>.css". A stem that would leave the folder yields an empty path.
    static QString sheetPath(const QString &stem, const QString &dataFolder);
};
