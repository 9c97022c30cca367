// Requests per second of the web service on loopback: a result upload plus a ranking read per
// iteration, from several load-client threads, over SQLite and (when a local cluster can be
// started) PostgreSQL. Each figure is read against the same service's bare HTTP round trip.
#include "postgrescluster.h"
#include "ratioreporter.h"
#include "servicefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <httplib.h>
#include <memory>
#include <mutex>

namespace
{

constexpr int loadThreads = 4;

/// A running service and one logged-in account per load thread.
struct Target {
    std::unique_ptr<ServiceFixture> service;
    QStringList tokens;
    std::mutex signing; // the fixture's clock moves one second per signed body
};

std::map<std::string, std::unique_ptr<Target>> targets;

bool startTarget(const std::string &name, const QString &pgOptions)
{
    auto t = std::make_unique<Target>();
    t->service = std::make_unique<ServiceFixture>();
    t->service->config.workerThreads = loadThreads * 2;
    if (!pgOptions.isEmpty()) {
        t->service->config.dbDriver = QStringLiteral("QPSQL");
        t->service->config.postgresOptions = pgOptions;
    }
    QString error;
    if (!t->service->start(&error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), qPrintable(error));
        return false;
    }
    for (int i = 0; i < loadThreads; ++i) {
        const QString token = t->service->newUser(QStringLiteral("load%1").arg(i));
        if (token.isEmpty())
            return false;
        t->tokens << token;
    }
    targets[name] = std::move(t);
    return true;
}

QByteArray sign(Target &t, const ServiceFixture::Params &params, const QString &token)
{
    std::lock_guard<std::mutex> lock(t.signing);
    return t.service->signedBody(params, token);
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
    httplib::Client client("127.0.0.1", t.service->port());
    client.set_tcp_nodelay(true);
    const std::string body = "from=pc";
    for (auto _ : state) {
        // Two exchanges, as many as an iteration of the measured case makes.
        for (int i = 0; i < 2; ++i) {
            auto res = client.Post("/index.php/Api/None/none", body, "application/x-www-form-urlencoded");
            if (!res || res->status != 404)
                state.SkipWithError("the service did not answer");
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

/// One result upload and one ranking read of the same text, as two signed requests.
void uploadAndRank(benchmark::State &state, const std::string &name)
{
    Target &t = *targets.at(name);
    const QString token = t.tokens.at(state.thread_index() % t.tokens.size());
    httplib::Client client("127.0.0.1", t.service->port());
    client.set_tcp_nodelay(true);
    qint64 n = 0;
    for (auto _ : state) {
        ++n;
        const QByteArray upload =
            sign(t,
                 {{QStringLiteral("textTitle"), QStringLiteral("千字文")},
                  {QStringLiteral("speed"), QString::number(60 + n % 120) + QStringLiteral(".00")},
                  {QStringLiteral("keystrokes"), QStringLiteral("6.50")},
                  {QStringLiteral("maChang"), QStringLiteral("2.10")},
                  {QStringLiteral("wordNum"), QStringLiteral("200")},
                  {QStringLiteral("wrongNum"), QStringLiteral("1")},
                  {QStringLiteral("typingOverTime"), QString::number(1700000000 + n)},
                  {QStringLiteral("isFirstSubmit"), QStringLiteral("0")}},
                 token);
        const QByteArray rank = sign(t,
                                     {{QStringLiteral("challengeTextName"), QStringLiteral("千字文")},
                                      {QStringLiteral("competitionType"), QStringLiteral("-1")}},
                                     token);
        if (!post(client, "/index.php/Api/Rank/uploadResult", upload) ||
            !post(client, "/index.php/Api/Rank/getSectChallengeList", rank))
            state.SkipWithError("a request was refused");
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void registerFor(const std::string &name)
{
    benchmark::RegisterBenchmark(("Reference/" + name).c_str(), bareRoundTrip, name)
        ->Threads(loadThreads)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("UploadAndRank/" + name).c_str(), uploadAndRank, name)
        ->Threads(loadThreads)
        ->UseRealTime();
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
    targets.clear();
    return 0;
}
