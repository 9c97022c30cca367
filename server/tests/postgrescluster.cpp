/*
 * Creates a throw-away PostgreSQL server for tests. start() locates initdb and pg_ctl, initializes
 * a data folder inside a temporary directory, and starts the server on a socket in that directory.
 * Each external program goes through run(), which wraps it in runuser when the test is root.
 * options() only makes sense after start() returned true. The destructor stops the server only if
 * start() got to the end, and QTemporaryDir then removes the folder.
 */
#include "postgrescluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

// QTemporaryDir replaces XXXXXX with a unique suffix and creates the folder now; start() reports
// failure through isValid().
PostgresCluster::PostgresCluster()
    : m_dir(QDir::tempPath() + QStringLiteral("/mzpg-XXXXXX"))
{
}

PostgresCluster::~PostgresCluster()
{
    // Immediate mode stops without waiting for connected clients, so teardown does not wait on
    // sessions left open; the result is ignored.
    if (m_running) {
        QString out;
        run(m_binDir + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("stop")},
            &out, 20000);
    }
}

// Returns the folder, not the file, because start() builds both the initdb and pg_ctl paths from
// it. canonicalPath resolves a symlinked PATH entry, so pg_ctl is looked up next to the real
// initdb.
QString PostgresCluster::findBinary(const QString &name) const
{
    const QString inPath = QStandardPaths::findExecutable(name);
    if (!inPath.isEmpty())
        return QFileInfo(inPath).canonicalPath();
    // Debian keeps the server programs outside PATH, one folder per major version.
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    // Version folders are listed by name in descending order, so for example "16" is tried before
    // "15".
    for (const QString &v : versions) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (QFileInfo(dir + QLatin1Char('/') + name).isExecutable())
            return dir;
    }
    return QString();
}

// Merged channels put stderr into `output`, which start() quotes in its failure reasons. On
// timeout the process is killed and reaped for up to two seconds. The result is true only for a
// normal exit with code 0.
bool PostgresCluster::run(const QString &program, const QStringList &args, QString *output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asNobody)
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program} +
                    args);
    else
        p.start(program, args);
    const bool finished = p.waitForFinished(timeoutMs);
    *output = QString::fromLocal8Bit(p.readAll());
    if (!finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PostgresCluster::start(QString *reason)
{
    m_binDir = findBinary(QStringLiteral("initdb"));
    if (m_binDir.isEmpty() || !QFileInfo(m_binDir + QStringLiteral("/pg_ctl")).isExecutable()) {
        *reason = QStringLiteral("PostgreSQL server programs (initdb, pg_ctl) are not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        *reason = QStringLiteral("no temporary folder");
        return false;
    }
    // initdb refuses to run as root.
    m_asNobody = geteuid() == 0;
    if (m_asNobody) {
        if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            *reason = QStringLiteral("running as root without runuser");
            return false;
        }
        QString out;
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("nobody"), m_dir.path()});
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    QString out;
    if (!run(m_binDir + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
              QStringLiteral("mozhu"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &out, 60000)) {
        *reason = QStringLiteral("initdb failed: ") + out.right(400);
        return false;
    }
    // Derived from the process id, in 20000..39999; for example, pid 12345 gives 32345.
    m_port = 20000 + int(getpid() % 20000);
    // -k puts the socket in the temporary folder, listen_addresses='' turns TCP off, and -F turns
    // off fsync.
    const QString serverOptions =
        QStringLiteral("-k %1 -p %2 -c listen_addresses='' -F").arg(m_dir.path()).arg(m_port);
    // -w makes pg_ctl wait up to 30 s (-t) until the server accepts connections, so success means
    // ready. The 40 s process timeout is longer than that wait.
    if (!run(m_binDir + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-o"), serverOptions, QStringLiteral("-l"),
              m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("30"), QStringLiteral("start")},
             &out, 40000)) {
        *reason = QStringLiteral("pg_ctl start failed: ") + out.right(400);
        return false;
    }
    m_running = true;
    return true;
}

QString PostgresCluster::options() const
{
    // A host that is a directory is taken by libpq as the socket folder. The user matches initdb's
    // -U, and trust authentication needs no password.
    return QStringLiteral("host=%1 port=%2 dbname=postgres user=mozhu").arg(m_dir.path()).arg(m_port);
}
