// The theoretical code length: file order decides, malformed lines and "_" words.
#include "core/codetable/codetable.h"
#include "core/codetable/theoreticalcodelength.h"

#include "unit/codetable/referencecodetable.h"

#include <QtTest>

using Method = TheoreticalCodeLength::Method;
// Lets the method enum be a data column read back with QFETCH.
Q_DECLARE_METATYPE(Method)

class TestTheoreticalCodeLength : public QObject
{
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void emptyTextKeepsCaption();
    void missingTableGivesBareCaption();
};

// Each row runs for both methods. The expected numbers fit rewriting every word to its code in
// file order and dividing the rewritten length by the text length: with single characters first 工人
// becomes aw, 2 / 2 = 1.00, while with the phrase first it becomes www, 3 / 2 = 1.50.
void TestTheoreticalCodeLength::caption_data()
{
    QTest::addColumn<Method>("method");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    for (Method method : {Method::Indexed, Method::Replacement}) {
        const char *m = method == Method::Indexed ? "indexed: " : "replacement: ";
        QTest::addRow("%s%s", m, "single characters first")
            << method << QStringLiteral("工\ta\n人\tw\n工人\twww\n") << QStringLiteral("工人")
            << QStringLiteral("理论码长:1.00");
        QTest::addRow("%s%s", m, "phrase first") << method << QStringLiteral("工人\twww\n工\ta\n人\tw\n")
                                                 << QStringLiteral("工人") << QStringLiteral("理论码长:1.50");
        QTest::addRow("%s%s", m, "ten uncovered characters")
            << method << QStringLiteral("工\ta\n人\tw\n") << QStringLiteral("天地玄黄宇宙洪荒日月")
            << QStringLiteral("理论码长:1.00");
        // A last line split into three fields leaves the caption with no number.
        QTest::addRow("%s%s", m, "last split line malformed")
            << method << QStringLiteral("工\ta\n人\tw\n的\tr\tx\n") << QStringLiteral("工人")
            << QStringLiteral("理论码长:");
        QTest::addRow("%s%s", m, "line without whitespace keeps the flag")
            << method << QStringLiteral("工\taaa\n工人\n") << QStringLiteral("工，")
            << QStringLiteral("理论码长:2.00");
        // The 工_人 line is skipped, so 工 and 人 become aaa and bbbb around the '_': 8 / 3 = 2.67.
        QTest::addRow("%s%s", m, "underscore word is skipped")
            << method << QStringLiteral("工_人\tx\n工\taaa\n人\tbbbb\n") << QStringLiteral("工_人")
            << QStringLiteral("理论码长:2.67");
        // Only the first code of 工 is used: 工工 gives aaaaaaaa, 8 / 2 = 4.00.
        QTest::addRow("%s%s", m, "first code of a word wins")
            << method << QStringLiteral("工\taaaa\n工\ta\n") << QStringLiteral("工工")
            << QStringLiteral("理论码长:4.00");
        // An empty code shrinks 工 to nothing, leaving only w: 1 / 2 = 0.50.
        QTest::addRow("%s%s", m, "empty code removes the word")
            << method << QStringLiteral("工\t\n人\tw\n") << QStringLiteral("工人")
            << QStringLiteral("理论码长:0.50");
        QTest::addRow("%s%s", m, "overlap consumed left to right")
            << method << QStringLiteral("人人\tx\n") << QStringLiteral("人人人")
            << QStringLiteral("理论码长:0.67");
        // 工工 becomes abab and the later word ba matches across the two codes, leaving azb: 3 / 2 =
        // 1.50.
        QTest::addRow("%s%s", m, "code matched by a later word")
            << method << QStringLiteral("工\tab\nba\tz\n") << QStringLiteral("工工")
            << QStringLiteral("理论码长:1.50");
        QTest::addRow("%s%s", m, "empty word") << method << QStringLiteral("\tx\n工\ta\n")
                                               << QStringLiteral("工") << QStringLiteral("理论码长:3.00");
    }
}

// Both methods must give the expected caption, and the reference implementation reading the same
// table through a stream must agree.
void TestTheoreticalCodeLength::caption()
{
    QFETCH(Method, method);
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    const auto parsed = CodeTable::fromText(table);
    QCOMPARE(TheoreticalCodeLength::caption(TheoreticalCodeLength::compute(parsed.get(), text, method)),
             caption);
    QTextStream stream(&table);
    QCOMPARE(reference::codeLengthCaption(stream, text), caption);
}

// An empty text gives an empty caption, not the bare label.
void TestTheoreticalCodeLength::emptyTextKeepsCaption()
{
    const auto table = CodeTable::fromText(QStringLiteral("工\ta\n"));
    QVERIFY(TheoreticalCodeLength::caption(TheoreticalCodeLength::compute(table.get(), QString())).isEmpty());
}

// With no table the label is returned with no number.
void TestTheoreticalCodeLength::missingTableGivesBareCaption()
{
    QCOMPARE(TheoreticalCodeLength::caption(TheoreticalCodeLength::compute(nullptr, QStringLiteral("工人"))),
             QStringLiteral("理论码长:"));
}

QTEST_GUILESS_MAIN(TestTheoreticalCodeLength)
#include "tst_theoreticalcodelength.moc"
