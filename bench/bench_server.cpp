// The web service on loopback, over SQLite and (when a local cluster can be started) PostgreSQL,
// each figure read against the same service's bare HTTP round trip in the same run:
// - Upload/<storage>: result uploads from several load-client threads on keep-alive connections;
// - UploadAndRank/<storage>: an upload plus a ranking read per iteration;
// - RankingAt100k/<storage>-ranking: the ranking page of a text with 100,000 results, against
//   the same page at 10,000 results (Reference/<storage>-ranking).
// After the load every accepted upload must be a row, and no other row may have appeared.
#include "database.h"
#include "postgrescluster.h"
#include "ratioreporter.h"
#include "servicefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>

namespace
{

constexpr int loadThreads = 4;
/// A crowd of typists: enough clients waiting at once that their uploads share commits.
constexpr int crowdThreads = 32;
constexpr int rankingUsers = 2000;
const QString loadTitle = QStringLiteral("千字文");
const QString rankingTitle = QStringLiteral("岳阳楼记");

/// A running service and one logged-in account per client thread.
struct Target {
    std::unique_ptr<ServiceFixture> service;
    QStringList tokens;
    std::mutex signing; // the fixture's clock moves one second per signed body
    std::atomic<qint64> accepted{0};
    std::atomic<qint64> unanswered{0}; ///< uploads without a reply: stored or not, nobody knows
    std::atomic<qint64> serial{0};     ///< makes every upload's body one of its own
    /// The service's clock at the start, moved on with real time as the load runs.
    qint64 clockStart = 0;
    std::chrono::steady_clock::time_point started;
    qint64 rankingResults = 0;
};

std::map<std::string, std::unique_ptr<Target>> targets;

/// A connection of the benchmark's own to the target's storage, for bulk rows and counts.
/// The CPU time the whole process (clients and service) spends per item, counted by the first
/// thread from before the others start to after they have all ended: on a machine shared with
/// other work the cost of a request holds where the rate of requests does not.
class ProcessCpu
{
public:
    explicit ProcessCpu(const benchmark::State &state)
        : m_counting(state.thread_index() == 0)
        , m_start(m_counting ? seconds() : 0)
    {
    }
    void report(benchmark::State &state, int64_t items) const
    {
        if (m_counting && items > 0)
            state.counters["cpu_us_per_item"] = (seconds() - m_start) * 1e6 / double(items);
    }

private:
    static double seconds()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    bool m_counting;
    double m_start;
};

QSqlDatabase storage(Target &t, const std::string &name)
{
    const QString connection = QStringLiteral("bench-") + QString::fromStdString(name);
    if (QSqlDatabase::contains(connection))
        return QSqlDatabase::database(connection);
    const ServiceConfig &c = t.service->config;
    QSqlDatabase db = QSqlDatabase::addDatabase(c.dbDriver, connection);
    if (c.dbDriver == QLatin1String("QPSQL")) {
        Database::applyPostgresOptions(db, c.postgresOptions);
    } else {
        db.setDatabaseName(c.sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    db.open();
    return db;
}

qint64 count(Target &t, const std::string &name, const QString &sql)
{
    QSqlDatabase db = storage(t, name);
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

bool exec(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "bench: %s: %s\n", qPrintable(sql.left(60)), qPrintable(q.lastError().text()));
    return false;
}

/// Grows the ranking text to `total` results, spread over `rankingUsers` users, written straight
/// into storage (through the same table trigger an upload goes through).
bool growRanking(Target &t, const std::string &name, qint64 total)
{
    if (t.rankingResults >= total)
        return true;
    QSqlDatabase db = storage(t, name);
    QSqlQuery q(db);
    if (t.rankingResults == 0 &&
        !exec(q,
              QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO users (username, password_hash, created_at, first_day) "
                             "SELECT 'ranked' || i, 'x', 0, '' FROM n")
                  .arg(rankingUsers)))
        return false;
    const qint64 firstUser =
        count(t, name, QStringLiteral("SELECT MIN(id) FROM users WHERE username LIKE 'ranked%'"));
    db.transaction();
    const bool ok =
        exec(q, QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                    "INSERT INTO results (user_id, text_title, speed, keystrokes, ma_chang, word_num, "
                    "wrong_num, typing_time, metrics, typing_over_time, is_first_submit, skill_hit_num, "
                    "created_at) SELECT %3 + i % %4, '%5', 40 + (i * 7919) % 1600 / 10.0, 6.5, 2.1, "
                    "200, 0, '60', '{}', 1700000000, 0, 0, 1700000000 FROM n")
                    .arg(t.rankingResults + 1)
                    .arg(total)
                    .arg(firstUser)
                    .arg(rankingUsers)
                    .arg(rankingTitle));
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    t.rankingResults = total;
    return true;
}

bool startTarget(const std::string &name, const QString &pgOptions)
{
    auto t = std::make_unique<Target>();
    t->service = std::make_unique<ServiceFixture>();
    t->service->config.workerThreads = loadThreads * 2;
    // The crowd comes from one loopback address.
    t->service->config.maxConnectionsPerAddress = crowdThreads * 2;
    // The fixture's clock moves a second per signed body, so a request held up while the other
    // clients send a few hundred would arrive "late" under the usual window.
    t->service->config.requestWindowSecs = 3600;
    if (!pgOptions.isEmpty()) {
        t->service->config.dbDriver = QStringLiteral("QPSQL");
        t->service->config.postgresOptions = pgOptions;
    }
    QString error;
    if (!t->service->start(&error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), qPrintable(error));
        return false;
    }
    // A typist per client, as in a crowd: clients of one account would wait on each other's
    // best-result row, which no crowd of typists does.
    for (int i = 0; i < crowdThreads; ++i) {
        const QString token = t->service->newUser(QStringLiteral("load%1").arg(i));
        if (token.isEmpty())
            return false;
        t->tokens << token;
    }
    t->clockStart = t->service->clock.nowSecs();
    t->started = std::chrono::steady_clock::now();
    targets[name] = std::move(t);
    return true;
}

