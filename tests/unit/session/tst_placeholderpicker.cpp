// Placeholders for blanks and "<": distinct, absent from the text, bounded retries.
#include "core/session/placeholderpicker.h"
#include "fakes/fakerandom.h"

#include <QSet>
#include <QtTest>

class TestPlaceholderPicker : public QObject
{
    Q_OBJECT
private slots:
    void poolHasDistinctSymbols();
    void firstShuffleServesAPlainText();
    void retriesWhileTheTextHoldsAPlaceholder();
    void keepsTheLastPairAfterAThousandShuffles();
};

// The pool must hold kPoolSize distinct symbols and neither a space nor "<", because the two
// placeholders stand in for exactly those characters.
void TestPlaceholderPicker::poolHasDistinctSymbols()
{
    const QVector<QChar> pool = PlaceholderPicker::pool();
    QCOMPARE(pool.size(), PlaceholderPicker::kPoolSize);
    QSet<QChar> distinct(pool.begin(), pool.end());
    QCOMPARE(distinct.size(), PlaceholderPicker::kPoolSize);
    QVERIFY(!distinct.contains(QLatin1Char(' ')));
    QVERIFY(!distinct.contains(QLatin1Char('<')));
}

// A poem that holds no pool symbol is accepted on the first draw, with two different placeholders.
void TestPlaceholderPicker::firstShuffleServesAPlainText()
{
    FakeRandom random(11);
    PlaceholderPicker picker;
    const QString text = QStringLiteral("床前明月光，疑是地上霜。");
    picker.choose(text, random);
    QCOMPARE(picker.attempts(), 1);
    QVERIFY(picker.blank() != picker.lessThan());
    QVERIFY(!text.contains(picker.blank()));
    QVERIFY(!text.contains(picker.lessThan()));
}

// The same seed gives the same first pair, so a text built from that pair forces the picker to
// draw again at least once.
void TestPlaceholderPicker::retriesWhileTheTextHoldsAPlaceholder()
{
    // Learn the pair the seed gives first, then offer a text that contains it.
    FakeRandom probeRandom(5);
    PlaceholderPicker probe;
    probe.choose(QString(), probeRandom);
    const QString text = QString(probe.blank()) + QStringLiteral("字") + probe.lessThan();

    FakeRandom random(5);
    PlaceholderPicker picker;
    picker.choose(text, random);
    QVERIFY(picker.attempts() >= 2);
    QVERIFY(!text.contains(picker.blank()));
    QVERIFY(!text.contains(picker.lessThan()));
}

// A text that holds every pool symbol lets no draw succeed: the picker stops after kMaxAttempts
// and keeps the last pair, which is still a distinct pair.
void TestPlaceholderPicker::keepsTheLastPairAfterAThousandShuffles()
{
    QString everySymbol;
    for (const QChar c : PlaceholderPicker::pool())
        everySymbol += c;
    FakeRandom random(9);
    PlaceholderPicker picker;
    picker.choose(everySymbol, random);
    QCOMPARE(picker.attempts(), PlaceholderPicker::kMaxAttempts);
    QVERIFY(picker.blank() != picker.lessThan());
}

QTEST_GUILESS_MAIN(TestPlaceholderPicker)
#include "tst_placeholderpicker.moc"
