/*
 * Runs one administration verb from a shell against the service's own storage. run() first sets up
 * the credential library, then opens the database and migrates its schema. It then builds an
 * AccountStore, a TextStore and a ResultStore on that one Database and branches on the first
 * argument, while option() picks flag values out of the rest. Each branch prints results to the
 * output stream and complaints to the error stream and sets the exit code. The streams are flushed
 * and the connection let go before the code is returned.
 */
#include "admincommand.h"

#include "accountstore.h"
#include "clock.h"
#include "credentials.h"
#include "database.h"
#include "resultstore.h"
#include "schema.h"
#include "serviceconfig.h"
#include "textstore.h"

#include <QFileInfo>

namespace
{

/// The value after `name` in `args`, or `fallback`.
QString option(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    // A flag given last has no value after it, so the fallback is returned instead of reading past
    // the end: {"--limit", "5"} gives "5", {"--limit"} gives the fallback.
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

} // namespace

AdminCommand::AdminCommand(const ServiceConfig &config, const Clock &clock, QTextStream &in, QTextStream &out,
                           QTextStream &err)
    : m_config(config)
    , m_clock(clock)
    , m_in(in)
    , m_out(out)
    , m_err(err)
{
}

QString AdminCommand::usage()
{
    return QStringLiteral("usage: mozhu-server admin [--db FILE | --pg OPTIONS] VERB ...\n"
                          "  create-user NAME             password: first line of standard input\n"
                          "  set-password NAME            password: first line of standard input\n"
                          "  add-articles PATH            a *.txt file or a folder of them\n"
                          "  add-competition-texts PATH   texts for the coming competitions\n"
                          "  open-today                   create today's competitions and airdrop\n"
                          "  rankings --kind 0|1|2|4|10 [--period N] [--group NUMBER] [--limit N]\n"
                          "  rankings --title TITLE [--limit N]\n");
}

int AdminCommand::run(const QStringList &args)
{
    // With no arguments the usage is an error (stream err, code 2); an explicit "help" is a normal
    // answer (stream out, code 0).
    if (args.isEmpty() || args.first() == QLatin1String("help")) {
        (args.isEmpty() ? m_err : m_out) << usage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString verb = args.first();
    const QStringList rest = args.mid(1);
    // Setup must succeed before any verb runs, since accounts need it for passwords; failure ends
    // with code 1 before the database is opened.
    if (!Credentials::initialise()) {
        m_err << "libsodium failed to initialise\n";
        return 1;
    }
    Database database(m_config);
    QSqlDatabase db = database.connection();
    QString error;
    // When the connection never opened, the database's own last error is shown; otherwise the
    // message the migration gave.
    if (!db.isOpen() || !Schema::migrate(db, database.isPostgres(), &error)) {
        m_err << "cannot use the database: " << (db.isOpen() ? error : database.lastError()) << '\n';
        return 1;
    }
    AccountStore accounts(database, m_clock, m_config.tokenLifetimeDays);
    TextStore texts(database, m_clock);
    ResultStore results(database, m_clock);
    // Starts at 2 so that a known verb with the wrong arguments, or a bad --limit, ends as a usage
    // error.
    int code = 2;

    if ((verb == QLatin1String("create-user") || verb == QLatin1String("set-password")) && rest.size() == 1) {
        const QString password = m_in.readLine();
        const bool create = verb == QLatin1String("create-user");
        if (create ? !accounts.registerUser(rest.first(), password, &error)
                   : !accounts.setPassword(rest.first(), password)) {
            // Any false from setPassword is reported as "no such user", the one failure its
            // contract names.
            m_err << (create ? error : QStringLiteral("no such user")) << '\n';
            code = 1;
        } else {
            m_out << (create ? "created " : "password set for ") << rest.first() << '\n';
            code = 0;
        }
    } else if ((verb == QLatin1String("add-articles") || verb == QLatin1String("add-competition-texts")) &&
               rest.size() == 1) {
        const QString category =
            verb == QLatin1String("add-articles") ? QStringLiteral("article") : QStringLiteral("competition");
        const QFileInfo path(rest.first());
        if (!path.exists()) {
            m_err << "no such file or folder: " << rest.first() << '\n';
            code = 1;
        } else {
            // The single-file result is converted to int so it prints as a count like the
            // folder's.
            const int added = path.isDir() ? texts.importFolder(path.filePath(), category)
                                           : int(texts.importFile(path.filePath(), category));
            m_out << "added " << added << '\n';
            code = 0;
        }
    } else if (verb == QLatin1String("open-today") && rest.isEmpty()) {
        // Starts at 0 and any invalid competition turns it to 1 while valid ones are still listed:
        // three opened and one missing prints three names and exits 1.
        code = 0;
        QVector<Competition> opened;
        for (int kind : {int(Competition::Regular), int(Competition::Listening), int(Competition::Tournament),
                         int(Competition::KeyStar)})
            opened.append(texts.competition(kind));
        // One competition per cloud group, keyed by the pair's second member.
        for (const auto &group : texts.cloudGroups())
            opened.append(texts.competition(Competition::CloudGroup, group.second));
        for (const Competition &c : opened) {
            if (c.isValid())
                m_out << c.name << '\n';
            else
                code = 1;
        }
        const auto drop = texts.airdrop();
        // The airdrop line is printed only when the pair's first member is positive.
        if (drop.first > 0)
            m_out << QStringLiteral("空投：") << drop.second << '\n';
        if (code != 0)
            m_err << "no texts to open competitions with\n";
    } else if (verb == QLatin1String("rankings") &&
               (rest.contains(QStringLiteral("--kind")) || rest.contains(QStringLiteral("--title")))) {
        bool ok = true;
        // The limit defaults to 20; a non-number or a limit of 0 or below prints the usage and
        // leaves code 2.
        const int limit = option(rest, QStringLiteral("--limit"), QStringLiteral("20")).toInt(&ok);
        qint64 competitionId = 0;
        QString title = option(rest, QStringLiteral("--title"));
        if (ok && rest.contains(QStringLiteral("--kind"))) {
            const int kind = option(rest, QStringLiteral("--kind")).toInt(&ok);
            bool periodOk = true;
            // The period defaults to the clock's current one; when it or the kind fails to parse,
            // no lookup is made and the usage is printed.
            const int period =
                option(rest, QStringLiteral("--period"), QString::number(m_clock.period())).toInt(&periodOk);
            const Competition c =
                ok && periodOk
                    ? texts.existingCompetition(kind, option(rest, QStringLiteral("--group")), period)
                    : Competition();
            ok = ok && periodOk;
            competitionId = c.id;
            // With --kind the title is replaced by the found competition's name, so an unknown
            // competition leaves it empty; with --title alone the id stays 0.
            title = c.name;
        }
        if (!ok || limit <= 0) {
            m_err << usage();
        } else if (title.isEmpty()) {
            m_err << "no such competition\n";
            code = 1;
        } else {
            m_out << "# " << title << '\n';
            int place = 0;
            // Places count from 1; speed, keystrokes and code length are printed with two
            // decimals.
            for (const ResultEntry &e : results.ranking(title, competitionId, limit))
                m_out << ++place << '\t' << e.username << '\t' << QString::number(e.speed, 'f', 2) << '\t'
                      << QString::number(e.keystrokes, 'f', 2) << '\t' << QString::number(e.maChang, 'f', 2)
                      << '\t' << e.uploads << '\n';
            code = 0;
        }
    } else {
        m_err << usage();
    }
    m_out.flush();
    m_err.flush();
    // This copy of the connection handle is dropped before the connections are removed, so no
    // handle here still holds one.
    db = QSqlDatabase();
    database.removeConnections();
    return code;
}