QByteArray sign(Target &t, const ServiceFixture::Params &params, const QString &token)
{
    std::lock_guard<std::mutex> lock(t.signing);
    return t.service->signedBody(params, token);
}

/// A client as the program is one: one keep-alive connection.
std::unique_ptr<httplib::Client> client(Target &t)
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", t.service->port());
    c->set_tcp_nodelay(true);
    c->set_keep_alive(true);
    c->set_read_timeout(30);
    return c;
}

bool post(httplib::Client &client, const char *path, const QByteArray &body)
{
    auto res = client.Post(path, body.constData(), size_t(body.size()), "application/x-www-form-urlencoded");
    return res && res->status == 200 && res->body.find("\"error\":0") != std::string::npos;
}

/// The HTTP exchange alone: an API path that does not exist is refused before any decoding or
/// storage.
void bareRoundTrip(benchmark::State &state, const std::string &name)
{
    Target &t = *targets.at(name);
    auto c = client(t);
    const std::string body = "from=pc";
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        // Two exchanges, as many as an iteration of the measured cases makes.
        for (int i = 0; i < 2; ++i) {
            auto res = c->Post("/index.php/Api/None/none", body, "application/x-www-form-urlencoded");
            if (!res || res->status != 404)
                state.SkipWithError("the service did not answer");
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    cpu.report(state, state.iterations() * 2 * state.threads());
}

/// An upload as a typist's program signs it. Each client signs its own, as the program does,
/// without waiting for the others, at the time it is, which moves on with real time (the
/// service's clock with it) as typists' clocks do: the uploads of one second share it.
QByteArray uploadBody(Target &t, const QString &token)
{
    const qint64 n = ++t.serial;
    t.service->clock.advanceTo(t.clockStart + std::chrono::duration_cast<std::chrono::seconds>(
                                                  std::chrono::steady_clock::now() - t.started)
                                                  .count());
    return t.service->signedBodyAt(
        {{QStringLiteral("textTitle"), loadTitle},
         {QStringLiteral("speed"), QString::number(60 + n % 120) + QStringLiteral(".00")},
         {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
         {QStringLiteral("maChang"), QStringLiteral("2.10")},
         {QStringLiteral("wordNum"), QStringLiteral("200")},
         {QStringLiteral("wrongNum"), QStringLiteral("1")},
         {QStringLiteral("typingOverTime"), QString::number(1700000000 + n)},
         {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}},
        token, t.service->clock.nowSecs());
}

/// Sends one upload and counts its outcome.
bool upload(Target &t, httplib::Client &c, const QByteArray &body)
{
    auto res = c.Post("/index.php/Api/Rank/uploadResult", body.constData(), size_t(body.size()),
                      "application/x-www-form-urlencoded");
    if (!res) {
        ++t.unanswered;
        return false;
    }
    const bool accepted = res->status == 200 && res->body.find("\"error\":0") != std::string::npos;
    if (accepted)
        ++t.accepted;
    else
        std::fprintf(stderr, "upload refused: %d %s\n", res->status, res->body.c_str());
    return accepted;
}

/// Two result uploads per iteration.
void uploads(benchmark::State &state, const std::string &name)
{
    Target &t = *targets.at(name);
    const QString token = t.tokens.at(state.thread_index() % t.tokens.size());
    auto c = client(t);
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            if (!upload(t, *c, uploadBody(t, token)))
                state.SkipWithError("an upload was refused");
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    cpu.report(state, state.iterations() * 2 * state.threads());
}

/// One result upload and one ranking read of the same text, as two signed requests.
void uploadAndRank(benchmark::State &state, const std::string &name)
{
    Target &t = *targets.at(name);
    const QString token = t.tokens.at(state.thread_index() % t.tokens.size());
    auto c = client(t);
    for (auto _ : state) {
        const QByteArray rank = sign(t,
                                     {{QStringLiteral("challengeTextName"), loadTitle},
                                      {QStringLiteral("competitionType"), QStringLiteral("-1")}},
                                     token);
        if (!upload(t, *c, uploadBody(t, token)) ||
            !post(*c, "/index.php/Api/Rank/getSectChallengeList", rank))
            state.SkipWithError("a request was refused");
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

/// The ranking page of a text with `results` results (one client).
void rankingPage(benchmark::State &state, const std::string &name, qint64 results)
{
    Target &t = *targets.at(name);
    if (!growRanking(t, name, results)) {
        state.SkipWithError("could not store the results");
        return;
    }
    auto c = client(t);
    const std::string path =
        "/index.php/Home/Rank/resultSearch?ranktext=" + QUrl::toPercentEncoding(rankingTitle).toStdString();
    for (auto _ : state) {
        auto res = c->Get(path.c_str());
        if (!res || res->status != 200 || res->body.find("<td>200</td>") == std::string::npos)
            state.SkipWithError("the ranking page did not come");
    }
}

void registerFor(const std::string &name)
{
    // The same number of clients for the reference and the uploads, so each pair reads as a ratio.
    for (const int clients : {loadThreads, crowdThreads}) {
        // Warmed up first: a service thread opens its storage connection on its first request.
        benchmark::RegisterBenchmark(("Reference/" + name).c_str(), bareRoundTrip, name)
            ->Threads(clients)
            ->MinWarmUpTime(0.5)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Upload/" + name).c_str(), uploads, name)
            ->Threads(clients)
            ->MinWarmUpTime(0.5)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(("UploadAndRank/" + name).c_str(), uploadAndRank, name)
        ->Threads(loadThreads)
        ->UseRealTime();
    // Registered in this order, so the text has 10,000 results first and 100,000 after.
    benchmark::RegisterBenchmark(("Reference/" + name + "-ranking").c_str(), rankingPage, name, 10000)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("RankingAt100k/" + name + "-ranking").c_str(), rankingPage, name, 100000)
        ->UseRealTime();
}

/// Every accepted upload is one row of the load title, and there is no other.
bool rowsAddUp()
{
    bool ok = true;
    for (auto &[name, t] : targets) {
        const qint64 rows =
            count(*t, name,
                  QStringLiteral("SELECT COUNT(*) FROM results r JOIN users u ON u.id = r.user_id "
                                 "WHERE u.username LIKE 'load%' AND r.text_title = '%1'")
                      .arg(loadTitle));
        const qint64 unanswered = t->unanswered.load();
        const bool adds = rows >= t->accepted && rows <= t->accepted + unanswered;
        std::printf("%s: %lld uploads accepted, %lld unanswered, %lld rows stored: %s\n", name.c_str(),
                    static_cast<long long>(t->accepted.load()), static_cast<long long>(unanswered),
                    static_cast<long long>(rows), adds ? "no row lost or added" : "ROWS DO NOT ADD UP");
        ok = ok && adds;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!startTarget("sqlite", QString()))
        return 1;
    registerFor("sqlite");
    PostgresCluster cluster;
    QString reason;
    if (cluster.start(&reason) && startTarget("postgres", cluster.options()))
        registerFor("postgres");
    else
        std::printf("PostgreSQL skipped: %s\n", qPrintable(reason));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool ok = rowsAddUp();
    for (auto &[name, t] : targets) {
        t->service->stop();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-") + QString::fromStdString(name));
    }
    targets.clear();
    return ok ? 0 : 1;
}
