// The texts and cloud groups a new database starts with.
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

/// Built-in classical passages (so competitions and random texts work on an empty database)
/// and the first cloud type-along groups.
class SeedTexts
{
public:
    /// (title, content) pairs.
    static QVector<QPair<QString, QString>> articles();
    /// (group name, group number) pairs; numbers are above 1000 as the program expects.
    static QVector<QPair<QString, QString>> cloudGroups();
};
