// Small helpers around QSqlQuery: bind positional values, run, read one row.
#pragma once

#include "sqlrow.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <QVector>
#include <functional>

class Sql
{
public:
    /// A statement and the values bound to it in order.
    struct Statement {
        QString text;
        QVariantList values;
    };

    /// The conditions (SQL conditions with their values) joined into one that holds when all of
    /// them hold.
    static Statement allOf(const QVector<Statement> &conditions);

    /// A value as it is stored: a null text as an empty one (a null QString would bind as SQL NULL),
    /// and no NUL in a text (PostgreSQL cannot hold one, its driver cuts the statement there, and
    /// no text we keep means anything by one: both back ends store the text without them).
    static QVariant storable(const QVariant &v);
    static QVariantList storable(const QVariantList &values);

    /// Prepares `sql`, binds `values` in order (a null text as an empty one) and runs it; logs and
    /// returns false on error.
    static bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values = {});
    /// Runs a read on the thread's kept statement for `sql` (prepared once per connection) and
    /// calls `row` for each row; false on error.
    static bool each(QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     const std::function<void(const SqlRow &)> &row);
    /// The first row of a query, or an empty record when there is none or it failed.
    static QSqlRecord one(QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    /// The first column of the first row, or `fallback`.
    static QVariant scalar(QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                           const QVariant &fallback = QVariant());
    /// Runs a statement that changes rows; the number changed, -1 on error.
    static int change(QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
};
