/*
 * These tests pin SymbolReplacement's table and check its replacement functions against a
 * reference. The reference applies every pair of the table in order over the whole text.
 * tableShape fixes the size at 202 and samples entries across the table. The samples show 46
 * single-symbol pairs followed by three 52-letter blocks, for letter plus ，, letter plus 。 and
 * letter plus ‘. The examples slot checks both replaceSymbols in place and the reference against
 * hand-written results. A randomized test then checks that replaced() agrees with the reference on
 * 3000 texts.
 */
#include "core/text/symbolreplacement.h"

#include <QtTest>

#include <random>

namespace
{

/// The table applied the straightforward way: every pair in turn over the whole text.
QString replacedPairByPair(QString text)
{
    // Each pair sees the output of all earlier pairs, so order matters. In "a'", pair 42 turns '
    // into ‘, and pair 150 then turns "a‘" back into "a'".
    for (const SymbolReplacement::Pair &pair : SymbolReplacement::pairs())
        text.replace(pair.first, pair.second);
    return text;
}

} // namespace

class tst_SymbolReplacement : public QObject
{
    Q_OBJECT

private slots:
    void tableShape()
    {
        const QVector<SymbolReplacement::Pair> &pairs = SymbolReplacement::pairs();
        // The blocks run 46–97, 98–149 and 150–201, with a at the start of each block, A at +26
        // and Z at +51.
        QCOMPARE(pairs.size(), 202);
        QCOMPARE(pairs.at(0), SymbolReplacement::Pair(QStringLiteral("１"), QStringLiteral("1")));
        QCOMPARE(pairs.at(10), SymbolReplacement::Pair(QStringLiteral("\uFF40"), QStringLiteral("`")));
        QCOMPARE(pairs.at(34), SymbolReplacement::Pair(QStringLiteral("\uFF3C"), QStringLiteral("\\")));
        QCOMPARE(pairs.at(35), SymbolReplacement::Pair(QStringLiteral("\uFF02"), QStringLiteral("\"")));
        QCOMPARE(pairs.at(36), SymbolReplacement::Pair(QStringLiteral(";"), QStringLiteral("；")));
        QCOMPARE(pairs.at(42), SymbolReplacement::Pair(QStringLiteral("'"), QStringLiteral("\u2018")));
        QCOMPARE(pairs.at(43), SymbolReplacement::Pair(QStringLiteral("\""), QStringLiteral("\u201C")));
        QCOMPARE(pairs.at(45), SymbolReplacement::Pair(QStringLiteral(")"), QStringLiteral("）")));
        QCOMPARE(pairs.at(46), SymbolReplacement::Pair(QStringLiteral("a，"), QStringLiteral("a,")));
        QCOMPARE(pairs.at(72), SymbolReplacement::Pair(QStringLiteral("A，"), QStringLiteral("A,")));
        QCOMPARE(pairs.at(97), SymbolReplacement::Pair(QStringLiteral("Z，"), QStringLiteral("Z,")));
        QCOMPARE(pairs.at(98), SymbolReplacement::Pair(QStringLiteral("a。"), QStringLiteral("a.")));
        QCOMPARE(pairs.at(150), SymbolReplacement::Pair(QStringLiteral("a\u2018"), QStringLiteral("a'")));
        QCOMPARE(pairs.at(201), SymbolReplacement::Pair(QStringLiteral("Z\u2018"), QStringLiteral("Z'")));
        QSet<QString> sources;
        for (const SymbolReplacement::Pair &pair : pairs)
            sources.insert(pair.first);
        // Every source string is distinct, so no two pairs compete for the same text.
        QCOMPARE(sources.size(), 202);
    }

    void examples_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII comma and full stop")
            << QStringLiteral("你好,世界.") << QStringLiteral("你好，世界。");
        // The comma and full stop are first made full-width, and the letter pairs that follow
        // restore them after "k" and "s".
        QTest::newRow("after Latin letters") << QStringLiteral("ok, yes.") << QStringLiteral("ok, yes.");
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << QStringLiteral("123");
        QTest::newRow("full-width 1 in full-width parentheses")
            << QStringLiteral("（１）") << QStringLiteral("（1）");
        QTest::newRow("ASCII 1 in ASCII parentheses") << QStringLiteral("(1)") << QStringLiteral("（1）");
        QTest::newRow("full-width letters stay") << QStringLiteral("ＡＢｃ") << QStringLiteral("ＡＢｃ");
        QTest::newRow("apostrophes and quotes")
            << QStringLiteral("＇中＂'文\"") << QStringLiteral("\u2018中\u201C\u2018文\u201C");
        // The letter blocks only cover ，, 。 and ‘, so a " after a letter still becomes “.
        QTest::newRow("letter keeps an English apostrophe, not a double quote")
            << QStringLiteral("it's a\"b\"") << QStringLiteral("it's a\u201Cb\u201C");
        QTest::newRow("Chinese comma after a letter becomes English")
            << QStringLiteral("A，B。c‘") << QStringLiteral("A,B.c'");
        // Each letter pair matches the letter and one mark, so the second ， stays.
        QTest::newRow("only the mark right after the letter")
            << QStringLiteral("a，，") << QStringLiteral("a,，");
        QTest::newRow("full-width backslash and grave")
            << QStringLiteral("\uFF3C\uFF40") << QStringLiteral("\\`");
        // Digits have no blocks, so marks after them stay Chinese.
        QTest::newRow("digit then comma stays Chinese") << QStringLiteral("3,4.") << QStringLiteral("3，4。");
    }

    void examples()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The copy is needed because replaceSymbols changes its argument, and text is still needed
        // for the reference.
        QString inPlace = text;
        SymbolReplacement::replaceSymbols(inPlace);
        QCOMPARE(inPlace, expected);
        QCOMPARE(replacedPairByPair(text), expected);
    }

    void equalsThePairByPairReplacement()
    {
        // Random texts over every character the table mentions, plus a few others.
        QString alphabet = QStringLiteral("中文 １０ａ");
        for (const SymbolReplacement::Pair &pair : SymbolReplacement::pairs()) {
            // The alphabet gathers each character from both sides of every pair, without
            // duplicates.
            for (const QChar c : QString(pair.first + pair.second)) {
                if (!alphabet.contains(c))
                    alphabet += c;
            }
        }
        // The fixed seed makes every round reproducible.
        std::mt19937 engine(20261213);
        std::uniform_int_distribution<int> pick(0, alphabet.size() - 1);
        // Lengths start at 0, so empty texts are included.
        std::uniform_int_distribution<int> length(0, 60);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            const int n = length(engine);
            for (int i = 0; i < n; ++i)
                text += alphabet.at(pick(engine));
            // replaced() must equal the order-dependent reference for every random text.
            QCOMPARE(SymbolReplacement::replaced(text), replacedPairByPair(text));
        }
    }
};

// This runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_SymbolReplacement)
#include "tst_symbolreplacement.moc"
