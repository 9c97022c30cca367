#include "core/app/singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// The program as a process on a private X display: one copy at a time, and the orderly end.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir;

    static QString program() { return qEnvironmentVariable("MZ_PROGRAM"); }

    static QString xdotool(const QStringList &args)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), args);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Visible windows whose title matches the pattern (a regular expression).
    static QStringList visibleWindows(const QString &titlePattern)
    {
        const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), titlePattern});
        return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
    }

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    static bool tokenHeld()
    {
        QSharedMemory probe(SingleInstance::sessionKey(QStringLiteral("MZ")));
        // Only probes while a copy runs: attaching to an orphan would let our detach remove it.
        if (!probe.attach(QSharedMemory::ReadOnly))
            return false;
        probe.detach();
        return true;
    }

    void startCopy(QProcess &process)
    {
        process.setWorkingDirectory(workDir.path());
        // The per-user record store goes into the test's folder, not the real configuration.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), workDir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program(), QStringList());
        QVERIFY(process.waitForStarted());
    }

    static void stopCopy(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }

    static QString mainWindowTitle() { return QStringLiteral("^墨竹跟打器v1.68 $"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(!program().isEmpty(), "MZ_PROGRAM names the program under test");
        QVERIFY(workDir.isValid());
    }

    void secondCopyIsRefusedWithExitCodeOne()
    {
        QProcess first;
        startCopy(first);
        QVERIFY(waitFor([] { return !visibleWindows(mainWindowTitle()).isEmpty(); }));

        QProcess second;
        startCopy(second);
        QVERIFY(waitFor([] { return !visibleWindows(QStringLiteral("^提示$")).isEmpty(); }));
        QVERIFY(visibleWindows(mainWindowTitle()).size() == 1);
        const QString box = visibleWindows(QStringLiteral("^提示$")).first();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);

        // The first copy goes on.
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(tokenHeld());
        stopCopy(first);
    }

    void crashedCopyDoesNotLockOutLaterStarts()
    {
        // Several crashes in a row leave several orphans behind, under keys that later
        // starts may meet again.
        for (int crash = 0; crash < 3; ++crash) {
            QProcess crashed;
            startCopy(crashed);
            QVERIFY(waitFor([] { return !visibleWindows(mainWindowTitle()).isEmpty(); }));
            QVERIFY(tokenHeld());
            crashed.kill(); // SIGKILL: nothing is cleaned up, the segment stays behind
            QVERIFY(crashed.waitForFinished(5000));
        }

        QProcess next;
        startCopy(next);
        QVERIFY(waitFor([] { return !visibleWindows(mainWindowTitle()).isEmpty(); }));
        QVERIFY(visibleWindows(QStringLiteral("^提示$")).isEmpty());
        QCOMPARE(next.state(), QProcess::Running);
        stopCopy(next);
    }

    void closeHidesAtOnceAndEndsLater()
    {
        QProcess copy;
        startCopy(copy);
        QVERIFY(waitFor([] { return !visibleWindows(mainWindowTitle()).isEmpty(); }));
        const QString window = visibleWindows(mainWindowTitle()).first();
        // The close button sits at the right end of the title bar.
        const QString geometry =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        int width = 0;
        for (const QString &line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                width = line.mid(6).toInt();
        }
        QVERIFY(width > 0);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(width - 15),
                 QStringLiteral("14"), QStringLiteral("click"), QStringLiteral("1")});

        QVERIFY(waitFor([] { return visibleWindows(mainWindowTitle()).isEmpty(); }, 5000));
        QCOMPARE(copy.state(), QProcess::Running); // hidden, still finishing its work
        QVERIFY(copy.waitForFinished(20000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
    }

    void terminationSignalsEndTheLoopAtOnce_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationSignalsEndTheLoopAtOnce()
    {
        QFETCH(int, signalNumber);
        QProcess copy;
        startCopy(copy);
        QVERIFY(waitFor([] { return !visibleWindows(mainWindowTitle()).isEmpty(); }));
        ::kill(pid_t(copy.processId()), signalNumber);
        QVERIFY(copy.waitForFinished(20000));
        // The loop ended and main returned: no death by the signal.
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
        QVERIFY(!tokenHeld());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
