#include "core/app/loghandler.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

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
};

QTEST_GUILESS_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
