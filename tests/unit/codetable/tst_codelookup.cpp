// Looking up the codes of a text and of one character in a parsed code table.
#include "core/codetable/codelookup.h"

#include <QtTest>

class TestCodeLookup : public QObject
{
    Q_OBJECT

private slots:
    void lookupText_data();
    void lookupText();
    void longTextKeepsEveryOccurrence();
    void lookupCharacter_data();
    void lookupCharacter();
};

// Each row has the table text, the input, the codes-only result and the result that keeps each
// word before its code.
void TestCodeLookup::lookupText_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("wordsAndCodes");

    // Each found word is replaced by its code followed by a space, and unfound text stays as it
    // is.
    QTest::newRow("each word") << "工\ta\n人\tw"
                               << "工人"
                               << "a w "
                               << "工a 人w ";
    // The single characters come first in the table and are replaced first, so the 工人 line finds
    // nothing left to match.
    QTest::newRow("characters before the phrase consume it") << "工\ta\n人\tw\n工人\twwww"
                                                             << "工人"
                                                             << "a w "
                                                             << "工a 人w ";
    // The phrase line comes first and takes 工人, and then the single 工 matches the last character.
    QTest::newRow("phrase first") << "工人\taw\n工\ta"
                                  << "工人工"
                                  << "aw a "
                                  << "工人aw 工a ";
    // Later words see neither an earlier code nor the word kept beside it.
    QTest::newRow("latin word after a code") << "工\ta\na\tx"
                                             << "工a"
                                             << "a x "
                                             << "工a ax ";
    // Once 人 is replaced, the two 工 are no longer adjacent, so 工工 never matches.
    QTest::newRow("word across a replaced part") << "人\tw\n工工\taa"
                                                 << "工人工"
                                                 << "工w 工"
                                                 << "工人w 工";
    QTest::newRow("every occurrence") << "工\ta"
                                      << "工x工"
                                      << "a xa "
                                      << "工a x工a ";
    QTest::newRow("unknown input unchanged") << "工\ta"
                                             << "Hello, 世界!"
                                             << "Hello, 世界!"
                                             << "Hello, 世界!";
    QTest::newRow("empty text") << "工\ta"
                                << ""
                                << ""
                                << "";
    QTest::newRow("empty table") << ""
                                 << "工"
                                 << "工"
                                 << "工";
    // "工a" has no separator and is skipped, so 工 stays uncoded.
    QTest::newRow("line without separator skipped") << "工a\n人\tw"
                                                    << "工人"
                                                    << "工w "
                                                    << "工人w ";
    QTest::newRow("empty word skipped") << "\tq\n工\ta"
                                        << "工人"
                                        << "a 人"
                                        << "工a 人";
    // Runs of spaces separate fields, and the CRLF line ending does not end up in the code.
    QTest::newRow("space separates too") << "工 a\r\n人  w"
                                         << "人工"
                                         << "w a "
                                         << "人w 工a ";
}

void TestCodeLookup::lookupText()
{
    QFETCH(QString, table);
    QFETCH(QString, text);
    const auto parsed = CodeTable::fromText(table);
    const CodeLookup::Result result = CodeLookup::lookupText(*parsed, text);
    QTEST(result.codes, "codes");
    QTEST(result.wordsAndCodes, "wordsAndCodes");
}

void TestCodeLookup::longTextKeepsEveryOccurrence()
{
    const auto parsed = CodeTable::fromText(QStringLiteral("工\ta\n人\tw\n"));
    // Each "工人。" becomes "a w 。", five characters, so 20000 repeats must give exactly 100000
    // characters with every occurrence kept.
    const int repeats = 20000;
    const CodeLookup::Result result =
        CodeLookup::lookupText(*parsed, QStringLiteral("工人。").repeated(repeats));
    QCOMPARE(result.codes.size(), 5 * repeats);
    QCOMPARE(result.codes.count(QStringLiteral("a w 。")), repeats);
    QCOMPARE(result.wordsAndCodes.count(QStringLiteral("工a 人w 。")), repeats);
}

// ok turns false when a line that does not split into two fields comes before the character's
// line. A missing character gives ok with an empty code.
void TestCodeLookup::lookupCharacter_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("code");

    QTest::newRow("found") << "王\tg\n工\ta"
                           << "工" << true << "a";
    QTest::newRow("first line wins") << "工\ta\n工\taaa"
                                     << "工" << true << "a";
    QTest::newRow("space separated") << "工 a"
                                     << "工" << true << "a";
    QTest::newRow("missing") << "王\tg\n工\ta"
                             << "人" << true << "";
    QTest::newRow("empty table") << ""
                                 << "人" << true << "";
    QTest::newRow("one field before the match") << "王\n工\ta"
                                                << "工" << false << "";
    QTest::newRow("three fields before the match") << "王 g x\n工 a"
                                                   << "工" << false << "";
    QTest::newRow("empty line before the match") << "王 g\n\n工 a"
                                                 << "工" << false << "";
    // Once the character is found, later lines are not read, so the malformed line does not
    // matter.
    QTest::newRow("malformed line after the match") << "工\ta\n王"
                                                    << "工" << true << "a";
    QTest::newRow("malformed line and no match") << "王 g\n人"
                                                 << "工" << false << "";
    // A phrase line never matches a single character, so the lookup succeeds with an empty code.
    QTest::newRow("phrase is no character") << "工人\taw"
                                            << "工" << true << "";
}

void TestCodeLookup::lookupCharacter()
{
    QFETCH(QString, table);
    QFETCH(QString, character);
    const auto parsed = CodeTable::fromText(table);
    const CodeLookup::CharCode result = CodeLookup::lookupCharacter(*parsed, character);
    QTEST(result.ok, "ok");
    QTEST(result.code, "code");
}

QTEST_GUILESS_MAIN(TestCodeLookup)
#include "tst_codelookup.moc"
