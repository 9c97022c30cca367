#include "postgreswriter.h"

#include "database.h"
#include "postgresstatement.h"
#include "sql.h"
#include "sqlrow.h"

#include <libpq-fe.h>

namespace
{
/// The most statements one pipeline carries.
constexpr size_t batchLimit = 64;
/// Connections sending pipelines, and the statements waiting that make the second one join in.
constexpr int writerThreads = 2;
constexpr size_t secondWriterShare = 4;
} // namespace

PostgresWriter::PostgresWriter(Database &database)
    : m_database(database)
{
    for (int i = 0; i < writerThreads; ++i)
        m_threads.emplace_back([this] { loop(); });
}

PostgresWriter::~PostgresWriter()
{
    m_queue.stop();
    for (std::thread &t : m_threads)
        t.join();
}

bool PostgresWriter::firstRow(const QString &sql, const QVariantList &values, QSqlRecord *row)
{
    const QVariantList stored = Sql::storable(values);
    Job job;
    job.sql = &sql;
    job.values = &stored;
    m_queue.runAndWait(&job);
    *row = job.row;
    return job.ok;
}

void PostgresWriter::loop()
{
    for (;;) {
        const std::vector<BatchQueue::Entry *> taken = m_queue.take(batchLimit, secondWriterShare);
        if (taken.empty())
            return; // this thread's connection ends with the thread
        std::vector<Job *> batch;
        for (BatchQueue::Entry *entry : taken)
            batch.push_back(static_cast<Job *>(entry));
        runBatch(batch);
        m_queue.finish(taken);
    }
}

void PostgresWriter::runBatch(const std::vector<Job *> &batch)
{
    const size_t committed = batch.size() > 1 ? runPipelined(batch) : 0;
    QSqlDatabase db = m_database.connection();
    for (size_t i = committed; i < batch.size(); ++i) {
        Job *job = batch[i];
        job->row = QSqlRecord();
        job->ok = false;
        PostgresStatement *statement = Database::postgresStatement(db, *job->sql);
        if (!statement)
            continue;
        QString error;
        if (statement->run(*job->values, &error)) {
            job->ok = true;
            if (statement->next())
                job->row = SqlRow(*statement).record();
        } else {
            qWarning("sql: %s: %s", qPrintable(job->sql->left(80)), qPrintable(error));
        }
        statement->finish();
    }
}

size_t PostgresWriter::runPipelined(const std::vector<Job *> &batch)
{
    QSqlDatabase db = m_database.connection();
    PGconn *connection = Database::postgresHandle(db);
    if (!connection)
        return 0;
    // Prepared first: preparing waits for the server, which a pipeline does not allow. Then
    // looked up again, all of them kept by now (a preparation past the connection's bound of
    // statements lets go of those before it).
    for (Job *job : batch)
        Database::postgresStatement(db, *job->sql);
    std::vector<PostgresStatement *> statements;
    for (Job *job : batch) {
        PostgresStatement *statement = Database::postgresStatement(db, *job->sql);
        if (!statement)
            break;
        statements.push_back(statement);
    }
    if (statements.empty() || PQenterPipelineMode(connection) != 1)
        return 0;
    QString error;
    size_t sent = 0;
    while (sent < statements.size() && statements[sent]->send(*batch[sent]->values, &error))
        ++sent;
    bool ok = true;
    if (PQpipelineSync(connection) != 1) {
        // The connection is broken: each runs alone and fails alone.
        PQexitPipelineMode(connection);
        return 0;
    }
    for (size_t i = 0; i < sent; ++i) {
        PostgresStatement &statement = *statements[i];
        if (statement.take(PQgetResult(connection), &error)) {
            batch[i]->ok = true;
            if (statement.next())
                batch[i]->row = SqlRow(statement).record();
        } else {
            ok = false;
        }
        statement.finish();
        // Each statement's results end with a null one.
        while (PGresult *more = PQgetResult(connection))
            PQclear(more);
    }
    // The end of the pipeline: its transaction has committed, or was undone after a failure.
    PGresult *end = PQgetResult(connection);
    ok = ok && PQresultStatus(end) == PGRES_PIPELINE_SYNC;
    PQclear(end);
    while (PGresult *more = PQgetResult(connection))
        PQclear(more);
    PQexitPipelineMode(connection);
    if (!ok) {
        qWarning("sql: a statement sent with others failed (%s); each runs again alone", qPrintable(error));
        return 0;
    }
    // Those not sent (one that did not prepare or send, and those after it) run alone.
    return sent;
}
