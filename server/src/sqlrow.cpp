/*
 * A SqlRow holds a pointer to a Qt query, an SQLite statement or a PostgreSQL statement; its
 * constructor sets exactly one. `value` and `record` check the Qt query first, then the SQLite
 * statement, otherwise the PostgreSQL one. The row owns none of them, so it must not outlive its
 * source.
 */
#include "sqlrow.h"

#include "postgresstatement.h"
#include "sqlitestatement.h"

#include <QSqlField>
#include <QSqlQuery>

SqlRow::SqlRow(const QSqlQuery &query)
    : m_query(&query)
{
}

SqlRow::SqlRow(const SqliteStatement &statement)
    : m_statement(&statement)
{
}

SqlRow::SqlRow(const PostgresStatement &statement)
    : m_postgres(&statement)
{
}

QVariant SqlRow::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    return m_statement ? m_statement->value(column) : m_postgres->value(column);
}

QSqlRecord SqlRow::record() const
{
    if (m_query)
        return m_query->record();
    // Each field takes its name from the statement and its type from the value read.
    QSqlRecord r;
    const int columns = m_statement ? m_statement->columnCount() : m_postgres->columnCount();
    for (int i = 0; i < columns; ++i) {
        const QVariant v = value(i);
        QSqlField field(m_statement ? m_statement->columnName(i) : m_postgres->columnName(i), v.type());
        field.setValue(v);
        r.append(field);
    }
    return r;
}
