// Shortest codes per word and the cheapest coding of a text.
#include "core/codetable/codetable.h"
#include "core/diagnosis/shortestcodes.h"

#include <QtTest>

class TestShortestCodes : public QObject
{
    Q_OBJECT

private slots:
    void shortestCode_data();
    void shortestCode();
    void cheapestSplit_data();
    void cheapestSplit();
};

void TestShortestCodes::shortestCode_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("shortest");
    QTest::addColumn<QString>("other"); // another code of the word, or one that is not

    // The short code wins whatever its place in the file, and the longer one still counts as a
    // code of the word.
    QTest::newRow("full code first, short code later")
        << QStringLiteral("中\tkhk\n中\tk\n") << QStringLiteral("中") << QStringLiteral("k")
        << QStringLiteral("khk");
    // With two codes of equal length the first line read is kept, yet the second remains a valid
    // code.
    QTest::newRow("equal lengths: the earlier line")
        << QStringLiteral("中\tkh\n中\tka\n") << QStringLiteral("中") << QStringLiteral("kh")
        << QStringLiteral("ka");
    // The first line has three fields and the second word carries an underscore, so only khkk is
    // left and serves as both answers.
    QTest::newRow("malformed and underscore lines do not count")
        << QStringLiteral("中\tk\tx\n中_\tq\n中\tkhkk\n") << QStringLiteral("中") << QStringLiteral("khkk")
        << QStringLiteral("khkk");
    // An empty code counts as no code, so shortest gives an empty string and isCodeOf gives false.
    QTest::newRow("empty code is no code")
        << QStringLiteral("中\t\n") << QStringLiteral("中") << QString() << QString();
    QTest::newRow("unknown word") << QStringLiteral("中\tk\n") << QStringLiteral("国") << QString()
                                  << QString();
}

void TestShortestCodes::shortestCode()
{
    QFETCH(QString, table);
    QFETCH(QString, word);
    QFETCH(QString, shortest);
    QFETCH(QString, other);
    const ShortestCodes codes(CodeTable::fromText(table));
    QCOMPARE(codes.shortest(word).toString(), shortest);
    // An empty other marks a row where nothing should count as a code of the word.
    QCOMPARE(codes.isCodeOf(word, other), !other.isEmpty());
    // A code absent from the table is never a code of the word.
    QVERIFY(!codes.isCodeOf(word, QStringLiteral("zzzz")));
}

void TestShortestCodes::cheapestSplit_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("split"); // word:code, code empty for an uncoded character

    // 我们 costs 2 as tw but 3 as q plus wu, while 中国 costs 4 as khlg but only 2 as k plus l.
    const QString table = QStringLiteral("我\tq\n们\twu\n我们\ttw\n中\tk\n国\tl\n中国\tkhlg\n人\tw\n");
    QTest::newRow("phrase cheaper than its characters")
        << table << QStringLiteral("我们") << QStringList{"我们:tw"};
    QTest::newRow("characters cheaper than the phrase")
        << table << QStringLiteral("中国") << QStringList{"中:k", "国:l"};
    // The comma is not in the table, so it becomes its own unit with an empty code.
    QTest::newRow("uncoded characters cost one key each")
        << table << QStringLiteral("人，我们") << QStringList{"人:w", "，:", "我们:tw"};
    // 工人 costs 2 either as aw or as a plus w; the tie goes to the split with fewer words.
    QTest::newRow("equal cost: fewer words")
        << QStringLiteral("工\ta\n人\tw\n工人\taw\n") << QStringLiteral("工人") << QStringList{"工人:aw"};
    // 一个 plus 人 costs gw plus w, 3 keys, against 4 for 一 plus 个人 (g, wtx) and 4 for 一, 个, 人 (g,
    // wh, w).
    QTest::newRow("overlapping phrases") << QStringLiteral("一\tg\n一个\tgw\n个人\twtx\n人\tw\n个\twh\n")
                                         << QStringLiteral("一个人") << QStringList{"一个:gw", "人:w"};
}

void TestShortestCodes::cheapestSplit()
{
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(QStringList, split);
    const ShortestCodes codes(CodeTable::fromText(table));
    QStringList got;
    int position = 0;
    for (const ShortestCodes::Unit &unit : codes.cheapestSplit(text)) {
        // Units must be contiguous and in order, each one starting where the previous ended.
        QCOMPARE(unit.position, position);
        position += unit.length;
        got << text.mid(unit.position, unit.length) + QLatin1Char(':') + unit.code.toString();
    }
    // Together the units must cover the whole text with no gap.
    QCOMPARE(position, text.size());
    QCOMPARE(got, split);
}

QTEST_GUILESS_MAIN(TestShortestCodes)
#include "tst_shortestcodes.moc"
