// Splitting fortune files and removing their colour escapes.
#include "datagen/fortunereader.h"

#include <QFile>
#include <QTextStream>
#include <QtTest>

class TestFortuneReader : public QObject
{
    Q_OBJECT

private slots:
    void readsFixture()
    {
        QFile file(QStringLiteral(MZ_TEST_DATA "/datagen/mini.fortune"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList entries = FortuneReader::read(file);
        // The last entry holds only an empty line and is dropped; "%    " separates like "%".
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0),
                 QStringLiteral("《送别》\n作者：王维\n下马饮君酒，问君何所之？\n君言不得意，归卧南山陲。"));
        QCOMPARE(entries.at(1), QStringLiteral("《送别》\n作者：李白\n  \n斗酒渭城边，垆头醉不眠。"));
        for (const QString &entry : entries)
            QVERIFY2(!entry.contains(QChar(0x1b)), qPrintable(entry));
    }

    void stripEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colour and reset") << QStringLiteral("\x1b[32m题\x1b[m") << QStringLiteral("题");
        QTest::newRow("several parameters")
            << QStringLiteral("\x1b[1;33m甲\x1b[0m乙") << QStringLiteral("甲乙");
        // A lone ESC with no bracket sequence is removed by itself, and the text after it is kept.
        QTest::newRow("stray escape") << QStringLiteral("甲\x1b乙") << QStringLiteral("甲乙");
        // Without ESC, a bracket sequence is ordinary text.
        QTest::newRow("plain") << QStringLiteral("[32m") << QStringLiteral("[32m");
    }

    void stripEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FortuneReader::stripEscapes(text), expected);
    }

    void percentInsideALineIsText()
    {
        // Only a line that is exactly "%" (or "%" plus trailing spaces, as in the fixture)
        // separates entries. "百分之%" and " %" stay text, and the final newline is not kept.
        QString text = QStringLiteral("甲\n百分之%\n %\n乙\n");
        QTextStream in(&text, QIODevice::ReadOnly);
        QCOMPARE(FortuneReader::read(in), QStringList{QStringLiteral("甲\n百分之%\n %\n乙")});
    }
};

QTEST_GUILESS_MAIN(TestFortuneReader)
#include "tst_fortunereader.moc"
