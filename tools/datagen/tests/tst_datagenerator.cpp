// The whole generation into a folder: files, encoding, and skipping what is up to date.
#include "datagen/datagenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestDataGenerator : public QObject
{
    Q_OBJECT

private:
    // Shared by every test of this object. init() refreshes its copies before each one.
    QTemporaryDir m_sourceDir;
    DataGenerator::Sources m_sources;

    // A missing file yields "<missing>", so comparisons fail with a readable value instead of an
    // empty one.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void setTime(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        // setFileTime needs an open file; ReadWrite leaves the contents as they are.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

private slots:
    void init()
    {
        // Copies, so a test can change their times.
        QVERIFY(m_sourceDir.isValid());
        const QString dict = m_sourceDir.filePath(QStringLiteral("mini.dict.yaml"));
        const QString fortune = m_sourceDir.filePath(QStringLiteral("mini.fortune"));
        // Removed first because QFile::copy does not overwrite an existing file, and an earlier
        // test may have left a changed copy.
        QFile::remove(dict);
        QFile::remove(fortune);
        QVERIFY(QFile::copy(QStringLiteral(MZ_TEST_DATA "/datagen/mini.dict.yaml"), dict));
        QVERIFY(QFile::copy(QStringLiteral(MZ_TEST_DATA "/datagen/mini.fortune"), fortune));
        // Sources are dated a day back, so outputs written during the test are newer and count as
        // up to date.
        const QDateTime past = QDateTime::currentDateTime().addDays(-1);
        setTime(dict, past);
        setTime(fortune, past);
        m_sources.wubiDict = dict;
        m_sources.fortunes = QStringList{fortune};
        // Cleared because extraInputsMakeEverythingStale appends to it.
        m_sources.extra.clear();
    }

    void writesAllFiles()
    {
        QTemporaryDir out;
        const DataGenerator::Result result = DataGenerator(m_sources).generate(out.path());
        QVERIFY2(result.ok, qPrintable(result.error));
        // The code table has one line fewer than the input table because the code table leaves out
        // the comma's symbol code.
        QCOMPARE(
            result.summary,
            QStringLiteral("编码文件/86.txt 12 lines, mb/五笔.txt 13 lines, 文章/ 4 articles (4 written)"));

        const QByteArray table = contents(out.filePath(QStringLiteral("编码文件/86.txt")));
        // The check on the first bytes rules out a byte-order mark, and the check below rules out
        // CRLF line endings.
        QVERIFY(table.startsWith(QStringLiteral("工\ta\n了\tb\n").toUtf8())); // UTF-8, no byte-order mark
        QVERIFY(!table.contains('\r'));
        QVERIFY(contents(out.filePath(QStringLiteral("mb/五笔.txt")))
                    .startsWith(QStringLiteral("a\t工\nb\t了\naa\t工工\n").toUtf8()));

        const QDir articles(out.filePath(QStringLiteral("文章")));
        QStringList names = articles.entryList(QDir::Files);
        // Sorted so the comparison follows QString order, not the listing order.
        names.sort();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("春／秋二首.txt"), QStringLiteral("送别（李白）.txt"),
                              QStringLiteral("送别（王维）.txt"), QStringLiteral("送别（王维）（2）.txt")}));
        // An article file holds only the one-line text: no title, no author, no trailing newline.
        QCOMPARE(contents(articles.filePath(QStringLiteral("送别（王维）.txt"))),
                 QStringLiteral("下马饮君酒，问君何所之？君言不得意，归卧南山陲。").toUtf8());
    }

    void skipsWhatIsUpToDate()
    {
        QTemporaryDir out;
        QVERIFY(DataGenerator(m_sources).generate(out.path()).ok);
        const QString table = out.filePath(QStringLiteral("编码文件/86.txt"));
        const QString article = out.filePath(QStringLiteral("文章/送别（李白）.txt"));
        // Mark the outputs so a rewrite shows; they stay newer than the sources.
        const QDateTime marked = QDateTime::currentDateTime().addSecs(-3600);
        setTime(table, marked);
        setTime(article, marked);

        DataGenerator::Result again = DataGenerator(m_sources).generate(out.path());
        QVERIFY(again.ok);
        QCOMPARE(again.summary,
                 QStringLiteral(
                     "编码文件/86.txt up to date, mb/五笔.txt up to date, 文章/ 4 articles up to date"));
        QCOMPARE(QFileInfo(table).lastModified(), marked);

        // A newer source, or a missing output, brings the work back.
        setTime(m_sources.wubiDict, QDateTime::currentDateTime());
        QVERIFY(QFile::remove(article));
        again = DataGenerator(m_sources).generate(out.path());
        QVERIFY(again.ok);
        QCOMPARE(
            again.summary,
            QStringLiteral("编码文件/86.txt 12 lines, mb/五笔.txt 13 lines, 文章/ 4 articles (1 written)"));
        QVERIFY(QFileInfo(table).lastModified() > marked);
        QVERIFY(QFileInfo::exists(article));
    }

    void extraInputsMakeEverythingStale()
    {
        QTemporaryDir out;
        QVERIFY(DataGenerator(m_sources).generate(out.path()).ok);
        const QString program = m_sourceDir.filePath(QStringLiteral("program"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An extra input dated a day ahead is newer than every output, so every output is
        // rewritten, all four articles included.
        setTime(program, QDateTime::currentDateTime().addDays(1));
        m_sources.extra << program;
        const DataGenerator::Result result = DataGenerator(m_sources).generate(out.path());
        QVERIFY(result.ok);
        QCOMPARE(
            result.summary,
            QStringLiteral("编码文件/86.txt 12 lines, mb/五笔.txt 13 lines, 文章/ 4 articles (4 written)"));
    }

    void failures_data()
    {
        QTest::addColumn<bool>("badDict");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing dictionary") << true << QStringLiteral("cannot read");
        // The missing path is appended after the valid fortune file, so a read failure on any
        // listed file must fail the run.
        QTest::newRow("missing fortune file") << false << QStringLiteral("cannot read");
    }

    void failures()
    {
        QFETCH(bool, badDict);
        QFETCH(QString, error);
        DataGenerator::Sources sources = m_sources;
        if (badDict)
            sources.wubiDict = m_sourceDir.filePath(QStringLiteral("none.dict.yaml"));
        else
            sources.fortunes << m_sourceDir.filePath(QStringLiteral("none"));
        QTemporaryDir out;
        const DataGenerator::Result result = DataGenerator(sources).generate(out.path());
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
    }

    void dictionaryWithoutEntriesFails()
    {
        const QString empty = m_sourceDir.filePath(QStringLiteral("empty.dict.yaml"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A valid header followed by only a comment gives zero entries. The run must fail and must
        // not leave a code table behind.
        file.write("---\nname: empty\n...\n# nothing\n");
        file.close();
        DataGenerator::Sources sources = m_sources;
        sources.wubiDict = empty;
        QTemporaryDir out;
        const DataGenerator::Result result = DataGenerator(sources).generate(out.path());
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(QStringLiteral("no entries")), qPrintable(result.error));
        QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("编码文件/86.txt"))));
    }

    void commonCharacters()
    {
        QTemporaryDir out;
        // The "generated" subfolder does not exist yet, so writeCommonCharacters must create it.
        const QString path = out.filePath(QStringLiteral("generated/GB.txt"));
        const DataGenerator::Result result = DataGenerator::writeCommonCharacters(path);
        QVERIFY2(result.ok, qPrintable(result.error));
        const QString text = QString::fromUtf8(contents(path));
        // 6763 is the number of GB 2312 hanzi in levels 1 and 2.
        QCOMPARE(text.size(), 6763);
        QVERIFY(text.startsWith(QStringLiteral("啊阿埃")));
        QVERIFY(text.endsWith(QStringLiteral("齄")));
    }
};

QTEST_GUILESS_MAIN(TestDataGenerator)
#include "tst_datagenerator.moc"
