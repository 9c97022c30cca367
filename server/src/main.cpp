// mozhu-server: runs 墨竹中文网 until SIGINT or SIGTERM, or one administration verb.
#include "admincommand.h"
#include "mozhuserver.h"
#include "serviceconfig.h"
#include "systemclock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <csignal>
#include <cstdio>

namespace
{

int runAdmin(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ServiceConfig config;
    QTextStream in(stdin), out(stdout), err(stderr);
    for (QTextStream *s : {&in, &out, &err})
        s->setCodec("UTF-8");
    QString error;
    QStringList args = app.arguments();
    args.removeAt(1); // "admin"
    const QStringList verb = config.parseStorageArguments(args, &error);
    if (!error.isEmpty()) {
        err << error << '\n' << AdminCommand::usage();
        return 2;
    }
    SystemClock clock;
    return AdminCommand(config, clock, in, out, err).run(verb);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "admin") == 0)
        return runAdmin(argc, argv);

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Split-diagram pictures are drawn with fonts, which need a GUI application; the offscreen
    // platform gives one without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    // A password inside the PostgreSQL options is never echoed.
    QString storage = config.dbDriver == QLatin1String("QPSQL") ? config.postgresOptions : config.sqliteFile;
    storage.replace(QRegularExpression(QStringLiteral("password\\s*=\\s*\\S+")),
                    QStringLiteral("password=***"));
    std::printf("mozhu-server: listening on http://%s:%d/ (%s)\n", qPrintable(config.host), server.port(),
                qPrintable(storage));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
