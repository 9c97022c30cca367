/*
 * Tests TextShuffle's white-space stripping, character shuffle and phrase shuffle. Property tests
 * use a seeded FakeRandom for 20 rounds, requiring the same characters each round and at least one
 * change of order. The scripted tests use ScriptedRandom, whose fixed numbers pin each
 * Fisher–Yates swap so it can be traced by hand.
 */
#include "core/text/textshuffle.h"

#include "fakes/fakerandom.h"

#include <QtTest>

#include <algorithm>

namespace
{

// Compares by code point through toUcs4, so a surrogate pair counts as one character and a shuffle
// that split a pair would fail the check.
QVector<uint> sortedCharacters(const QString &text)
{
    QVector<uint> chars = text.toUcs4();
    std::sort(chars.begin(), chars.end());
    return chars;
}

/// A source that returns the given numbers in turn.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(QVector<quint32> numbers)
        : numbers_(std::move(numbers))
    {
    }
    // Cycles through the list with index_ modulo its size, so {1, 5, 2} yields 1, 5, 2, 1 and so
    // on; the list needs at least one number.
    quint32 next() override { return numbers_.at(index_++ % numbers_.size()); }

private:
    QVector<quint32> numbers_;
    int index_ = 0;
};

} // namespace

class tst_TextShuffle : public QObject
{
    Q_OBJECT

private slots:
    void removeWhiteSpace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks, tabs, line breaks") << QStringLiteral("  春眠 不觉晓，\t处处\r\n闻啼鸟。 ")
                                                   << QStringLiteral("春眠不觉晓，处处闻啼鸟。");
        // U+3000, the full-width ideographic space, is removed like an ASCII blank.
        QTest::newRow("ideographic space is white space")
            << QStringLiteral("甲\u3000乙") << QStringLiteral("甲乙");
        QTest::newRow("empty") << QString() << QString();
    }

    void removeWhiteSpace()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextShuffle::removeWhiteSpace(text), expected);
    }

    void characterShuffleKeepsTheCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("poem") << QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。") << 7u;
        QTest::newRow("mixed") << QStringLiteral("abc 123 中文，ＡＢ") << 99u;
        // These characters take two UTF-16 units each; the size check plus the code-point sort
        // show that pairs move as whole characters.
        QTest::newRow("characters outside the basic plane") << QStringLiteral("𠀀甲𠀁乙𠀂丙𪚥") << 3u;
    }

    void characterShuffleKeepsTheCharacters()
    {
        QFETCH(QString, text);
        QFETCH(quint32, seed);
        FakeRandom random(seed);
        bool changed = false;
        QString current = text;
        for (int round = 0; round < 20; ++round) {
            current = TextShuffle::shuffleCharacters(current, random);
            QCOMPARE(current.size(), text.size());
            QCOMPARE(sortedCharacters(current), sortedCharacters(text));
            changed = changed || current != text;
        }
        QVERIFY(changed);
    }

    void characterShuffleSwapsFromTheFront()
    {
        // i = 0 swaps with 1, i = 1 with 5 % 3 = 2, i = 2 with 2.
        ScriptedRandom random({1, 5, 2});
        // Trace: 甲乙丙 becomes 乙甲丙 after the first swap and 乙丙甲 after the second, and the third step
        // swaps a position with itself.
        QCOMPARE(TextShuffle::shuffleCharacters(QStringLiteral("甲乙丙"), random), QStringLiteral("乙丙甲"));
    }

    void oneCharacterStays()
    {
        FakeRandom random(5);
        // A lone surrogate pair is a single character and stays whole; empty input stays empty.
        QCOMPARE(TextShuffle::shuffleCharacters(QStringLiteral("字"), random), QStringLiteral("字"));
        QCOMPARE(TextShuffle::shuffleCharacters(QStringLiteral("𠀀"), random), QStringLiteral("𠀀"));
        QCOMPARE(TextShuffle::shuffleCharacters(QString(), random), QString());
    }

    void phraseShuffleKeepsThePieces()
    {
        // The double blank yields an empty piece, and contains() with an empty piece is always
        // true, so that piece adds no constraint.
        const QString segmented = QStringLiteral("今天 天气 很 好  我们 出去吧");
        const QStringList pieces = segmented.split(QLatin1Char(' '));
        FakeRandom random(11);
        bool changed = false;
        for (int round = 0; round < 20; ++round) {
            const QString shuffled = TextShuffle::shufflePhrases(segmented, random);
            QCOMPARE(sortedCharacters(shuffled), sortedCharacters(pieces.join(QString())));
            for (const QString &piece : pieces)
                QVERIFY(shuffled.contains(piece));
            // An unchanged order would equal the pieces joined without blanks.
            changed = changed || shuffled != pieces.join(QString());
        }
        QVERIFY(changed);
    }

    void phraseShuffleIsFisherYatesFromTheFront()
    {
        // Pieces 甲 乙 丙: i = 0 takes 0 + 1 % 3, i = 1 takes 1 + 5 % 2, i = 2 takes 2 + 0 % 1.
        ScriptedRandom random({1, 5, 0});
        // Trace: 甲乙丙 becomes 乙甲丙 at i = 0 and 乙丙甲 at i = 1, and i = 2 swaps a piece with itself,
        // so the join gives 乙丙甲.
        QCOMPARE(TextShuffle::shufflePhrases(QStringLiteral("甲 乙 丙"), random), QStringLiteral("乙丙甲"));
    }

    void onePhraseStays()
    {
        FakeRandom random(2);
        // With no blank there is only one piece, which stays as it is.
        QCOMPARE(TextShuffle::shufflePhrases(QStringLiteral("一个词组"), random), QStringLiteral("一个词组"));
        // A text that is exactly one marked phrase: the blanks around it leave empty pieces only.
        QCOMPARE(TextShuffle::shufflePhrases(QStringLiteral(" 词组 "), random), QStringLiteral("词组"));
    }
};

QTEST_GUILESS_MAIN(tst_TextShuffle)
#include "tst_textshuffle.moc"
