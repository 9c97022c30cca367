// A statement kept prepared on a PostgreSQL connection and run through libpq directly.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct pg_conn;
struct pg_result;

/// Qt's driver runs a prepared statement as the text "EXECUTE name (values…)", which the server
/// parses again on every run, and it describes every result column anew each time. Here the
/// statement is prepared once on the server and run with its values as parameters. Values are
/// sent as Qt's driver writes them and read back as it reads them: bigint as qint64 (quint64 when
/// not negative), integer as int, double precision and numeric as double, boolean as bool, bytea as bytes,
/// everything else as a text; NULL as a null value of the column's type.
class PostgresStatement
{
public:
    /// Prepares `sql` (with `?` placeholders) under `name`; null, with `error` set, when it does
    /// not prepare.
    static std::unique_ptr<PostgresStatement> prepare(pg_conn *connection, const QString &sql,
                                                      const QByteArray &name, QString *error);
    ~PostgresStatement();
    PostgresStatement(const PostgresStatement &) = delete;
    PostgresStatement &operator=(const PostgresStatement &) = delete;

    /// Runs the statement with `values` in order; false, with `error` set, when that fails.
    bool run(const QVariantList &values, QString *error);
    /// Sends a run without waiting for it (in libpq's pipeline mode); its result is handed to
    /// take() once it is read.
    bool send(const QVariantList &values, QString *error);
    /// Takes `result` (a run's, read from the connection) as the last run's; false, with `error`
    /// set, when it is a failure.
    bool take(pg_result *result, QString *error);
    /// Moves to the next row of the last run.
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    /// The rows the last run inserted, changed or deleted.
    int changes() const;
    /// Lets go of the last run's rows.
    void finish();

private:
    PostgresStatement(pg_conn *connection, const QByteArray &name, int parameters);
    struct Parameters;
    /// `sql` with its `?` placeholders numbered as PostgreSQL wants them ($1, $2, …); a `?` in a
    /// quoted text or name stays as it is.
    static QByteArray numberedPlaceholders(const QString &sql);
    /// Whether `values` are as many as the statement's parameters (else `error` says so).
    bool fits(const QVariantList &values, QString *error) const;

    pg_conn *m_connection;
    QByteArray m_name;
    int m_parameters;
    pg_result *m_result = nullptr;
    int m_row = -1;
};
