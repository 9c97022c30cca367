// Kills the saving program with SIGKILL at random moments, hundreds of times, and reads what is left:
// every rewritten file is the last complete round's version or the next one, the log holds whole
// lines with none of the earlier ones missing, and the program then starts on that data folder.
#include "versionedsaves.h"

#include "core/app/appinfo.h"
#include "core/app/atomicfile.h"
#include "core/app/loghandler.h"
#include "core/app/settings.h"
#include "core/app/typingrecords.h"
#include "core/session/charactercollections.h"
#include "core/text/progressstore.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/types.h>

namespace
{

// The files the driver rewrites whole, relative to the test's folder. A function: the names it
// builds on are static objects of other files, not yet made while this file's statics are.
QStringList rewrittenFiles()
{
    return {
        QStringLiteral("var/CONFIG/settings.ini"),
        QStringLiteral("config/MZ Helper/MZ.conf"),
        QStringLiteral("var/") + CharacterCollections::wrongFileName,
        QStringLiteral("var/") + CharacterCollections::slowFileName,
        QStringLiteral("var/") + ProgressStore::defaultFolder + QLatin1Char('/') +
            VersionedSaves::progressName() + QStringLiteral(".ini"),
        QStringLiteral("var/") + ProgressStore::defaultFolder + QLatin1Char('/') +
            VersionedSaves::progressName() + QStringLiteral(".txt"),
    };
}

const QString logFile = QStringLiteral("var/CONFIG/log.txt");

// A folder in memory when the machine has one: the kills then land among the writes and renames
// rather than in the disk's flushes, and hundreds of rounds stay short. A killed process leaves the
// same on either: what the kernel has of the files.
QString scratchTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/mz-crash-XXXXXX");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as a null array, an empty one as an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    return bytes.isNull() ? QByteArray("") : bytes;
}

// Every file of round v as the program's classes write it, saved into a scratch folder.
QHash<QString, QByteArray> roundFiles(int version)
{
    QHash<QString, QByteArray> files;
    if (version <= 0)
        return files; // before the first round nothing exists
    QTemporaryDir scratch(scratchTemplate());
    const QDir root(scratch.path());
    Settings values;
    VersionedSaves::applySettings(values, version);
    values.save(root.filePath(rewrittenFiles().at(0)));
    {
        QDir().mkpath(root.filePath(QStringLiteral("config/MZ Helper")));
        QSettings store(root.filePath(rewrittenFiles().at(1)), QSettings::IniFormat);
        TypingRecords records(store);
        records.load(QDate::currentDate());
        VersionedSaves::applyRecords(records, version);
        records.save();
    }
    CharacterCollections collections;
    collections.setWrong(VersionedSaves::wrongCharacters(version));
    collections.setSlow(VersionedSaves::slowCharacters(version));
    collections.save(root.filePath(QStringLiteral("var")));
    const ProgressStore progress(root.filePath(QStringLiteral("var/") + ProgressStore::defaultFolder));
    progress.writeTotal(VersionedSaves::progressName(), VersionedSaves::progressTotal(version));
    AtomicFile::write(progress.textPath(VersionedSaves::progressName()),
                      VersionedSaves::progressText(version).toLocal8Bit());
    for (const QString &name : rewrittenFiles())
        files.insert(name, readAll(root.filePath(name)));
    return files;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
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

QString xdotool(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString &titlePattern)
{
    const QString out = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern});
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

