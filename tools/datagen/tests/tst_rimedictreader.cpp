// Reading Rime dictionaries: header, comments, columns and weights.
#include "datagen/rimedictreader.h"

#include <QFile>
#include <QTextStream>
#include <QtTest>

class TestRimeDictReader : public QObject
{
    Q_OBJECT

private:
    // Renders each entry as "text code weight", joined by " | ". QString::number prints 100 as 100
    // and 9.5 as 9.5.
    static QString describe(const QVector<DictEntry> &entries)
    {
        QStringList parts;
        for (const DictEntry &e : entries)
            parts << e.text + QLatin1Char(' ') + e.code + QLatin1Char(' ') + QString::number(e.weight);
        return parts.join(QStringLiteral(" | "));
    }

private slots:
    void readsFixture()
    {
        QFile file(QStringLiteral(MZ_TEST_DATA "/datagen/mini.dict.yaml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVector<DictEntry> entries = RimeDictReader::read(file);
        // Comment lines ("#子"), the empty line and the line without a code are not entries.
        QCOMPARE(describe(entries),
                 QStringLiteral("工 a 100 | 了 b 200 | 式 aa 50 | 工工 aa 80 | 人 wwww 30 | "
                                "甲 aaa 7 | 乙 aaa 7 | 丙 aaa 9.5 | 人 w 30 | 人 ww 30 | "
                                "工 aaaa 100 | 无权 xy 0 | ， zzbd 986"));
    }

    void header_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Tab-separated lines before the "..." that ends the header are not entries; only the line
        // after it is.
        QTest::newRow("tab lines in the header are not entries")
            << QStringLiteral("---\nname: x\n甲\ta\t1\n...\n乙\tb\t2\n") << QStringLiteral("乙 b 2");
        // Without a "..." line the reader never leaves the header, so it yields no entries.
        QTest::newRow("no end of header, no entries")
            << QStringLiteral("---\nname: x\n甲\ta\t1\n") << QString();
        // The columns list puts code before text. With no weight column, the weight is 0.
        QTest::newRow("columns reorder the fields")
            << QStringLiteral("---\ncolumns:\n  - code\n  - text\nsort: original\n...\na\t甲\n")
            << QStringLiteral("甲 a 0");
        // The columns may also be given as an inline [a, b, c] list.
        QTest::newRow("flow list of columns")
            << QStringLiteral("---\ncolumns: [weight, code, text]\n...\n5\tb\t乙\n")
            << QStringLiteral("乙 b 5");
        // A weight that is not a number reads as 0.
        QTest::newRow("header without columns keeps text, code, weight")
            << QStringLiteral("---\nname: x\n...\n丙\tc\tnot-a-number\n") << QStringLiteral("丙 c 0");
        // Carriage returns are stripped, so 丁 and d come through clean and the weight parses as 3.
        QTest::newRow("CR LF line ends")
            << QStringLiteral("---\r\n...\r\n丁\td\t3\r\n") << QStringLiteral("丁 d 3");
    }

    void header()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The same reader is fed from a string through a QTextStream instead of a file.
        QTextStream in(&text, QIODevice::ReadOnly);
        QCOMPARE(describe(RimeDictReader::read(in)), expected);
    }
};

QTEST_GUILESS_MAIN(TestRimeDictReader)
#include "tst_rimedictreader.moc"
