#include "sqlrow.h"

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

QVariant SqlRow::value(int column) const
{
    return m_query ? m_query->value(column) : m_statement->value(column);
}

QSqlRecord SqlRow::record() const
{
    if (m_query)
        return m_query->record();
    QSqlRecord r;
    for (int i = 0; i < m_statement->columnCount(); ++i) {
        const QVariant v = m_statement->value(i);
        QSqlField field(m_statement->columnName(i), v.type());
        field.setValue(v);
        r.append(field);
    }
    return r;
}
