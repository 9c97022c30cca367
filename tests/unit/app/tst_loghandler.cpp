#include "core/app/loghandler.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace
{

// Runs body with the handler installed in a fresh working folder; returns the log's lines
// (split after each LF) or an empty list when the file is missing.
template <typename Body> QList<QByteArray> logAfter(const QTemporaryDir &dir, Body body)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    LogHandler::install();
    body();
    qInstallMessageHandler(nullptr);
    QDir::setCurrent(previous);
    QFile file(dir.filePath(QStringLiteral("CONFIG/log.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Whole lines of the handler: label, place, text, date in parentheses, CR (the LF was split off).
bool isLogLine(const QByteArray &line)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(Debug:|Warning:|Critical:|Fatal:|) File:\(.+\) Line:\(\d+\) .* \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [^)]+\)\r$)"));
    return pattern.match(QString::fromUtf8(line)).hasMatch();
}

// The number after tag in a line written as "<tag> <number> <padding>".
int numberAfter(const QByteArray &line, const QByteArray &tag)
{
    const int at = line.indexOf(" " + tag + " ");
    if (at < 0)
        return -1;
    return line.mid(at + tag.size() + 2, 6).toInt();
}

} // namespace

// The log line format and the file the handler appends to.
class TestLogHandler : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("debug") << int(QtDebugMsg) << QStringLiteral("Debug:");
        QTest::newRow("warning") << int(QtWarningMsg) << QStringLiteral("Warning:");
        QTest::newRow("critical") << int(QtCriticalMsg) << QStringLiteral("Critical:");
        QTest::newRow("fatal") << int(QtFatalMsg) << QStringLiteral("Fatal:");
        QTest::newRow("info") << int(QtInfoMsg) << QString();
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        const QDateTime when(QDate(2026, 12, 13), QTime(9, 5, 7));
        const QString day = QLocale::system().dayName(7, QLocale::ShortFormat);
        const QString line =
            LogHandler::formatLine(QtMsgType(type), "frmmain.cpp", 42, QStringLiteral("消息 text"), when);
        QCOMPARE(line, label +
                           QStringLiteral(" File:(frmmain.cpp) Line:(42) 消息 text (2026-12-13 09:05:07 ") +
                           day + QLatin1Char(')'));
    }

    void handlerAppendsCrLfLines()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        LogHandler::install();
        qWarning("first %d", 1);
        qInfo() << "second";
        // A line from another thread goes through the same lock.
        QThread *worker = QThread::create([] { qDebug("from a worker"); });
        worker->start();
        worker->wait();
        delete worker;
        qInstallMessageHandler(nullptr);
        QDir::setCurrent(previous);

        QFile file(dir.filePath(QStringLiteral("CONFIG/log.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last LF
        QVERIFY(lines[0].startsWith("Warning: File:("));
        QVERIFY(lines[0].contains("tst_loghandler.cpp) Line:("));
        QVERIFY(lines[0].contains(" first 1 ("));
        QVERIFY(lines[0].endsWith(")\r"));
        QVERIFY(lines[1].startsWith(" File:("));
        QVERIFY(lines[1].contains(" second ("));
        QVERIFY(lines[2].startsWith("Debug: File:("));
        QVERIFY(lines[2].endsWith(")\r"));
        QVERIFY(lines[3].isEmpty());
    }

    // What an earlier run left in the log, and what the next run's first line follows.
    void unfinishedLineDroppedAtInstall_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("whole lines") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("killed inside a line")
            << QByteArray("a\r\nb\r\nDebug: Fi") << QByteArray("a\r\nb\r\n");
        QTest::newRow("killed between CR and LF") << QByteArray("a\r\nb\r") << QByteArray("a\r\n");
        QTest::newRow("a lone LF is not a line end") << QByteArray("a\r\nb\n") << QByteArray("a\r\n");
        QTest::newRow("only a piece of the first line") << QByteArray("Warn") << QByteArray();
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void unfinishedLineDroppedAtInstall()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, kept);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("CONFIG")));
        QFile file(dir.filePath(QStringLiteral("CONFIG/log.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        const QList<QByteArray> lines = logAfter(dir, [] { qWarning("next run"); });
        QVERIFY(!lines.isEmpty());
        // What was whole stays, byte for byte; the new line stands on its own.
        QCOMPARE(lines.mid(0, lines.size() - 1).join('\n') + (lines.size() > 1 ? "\n" : ""), kept);
        QVERIFY2(isLogLine(lines.last()), lines.last().constData());
        QVERIFY(lines.last().contains(" next run ("));
    }

    void missingLogIsNotCreatedByTheCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        LogHandler::dropUnfinishedLine(path);
        QVERIFY(!QFile::exists(path));
    }

    void newestLines_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("fits") << QByteArray("a\r\nb\r\n") << 6 << QByteArray("a\r\nb\r\n");
        QTest::newRow("cut inside a line") << QByteArray("aaa\r\nbb\r\nc\r\n") << 6 << QByteArray("c\r\n");
        QTest::newRow("cut at a line start")
            << QByteArray("aaa\r\nbb\r\nc\r\n") << 7 << QByteArray("bb\r\nc\r\n");
        QTest::newRow("cut between CR and LF")
            << QByteArray("aaa\r\nbb\r\nc\r\n") << 8 << QByteArray("bb\r\nc\r\n");
        QTest::newRow("newest line longer than keep")
            << QByteArray("a\r\nbbbbbbbb\r\n") << 4 << QByteArray("bbbbbbbb\r\n");
        QTest::newRow("one long line") << QByteArray("bbbbbbbb\r\n") << 4 << QByteArray("bbbbbbbb\r\n");
        QTest::newRow("unfinished tail kept") << QByteArray("aaa\r\nbb\r\ncc") << 6 << QByteArray("bb\r\ncc");
        QTest::newRow("a lone LF is not a line end")
            << QByteArray("aaa\r\nb\nb\r\nc\r\n") << 7 << QByteArray("c\r\n");
    }
    void newestLines()
    {
        QFETCH(QByteArray, log);
        QFETCH(int, keep);
        QTEST(LogHandler::newestLines(log, keep), "kept");
    }

    void handlerKeepsTheNewestLinesUnderTheLimit()
    {
        QTemporaryDir dir;
        const QByteArray padding(1000, 'x');
        const int count = int(LogHandler::maxBytes * 5 / 2 / padding.size());
        const QList<QByteArray> lines = logAfter(dir, [&] {
            for (int i = 0; i < count; ++i)
                qDebug("line %06d %s", i, padding.constData());
        });
        QVERIFY(!lines.isEmpty());
        qint64 size = 0;
        for (const QByteArray &line : lines) {
            QVERIFY2(isLogLine(line), line.left(80).constData());
            size += line.size() + 1;
        }
        const qint64 lineSize = lines.last().size() + 1;
        QVERIFY2(size <= LogHandler::maxBytes + lineSize, QByteArray::number(size).constData());
        // Trimming keeps about half, not a few lines.
        QVERIFY2(size >= LogHandler::maxBytes / 2 - lineSize, QByteArray::number(size).constData());
        // The newest lines, in order, none missing, the last one written last.
        QCOMPARE(numberAfter(lines.last(), "line"), count - 1);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(numberAfter(lines[i], "line"), count - lines.size() + i);
    }

    void linesFromThreadsStayWholeWhileTrimming()
    {
        QTemporaryDir dir;
        const QByteArray padding(700, 'y');
        const int perThread = int(LogHandler::maxBytes * 3 / 2 / padding.size() / 2);
        const QList<QByteArray> lines = logAfter(dir, [&] {
            auto writer = [&](const char *tag) {
                return QThread::create([&, tag] {
                    for (int i = 0; i < perThread; ++i)
                        qWarning("%s %06d %s", tag, i, padding.constData());
                });
            };
            QThread *a = writer("first");
            QThread *b = writer("second");
            a->start();
            b->start();
            a->wait();
            b->wait();
            delete a;
            delete b;
        });
        QVERIFY(!lines.isEmpty());
        qint64 size = 0;
        int next[2] = {-1, -1};
        for (const QByteArray &line : lines) {
            QVERIFY2(isLogLine(line), line.left(80).constData());
            size += line.size() + 1;
            // Each writer's lines are kept as a consecutive run up to its newest.
            const int first = numberAfter(line, "first");
            const int second = numberAfter(line, "second");
            QVERIFY((first < 0) != (second < 0));
            int &expected = next[first < 0 ? 1 : 0];
            const int number = first < 0 ? second : first;
            if (expected >= 0)
                QCOMPARE(number, expected);
            expected = number + 1;
        }
        QVERIFY(size <= LogHandler::maxBytes + lines.last().size() + 1);
        // The kept lines are the newest: a writer with any line left has its last one there (one
        // that finished early may be trimmed away whole), and the file ends with a writer's last.
        QVERIFY(next[0] == perThread || next[1] == perThread);
        QVERIFY(next[0] == perThread || next[0] < 0);
        QVERIFY(next[1] == perThread || next[1] < 0);
        QCOMPARE(qMax(numberAfter(lines.last(), "first"), numberAfter(lines.last(), "second")),
                 perThread - 1);
    }

    void uploadedHeadRemovedWhileAnotherThreadWrites()
    {
        QTemporaryDir dir;
        const int count = 3000;
        QByteArray uploaded;
        const QList<QByteArray> rest = logAfter(dir, [&] {
            QThread *worker = QThread::create([] {
                for (int i = 0; i < count; ++i)
                    qDebug("entry %06d", i);
            });
            worker->start();
            // What the close-time upload does, over and over while lines arrive.
            while (!worker->isFinished()) {
                const QByteArray sent = LogHandler::contents(LogHandler::path());
                LogHandler::removeUploaded(LogHandler::path(), sent);
                uploaded += sent;
            }
            worker->wait();
            delete worker;
        });
        // Every line exactly once, in order, whole: either uploaded or still in the file.
        QList<QByteArray> lines = uploaded.split('\n');
        lines.removeLast();
        lines += rest;
        QCOMPARE(lines.size(), count);
        for (int i = 0; i < count; ++i) {
            QVERIFY2(isLogLine(lines[i]), lines[i].constData());
            QCOMPARE(numberAfter(lines[i], "entry"), i);
        }
    }

    void uploadedHeadKeptWhenTheFileChanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("newer\r\n");
        file.close();
        // Trimmed since the upload read it: nothing of it is dropped.
        LogHandler::removeUploaded(path, "older\r\n");
        QCOMPARE(LogHandler::contents(path), QByteArray("newer\r\n"));
        LogHandler::removeUploaded(path, "newer\r\n");
        QVERIFY(!QFile::exists(path));
        QCOMPARE(LogHandler::contents(path), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
