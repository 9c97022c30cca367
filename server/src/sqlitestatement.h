// A statement kept prepared on an SQLite connection and run through SQLite's own interface.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

/// The service's statements run on every request; through Qt's SQL classes each run of a
/// statement also rebuilds a description of every result column and copies each value twice,
/// which cost more than the look-up itself. Values read back are what Qt's SQLite driver gives:
/// integers as qint64, reals as double, texts as QString, blobs as QByteArray, NULL as a null
/// QString.
class SqliteStatement
{
public:
    /// Null, with `error` set, when `sql` does not prepare.
    static std::unique_ptr<SqliteStatement> prepare(sqlite3 *db, const QString &sql, QString *error);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    /// Binds `values` in order and runs the statement to its first row (or its end); false, with
    /// `error` set, when that fails.
    bool run(const QVariantList &values, QString *error);
    /// Moves to the next row: the first call after `run` gives the row `run` reached.
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    /// The rows the last finished change on the connection changed (as SQLite counts them: not
    /// those of triggers), asked when called, as Qt's driver does.
    int changes() const;
    /// Ends the run, and with it the statement's part in any read or write transaction.
    void finish();

private:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement);
    bool bind(int index, const QVariant &value);

    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    bool m_rowPending = false; ///< `run` reached a row that `next` has not handed out yet
    bool m_onRow = false;
};
