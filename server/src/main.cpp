// mozhu-server: runs 墨竹中文网 until SIGINT or SIGTERM.
#include "mozhuserver.h"
#include "serviceconfig.h"
#include "systemclock.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    ServiceConfig config;
    QString error;
    if (!config.parseArguments(app.arguments(), &error)) {
        const bool help = app.arguments().contains(QStringLiteral("--help")) ||
                          app.arguments().contains(QStringLiteral("-h"));
        std::fprintf(help ? stdout : stderr, "%s", qPrintable(error));
        return help ? 0 : 2;
    }
    config.accessLog = true;
    SystemClock clock;
    MozhuServer server(config, clock);
    if (!server.start(&error)) {
        std::fprintf(stderr, "mozhu-server: %s\n", qPrintable(error));
        return 1;
    }
    std::printf(
        "mozhu-server: listening on http://%s:%d/ (%s)\n", qPrintable(config.host), server.port(),
        qPrintable(config.dbDriver == QLatin1String("QPSQL") ? config.postgresOptions : config.sqliteFile));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
