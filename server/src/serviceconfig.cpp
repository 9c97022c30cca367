/*
 * Parses command-line options into the ServiceConfig members and checks their ranges as it goes.
 * parseArguments handles the full service command line, while parseStorageArguments takes only the
 * database options and hands the rest back for the administration command. Both start at index 1
 * to skip the program name and write straight into the members, so values set before a later
 * failure stay set. usage supplies the text appended to every error.
 */
#include "serviceconfig.h"

namespace
{
// Writes *out only when the text parses, so an unparsable value leaves the member unchanged; a
// value that parses but fails the caller's range check is still written.
bool toInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// Same as toInt but for 64-bit byte counts, which can exceed int.
bool toBytes(const QString &text, qint64 *out)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        *out = v;
    return ok;
}
} // namespace

bool ServiceConfig::parseArguments(const QStringList &args, QString *error)
{
    // Options come in pairs, option then value, so i advances twice per pair: once here and once
    // when the value is read.
    for (int i = 1; i < args.size(); ++i) {
        const QString &opt = args.at(i);
        // Help is tested before the value check, so a trailing "-h" reports usage rather than a
        // missing value; it is returned as false with error set, like any failure.
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            *error = usage();
            return false;
        }
        // Every other option needs an argument after it; for example ["prog", "--port"] has size
        // 2, so i = 1 gives 2 >= 2 and fails here.
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("option %1 needs a value\n").arg(opt) + usage();
            return false;
        }
        const QString value = args.at(++i);
        bool ok = true;
        // ok stays true for plain string options; only numeric options and --public-url can turn
        // it false.
        if (opt == QLatin1String("--port"))
            ok = toInt(value, &port) && port >= 0 && port < 65536;
        else if (opt == QLatin1String("--host"))
            host = value;
        else if (opt == QLatin1String("--threads"))
            ok = toInt(value, &workerThreads) && workerThreads > 0;
        else if (opt == QLatin1String("--max-threads"))
            ok = toInt(value, &maxWorkerThreads) && maxWorkerThreads > 0;
        else if (opt == QLatin1String("--per-address"))
            ok = toInt(value, &maxConnectionsPerAddress) && maxConnectionsPerAddress >= 0;
        else if (opt == QLatin1String("--request-timeout"))
            ok = toInt(value, &requestTimeoutSecs) && requestTimeoutSecs > 0;
        else if (opt == QLatin1String("--db")) {
            // --db and --pg both set dbDriver, so whichever storage option comes last wins.
            dbDriver = QStringLiteral("QSQLITE");
            sqliteFile = value;
        } else if (opt == QLatin1String("--pg")) {
            dbDriver = QStringLiteral("QPSQL");
            postgresOptions = value;
        } else if (opt == QLatin1String("--data"))
            dataDir = value;
        else if (opt == QLatin1String("--texts"))
            textsDir = value;
        else if (opt == QLatin1String("--sign-salt"))
            signSalt = value;
        else if (opt == QLatin1String("--result-key"))
            resultKey = value;
        else if (opt == QLatin1String("--new-version"))
            newVersion = value;
        else if (opt == QLatin1String("--update-status"))
            ok = toInt(value, &newVersionUpdateStatus);
        else if (opt == QLatin1String("--obsolete"))
            obsoleteVersions = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (opt == QLatin1String("--max-body"))
            ok = toInt(value, &maxBodyBytes) && maxBodyBytes >= 1024;
        else if (opt == QLatin1String("--time-window"))
            ok = toInt(value, &requestWindowSecs) && requestWindowSecs > 0;
        else if (opt == QLatin1String("--token-days"))
            ok = toInt(value, &tokenLifetimeDays) && tokenLifetimeDays > 0;
        else if (opt == QLatin1String("--login-limit"))
            ok = toInt(value, &loginFailureLimit) && loginFailureLimit > 0;
        else if (opt == QLatin1String("--codes"))
            codeTable86 = value;
        else if (opt == QLatin1String("--codes98"))
            codeTable98 = value;
        else if (opt == QLatin1String("--public-url")) {
            // publicUrl is stored even when the scheme check fails; the failure still stops
            // parsing below.
            publicUrl = value;
            ok = value.startsWith(QLatin1String("http://")) || value.startsWith(QLatin1String("https://"));
        } else if (opt == QLatin1String("--log-quota"))
            ok = toBytes(value, &logBytesPerAddress) && logBytesPerAddress >= 2 * 1024 * 1024;
        else if (opt == QLatin1String("--log-store"))
            ok = toBytes(value, &logBytesTotal) && logBytesTotal >= 2 * 1024 * 1024;
        else {
            *error = QStringLiteral("unknown option %1\n").arg(opt) + usage();
            return false;
        }
        // An unparsable or out-of-range value stops parsing at this option, and the options after
        // it are not read.
        if (!ok) {
            *error = QStringLiteral("bad value for %1: %2\n").arg(opt, value) + usage();
            return false;
        }
    }
    return true;
}

QStringList ServiceConfig::parseStorageArguments(const QStringList &args, QString *error)
{
    QStringList rest;
    // Unlike parseArguments, other arguments are not errors here; they are kept in their original
    // order for the administration verb.
    for (int i = 1; i < args.size(); ++i) {
        const QString &opt = args.at(i);
        if (opt != QLatin1String("--db") && opt != QLatin1String("--pg")) {
            rest << opt;
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("option %1 needs a value").arg(opt);
            // A successful call with no leftover arguments also returns an empty list, so only
            // error tells the two cases apart.
            return QStringList();
        }
        if (opt == QLatin1String("--db")) {
            dbDriver = QStringLiteral("QSQLITE");
            sqliteFile = args.at(++i);
        } else {
            dbDriver = QStringLiteral("QPSQL");
            postgresOptions = args.at(++i);
        }
    }
    return rest;
}

QString ServiceConfig::usage()
{
    // Lists every option parseArguments accepts, plus the admin form whose storage options
    // parseStorageArguments reads.
    return QStringLiteral(
        "usage: mozhu-server [--port N] [--host ADDR] [--db FILE.sqlite | --pg \"host=.. dbname=.. "
        "user=..\"]\n"
        "                    [--data DIR] [--texts DIR] [--threads N] [--max-threads N] [--per-address N]\n"
        "                    [--request-timeout SECS] [--sign-salt TEXT] [--result-key DIGITS]\n"
        "                    [--new-version vX.Y] [--update-status N] [--obsolete v1,v2]\n"
        "                    [--max-body BYTES] [--time-window SECS] [--token-days N] [--login-limit N]\n"
        "                    [--codes 86.txt] [--codes98 98.txt] [--public-url https://HOST]\n"
        "                    [--log-quota BYTES] [--log-store BYTES]\n"
        "       mozhu-server admin [--db FILE | --pg OPTIONS] VERB ...   (admin help lists the verbs)\n");
}
