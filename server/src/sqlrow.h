// One row of a query's result, read the same way from either way a query runs.
#pragma once

#include <QSqlRecord>
#include <QVariant>

class PostgresStatement;
class QSqlQuery;
class SqliteStatement;

/// The row a query stands on: a Qt query's, or a statement's run through SQLite or libpq directly.
class SqlRow
{
public:
    SqlRow(const QSqlQuery &query); // NOLINT(google-explicit-constructor): a query is a row
    explicit SqlRow(const SqliteStatement &statement);
    explicit SqlRow(const PostgresStatement &statement);

    QVariant value(int column) const;
    /// The row's column names and values (built on each call: find the columns once).
    QSqlRecord record() const;

private:
    const QSqlQuery *m_query = nullptr;
    const SqliteStatement *m_statement = nullptr;
    const PostgresStatement *m_postgres = nullptr;
};