QSize windowSize(const QString &window)
{
    QSize size;
    const QString geometry =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString &line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// What one look at the log found.
struct LogState {
    QString fault;     // empty when the log is sound
    int lastRound = 0; // the newest round with a whole line
    bool tornTail = false;
};

// Whole CR LF lines in the handler's format; the rounds' lines in order, each round once or (when a
// round was repeated after a kill) twice in a row; an unfinished line only at the very end, and
// only while no later run has started. Trimming drops the oldest lines but keeps about half.
LogState inspectLog(const QByteArray &log, int previousLast)
{
    // Head and date stamp are matched apart: the padding in between makes one pattern slow.
    static const QRegularExpression head(
        QStringLiteral(R"(^(Debug:|Warning:|Critical:|Fatal:|) File:\([^)]*\) Line:\(\d+\) )"));
    static const QRegularExpression stamp(QStringLiteral(R"( \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [^)]+\)$)"));
    LogState state;
    if (log.isNull())
        return state;
    QList<QByteArray> lines = log.split('\n');
    const QByteArray tail = lines.takeLast();
    state.tornTail = !tail.isEmpty();
    int first = 0;
    for (QByteArray one : qAsConst(lines)) {
        if (!one.endsWith('\r')) {
            state.fault = QStringLiteral("a line ends without CR LF: ") + QString::fromUtf8(one.left(60));
            return state;
        }
        one.chop(1);
        const QRegularExpressionMatch start = head.match(QString::fromUtf8(one.left(300)));
        const QRegularExpressionMatch end = stamp.match(QString::fromUtf8(one.right(60)));
        const int headSize = start.captured(0).toUtf8().size();
        const int stampSize = end.captured(0).toUtf8().size();
        const QByteArray message = one.mid(headSize, one.size() - headSize - stampSize);
        if (!start.hasMatch() || !end.hasMatch() || message.contains(" File:(")) {
            state.fault = QStringLiteral("a line is not whole: ") + QString::fromUtf8(one.left(60)) +
                          QStringLiteral(" … ") + QString::fromUtf8(one.right(40));
            return state;
        }
        if (!message.startsWith("round "))
            continue; // a message of the framework itself
        const int n = message.mid(6, message.indexOf(' ', 6) - 6).toInt();
        if (message != VersionedSaves::logText(n)) {
            state.fault = QStringLiteral("the line of round %1 is not its own").arg(n);
            return state;
        }
        if (first == 0)
            first = n;
        else if (n != state.lastRound && n != state.lastRound + 1) {
            state.fault = QStringLiteral("round %1 follows round %2").arg(n).arg(state.lastRound);
            return state;
        }
        state.lastRound = n;
    }
    if (previousLast > 0 && state.lastRound < previousLast)
        state.fault =
            QStringLiteral("the log went back from round %1 to %2").arg(previousLast).arg(state.lastRound);
    else if (first > 1 && log.size() < LogHandler::maxBytes / 2 - 6000)
        state.fault = QStringLiteral("older rounds are missing: the log starts at round %1 with %2 bytes")
                          .arg(first)
                          .arg(log.size());
    return state;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir{scratchTemplate()};
    QHash<int, QHash<QString, QByteArray>> rounds;
    int lastComplete = 0;
    int lastLogged = 0;

    QString path(const QString &relative) const { return workDir.filePath(relative); }

    const QHash<QString, QByteArray> &round(int version)
    {
        if (!rounds.contains(version))
            rounds.insert(version, roundFiles(version));
        return rounds[version];
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The per-user record store lives in the test's folder, not in the real configuration.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        return env;
    }

    // The version each rewritten file holds (0: missing), or -1 for a file that is neither the
    // last complete round nor the next one.
    QHash<QString, int> versionsOnDisk(int complete)
    {
        // Older rounds can no longer be on disk.
        for (auto it = rounds.begin(); it != rounds.end();) {
            if (it.key() < complete)
                it = rounds.erase(it);
            else
                ++it;
        }
        QHash<QString, int> found;
        for (const QString &name : rewrittenFiles()) {
            const QByteArray bytes = readAll(path(name));
            int version = -1;
            for (const int candidate : {complete, complete + 1}) {
                const QByteArray expected = round(candidate).value(name);
                if (bytes.isNull() == expected.isNull() && bytes == expected)
                    version = candidate;
            }
            found.insert(name, version);
        }
        return found;
    }

    static QStringList leftovers(const QString &folder)
    {
        // QSaveFile's name for the new version between its link and its rename.
        static const QRegularExpression temporary(QStringLiteral(R"(\.[A-Za-z0-9]{6}$)"));
        QStringList found;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            if (temporary.match(name).hasMatch())
                found << name;
        return found;
    }

    void startProgram(QProcess &program)
    {
        program.setWorkingDirectory(path(QStringLiteral("var")));
        QProcessEnvironment env = environment();
        // Nothing leaves the machine: the service address points at a closed loopback port.
        env.insert(QStringLiteral("MZ_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
        // The single-instance token too lives here: a copy running elsewhere must not turn this one away.
        QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(qEnvironmentVariable("MZ_PROGRAM"), QStringList());
        QVERIFY(program.waitForStarted());
    }

    static QString mainWindowTitle()
    {
        return QLatin1Char('^') + AppInfo::programTitle() + QStringLiteral(" $");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariable("MZ_PROGRAM").isEmpty(), "MZ_PROGRAM names the program");
        QVERIFY2(!qEnvironmentVariable("MZ_SAVE_DRIVER").isEmpty(), "MZ_SAVE_DRIVER names the save driver");
        QVERIFY(workDir.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("var"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
    }

    // Hundreds of kills of the save driver, each at a random moment of its start or its rounds.
    void everyFileIsOldOrNewAfterEachKill()
    {
        const quint32 seed = qEnvironmentVariableIsSet("MZ_CRASH_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("MZ_CRASH_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (MZ_CRASH_SEED repeats it)", seed);
        QRandomGenerator random(seed);
        const int kills = 250;
        int midRound = 0;
        int tornTails = 0;
        int repairedTails = 0;
        QStringList leftoverNames;
        bool tornBefore = false;
        qint64 spreadMicros = 0;
        bool ownerlessLock = false;
        int ownerlessLocks = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess driver;
            driver.setWorkingDirectory(path(QStringLiteral("var")));
            driver.setProcessEnvironment(environment());
            driver.setProcessChannelMode(QProcess::SeparateChannels);
            driver.start(qEnvironmentVariable("MZ_SAVE_DRIVER"), {QString::number(lastComplete + 1)});
            QVERIFY(driver.waitForStarted());
            // The driver's next line; a round number read is a complete round.
            auto nextLine = [&driver, this](int timeoutMs = 20000) {
                while (!driver.canReadLine() && driver.waitForReadyRead(timeoutMs)) {
                }
                const QByteArray line = driver.readLine();
                if (line != "ready\n" && !line.isEmpty())
                    lastComplete = line.trimmed().toInt();
                return line;
            };
            if (spreadMicros == 0) {
                // The first run is measured instead: the kills spread over about three rounds.
                QVERIFY2(nextLine() == "ready\n", driver.readAllStandardError().constData());
                QElapsedTimer timer;
                timer.start();
                for (int i = 0; i < 5; ++i)
                    QVERIFY2(!nextLine().isEmpty(), driver.readAllStandardError().constData());
                spreadMicros = qMax<qint64>(2000, timer.nsecsElapsed() / 1000 * 3 / 5);
                qInfo("kills spread over %lld µs", spreadMicros);
            } else if (ownerlessLock) {
                // The lock a killed run left must not hold back the first record save (QSettings
                // would wait until it is half a minute old).
                QVERIFY2(nextLine() == "ready\n", driver.readAllStandardError().constData());
                QVERIFY2(!nextLine(10000).isEmpty(), "the first save waited on the lock a killed run left");
            } else if (random.bounded(8) != 0) {
                // One kill in eight lands anywhere in the start; the rest among the rounds.
                QVERIFY2(nextLine() == "ready\n", driver.readAllStandardError().constData());
            }
            QThread::usleep(ulong(random.bounded(int(spreadMicros))));
            driver.kill();
            QVERIFY(driver.waitForFinished(10000));
            QVERIFY2(driver.exitStatus() == QProcess::CrashExit, driver.readAllStandardError().constData());
            while (driver.canReadLine())
                nextLine();

            // A kill between creating the record store's lock and filling it leaves it empty; every
            // 50th kill leaves one on purpose so that each run meets the case.
            QFile lock(path(QStringLiteral("config/MZ Helper/MZ.conf.lock")));
            if (kill % 50 == 25 && !lock.exists() && lock.open(QIODevice::WriteOnly))
                lock.close();
            ownerlessLock = lock.exists() && lock.size() == 0;
            ownerlessLocks += ownerlessLock ? 1 : 0;

            const QHash<QString, int> versions = versionsOnDisk(lastComplete);
            int newer = 0;
            for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
                QVERIFY2(it.value() >= 0,
                         qPrintable(QStringLiteral("kill %1: %2 is neither round %3 nor %4 (%5 bytes)")
                                        .arg(kill)
                                        .arg(it.key())
                                        .arg(lastComplete)
                                        .arg(lastComplete + 1)
                                        .arg(readAll(path(it.key())).size())));
                newer += it.value() > lastComplete ? 1 : 0;
            }
            if (newer > 0 && newer < versions.size())
                ++midRound;

            const LogState log = inspectLog(readAll(path(logFile)), lastLogged);
            QVERIFY2(log.fault.isEmpty(), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(log.fault)));
            QVERIFY2(log.lastRound >= lastComplete && log.lastRound <= lastComplete + 1,
                     qPrintable(QStringLiteral("kill %1: the log ends at round %2 after round %3")
                                    .arg(kill)
                                    .arg(log.lastRound)
                                    .arg(lastComplete)));
            // The next start dropped the unfinished line (else inspectLog finds it glued to the next).
            if (tornBefore && log.lastRound > lastLogged)
                ++repairedTails;
            tornBefore = log.tornTail;
            tornTails += log.tornTail ? 1 : 0;
            lastLogged = log.lastRound;

            const QStringList folders = {QStringLiteral("var"), QStringLiteral("var/CONFIG"),
                                         QStringLiteral("config/MZ Helper"),
                                         QStringLiteral("var/") + ProgressStore::defaultFolder};
            for (const QString &folder : folders) {
                for (const QString &name : leftovers(path(folder)))
                    if (!leftoverNames.contains(name))
                        leftoverNames << name;
            }
        }
        qInfo("%d kills: %d rounds complete, %d kills between two files of a round, %d unfinished log "
              "lines (%d dropped by the next start), %d ownerless record locks, temporary files left: %s",
              kills, lastComplete, midRound, tornTails, repairedTails, ownerlessLocks,
              qPrintable(leftoverNames.join(QLatin1Char(' '))));
        // The kills did land among the saves.
        QVERIFY(midRound > 0);
        QVERIFY(lastComplete > 0);
    }

    // The program starts on what the kills left, plus what a kill can leave at worse moments: a
    // temporary file beside each file, an unfinished log line and an empty lock on the record store.
    void programStartsOnTheLeftData()
    {
        QVERIFY2(lastComplete > 0, "runs after the kills");
        const QHash<QString, int> versions = versionsOnDisk(lastComplete);
        const int settingsVersion = versions.value(rewrittenFiles().at(0));
        const int recordsVersion = versions.value(rewrittenFiles().at(1));
        QVERIFY(settingsVersion > 0 && recordsVersion > 0);
        Settings expected;
        VersionedSaves::applySettings(expected, settingsVersion);

        auto write = [this](const QString &relative, const QByteArray &bytes, QIODevice::OpenMode mode) {
            QFile file(path(relative));
            QVERIFY(file.open(mode));
            file.write(bytes);
        };
        // Temporary files hold a newer version's head that never became the file.
        write(QStringLiteral("var/CONFIG/settings.ini.Qx7Rt2"), "[AppConfig]\nWidth=1000\nHei",
              QIODevice::WriteOnly);
        write(QStringLiteral("config/MZ Helper/MZ.conf.Zz81Ab"), "[MzConfig]\nJilu=", QIODevice::WriteOnly);
        write(QStringLiteral("var/") + ProgressStore::defaultFolder + QLatin1Char('/') +
                  VersionedSaves::progressName() + QStringLiteral(".txt.Mm3Kd9"),
              "半", QIODevice::WriteOnly);
        const QByteArray logBefore = readAll(path(logFile));
        QVERIFY(!logBefore.isEmpty());
        const QByteArray whole = logBefore.left(logBefore.lastIndexOf("\r\n") + 2);
        const int previous = whole.lastIndexOf("\r\n", whole.size() - 3);
        const QByteArray lastWhole = whole.mid(previous < 0 ? 0 : previous + 2);
        QVERIFY(!lastWhole.isEmpty());
        const QByteArray fragment = "Debug: File:(savedriver.cpp) Line:(9";
        write(logFile, fragment, QIODevice::Append);
        write(QStringLiteral("config/MZ Helper/MZ.conf.lock"), QByteArray(), QIODevice::WriteOnly);

        for (int start = 0; start < 3; ++start) {
            QProcess program;
            startProgram(program);
            QString window;
            QVERIFY2(waitFor([&] {
                         const QStringList found = visibleWindows(mainWindowTitle());
                         window = found.value(0);
                         return !window.isEmpty() || program.state() != QProcess::Running;
                     }),
                     "the main window did not appear");
            QVERIFY2(!window.isEmpty(), "the program ended before its main window appeared");
            QVERIFY(visibleWindows(QStringLiteral("^提示$")).isEmpty());
            // The window stands where and as large as the settings of the last round say.
            QCOMPARE(windowSize(window), QSize(expected.Width, expected.Height));
            // The lock nobody held is gone, so the first record save does not wait for it.
            QVERIFY(waitFor(
                [this] { return !QFile::exists(path(QStringLiteral("config/MZ Helper/MZ.conf.lock"))); },
                5000));
            if (start == 0) {
                if (qEnvironmentVariableIsSet("MZ_EVIDENCE_DIR")) {
                    QProcess::execute(QStringLiteral("import"),
                                      {QStringLiteral("-window"), QStringLiteral("root"),
                                       QDir(qEnvironmentVariable("MZ_EVIDENCE_DIR"))
                                           .filePath(QStringLiteral("crash-restart.png"))});
                }
                // The unfinished line is gone; the whole lines before it are kept byte for byte (all of
                // them, unless the program's own lines passed the limit and the oldest were trimmed).
                const QByteArray log = readAll(path(logFile));
                const int at = log.lastIndexOf(lastWhole);
                QVERIFY2(at >= 0, "the program lost the last whole line");
                QVERIFY2(log.startsWith(whole) || log.size() < whole.size(),
                         "the program changed what the log held");
                QVERIFY2(!log.mid(at + lastWhole.size()).startsWith(fragment), "the unfinished line stayed");
                const LogState state = inspectLog(log, lastLogged);
                QVERIFY2(state.fault.isEmpty(), qPrintable(state.fault));
                // Ended the orderly way once, killed the other times.
                ::kill(pid_t(program.processId()), SIGTERM);
            } else {
                program.kill();
            }
            QVERIFY(program.waitForFinished(20000));

            // What the program read it kept: the settings still give the same window.
            Settings reread;
            QVERIFY(reread.load(path(rewrittenFiles().at(0))));
            QCOMPARE(QSize(reread.Width, reread.Height), QSize(expected.Width, expected.Height));
            QCOMPARE(reread.QianMing, expected.QianMing);
            const QSettings records(path(rewrittenFiles().at(1)), QSettings::IniFormat);
            QCOMPARE(records.value(QStringLiteral("MzConfig/Jilu")).toInt(), 2 * recordsVersion);
            QCOMPARE(records.value(QStringLiteral("MzConfig/CurrentUserName")).toString(),
                     VersionedSaves::text(recordsVersion + 3, 2000));
            QVERIFY(inspectLog(readAll(path(logFile)), lastLogged).fault.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "crashsafety.moc"
