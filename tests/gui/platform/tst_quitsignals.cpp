/*
 * Verifies that QuitSignals turns SIGTERM and SIGINT into a normal end of the Qt event loop. The
 * test binary starts a copy of itself with --child. The child installs the handlers, prints
 * "ready" once its loop runs and prints "loop ended" after exec returns. The parent waits for
 * "ready", sends the signal and requires a normal exit with code 0. A second install on the same
 * application must not add a second QuitSignals child.
 */
#include "platform/quitsignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace
{
// The child runs an event loop with the quit signals installed and reports how it ended.
int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exit code 3 tells an install failure apart from the timeout's 2 and the 0 expected after a
    // signal.
    if (!QuitSignals::install(&app))
        return 3;
    // A loop that a signal does not end would run into this and report failure.
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(2); });
    // A zero-delay timer fires only after exec has started, so "ready" means the handlers are in
    // place and the loop is running.
    QTimer::singleShot(0, &app, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    const int code = app.exec();
    std::puts("loop ended");
    std::fflush(stdout);
    return code;
}
} // namespace

class tst_QuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalEndsTheLoop()
    {
        QFETCH(int, signal);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        // Standard output can arrive in pieces, so each poll appends to what earlier polls read.
        const auto ready = [&] {
            output += child.readAllStandardOutput();
            return output.contains("ready");
        };
        QTRY_VERIFY2(ready(), child.readAllStandardError().constData());
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(30000));
        // Ended through the event loop, not killed by the signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        output += child.readAllStandardOutput();
        QVERIFY(output.contains("loop ended"));
    }

    void installingTwiceIsHarmless()
    {
        QVERIFY(QuitSignals::install(QCoreApplication::instance()));
        QVERIFY(QuitSignals::install(QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::instance()->findChildren<QuitSignals *>().size(), 1);
    }
};

int main(int argc, char **argv)
{
    // Only one QCoreApplication may exist in a process, so the child branch must be taken before
    // the parent creates its own.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_QuitSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignals.moc"
