// The one-statement uploads of a PostgreSQL database, sent together on a connection of their own.
#pragma once

#include "batchqueue.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <thread>
#include <vector>

class Database;

/// An upload is one statement, but each sent on its own wakes a server process and commits on its
/// own: with a crowd of typists the server's work per statement cost more than the statement.
/// The statements that arrive together are sent here in one pipeline on one connection, which
/// the server runs one after another in one transaction. Should one of them fail, that
/// transaction is undone and each statement runs again alone, so one caller's failure is never
/// another's. A caller returns once its statement has committed. Two connections take turns, so
/// that the server works on one batch while the next one gathers.
class PostgresWriter
{
public:
    explicit PostgresWriter(Database &database);
    /// Runs what is queued, then ends the thread.
    ~PostgresWriter();
    PostgresWriter(const PostgresWriter &) = delete;
    PostgresWriter &operator=(const PostgresWriter &) = delete;

    /// Runs `sql` with `values` and returns its first row; false when it failed.
    bool firstRow(const QString &sql, const QVariantList &values, QSqlRecord *row);

private:
    struct Job : BatchQueue::Entry {
        const QString *sql = nullptr;
        const QVariantList *values = nullptr;
        QSqlRecord row;
        bool ok = false;
    };
    void loop();
    void runBatch(const std::vector<Job *> &batch);
    /// Sends the batch as one pipeline; the number of its first jobs that committed (0 when any
    /// statement failed: nothing of it is kept). The rest are to run alone.
    size_t runPipelined(const std::vector<Job *> &batch);

    Database &m_database;
    BatchQueue m_queue;
    std::vector<std::thread> m_threads;
};
