/*
 * This wraps one prepared sqlite3_stmt. `prepare` compiles it once as a long-lived statement.
 * `run` resets it, clears old bindings, binds each QVariant by its type and steps to the first
 * row. `next` first hands out that row, then steps on. `value` converts a column by its SQLite
 * storage class. `finish` resets the statement. Two flags record whether the first row is still
 * unread and whether the statement is on a row, so the step made by `run` never skips a row.
 */
#include "sqlitestatement.h"

#include <QByteArray>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

namespace
{
QString message(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

/// Binds a text as UTF-16, as Qt's driver does, copied by SQLite (the QString may be a temporary).
int bindText(sqlite3_stmt *s, int index, const QString &text)
{
    // The length is in bytes, two per QChar. SQLITE_TRANSIENT makes SQLite copy the text before
    // the call returns.
    return sqlite3_bind_text16(s, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}
} // namespace

std::unique_ptr<SqliteStatement> SqliteStatement::prepare(sqlite3 *db, const QString &sql, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    // The length is in bytes: a 10-character statement passes 20.
    const int rc = sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    // SQLite reports success with no statement when the text holds only whitespace or comments, so
    // that case is refused as well.
    if (rc != SQLITE_OK || !statement) {
        *error = rc == SQLITE_OK ? QStringLiteral("no statement") : message(db);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<SqliteStatement>(new SqliteStatement(db, statement));
}

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement)
    : m_db(db)
    , m_statement(statement)
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::bind(int index, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(m_statement, index) == SQLITE_OK;
    int rc;
    switch (v.userType()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        rc = sqlite3_bind_blob(m_statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    // A Bool binds as 0 or 1.
    case QMetaType::Int:
    case QMetaType::Bool:
        rc = sqlite3_bind_int(m_statement, index, v.toInt());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_statement, index, v.toDouble());
        break;
    // UInt widens to 64 bits because it can exceed int, e.g. 4000000000.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(m_statement, index, v.toLongLong());
        break;
    case QMetaType::QDateTime:
        // Date-times and times are stored as text with milliseconds.
        rc = bindText(m_statement, index, v.toDateTime().toString(Qt::ISODateWithMs));
        break;
    case QMetaType::QTime:
        rc = bindText(m_statement, index, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        break;
    default:
        // Texts, and whatever else reads as one (as Qt's driver binds them).
        rc = bindText(m_statement, index, v.toString());
        break;
    }
    return rc == SQLITE_OK;
}

bool SqliteStatement::run(const QVariantList &values, QString *error)
{
    // Resetting and clearing first means nothing from the previous run carries over.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_rowPending = m_onRow = false;
    // The value count must match exactly, so 2 values for 3 parameters fails with "2 values for 3
    // parameters".
    if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
        *error = QStringLiteral("%1 values for %2 parameters")
                     .arg(values.size())
                     .arg(sqlite3_bind_parameter_count(m_statement));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1.
        if (!bind(i + 1, values.at(i))) {
            *error = message(m_db);
            return false;
        }
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        // This row is already stepped to and waits for the first `next`.
        m_rowPending = true;
        return true;
    }
    if (rc == SQLITE_DONE)
        return true;
    *error = message(m_db);
    // On failure the statement is reset, so it does not stay in the middle of a run.
    sqlite3_reset(m_statement);
    return false;
}

bool SqliteStatement::next()
{
    if (m_rowPending) {
        m_rowPending = false;
        m_onRow = true;
        return true;
    }
    // Before `run`, after `finish`, or after the last row, this returns false without stepping.
    if (!m_onRow)
        return false;
    const int rc = sqlite3_step(m_statement);
    // A step error ends the rows like SQLITE_DONE does; it is only logged.
    m_onRow = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        qWarning("sql: reading rows: %s", qPrintable(message(m_db)));
    return m_onRow;
}

QVariant SqliteStatement::value(int column) const
{
    // With no current row or a column out of range, this gives an invalid QVariant.
    if (!m_onRow || column < 0 || column >= sqlite3_column_count(m_statement))
        return QVariant();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_NULL:
        return QVariant(QVariant::String);
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_statement, column);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column));
    }
    // This covers SQLITE_TEXT. The UTF-16 byte count halves to a QChar count.
    default: {
        const void *text = sqlite3_column_text16(m_statement, column);
        return QString(static_cast<const QChar *>(text),
                       sqlite3_column_bytes16(m_statement, column) / int(sizeof(QChar)));
    }
    }
}

int SqliteStatement::changes() const
{
    // sqlite3_changes counts the connection's last change, not this statement's.
    return sqlite3_changes(m_db);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

void SqliteStatement::finish()
{
    // Resetting releases the statement's part in any open read or write transaction.
    sqlite3_reset(m_statement);
    m_rowPending = m_onRow = false;
}
