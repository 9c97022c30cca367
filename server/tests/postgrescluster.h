// A throw-away PostgreSQL cluster in a temporary folder, for the storage tests.
#pragma once

#include <QString>
#include <QTemporaryDir>

/// Runs initdb and pg_ctl as a normal user (as `nobody` through runuser when the test runs as
/// root). The server listens only on a Unix socket inside the folder.
class PostgresCluster
{
public:
    PostgresCluster();
    ~PostgresCluster();

    /// Creates and starts the cluster; false with the reason when PostgreSQL is not available.
    bool start(QString *reason);
    /// libpq-style options for the service ("host=<socket dir> port=... dbname=postgres user=...").
    QString options() const;

private:
    bool run(const QString &program, const QStringList &args, QString *output, int timeoutMs);
    QString findBinary(const QString &name) const;

    QTemporaryDir m_dir;
    QString m_binDir;
    bool m_asNobody = false;
    bool m_running = false;
    int m_port = 0;
};
