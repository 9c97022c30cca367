// Phrase marking and colouring: file order, colours that stay with occurrences, the phrase hint.
#include "core/codetable/codetable.h"
#include "core/codetable/phrasecolourer.h"
#include "core/codetable/phrasemarker.h"

#include "unit/codetable/referencecodetable.h"

#include <QtTest>

Q_DECLARE_METATYPE(PhraseColourer::Method)

class TestPhraseMarker : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a code table in text form, the text, the expected tags and the text with
    // spaces round each marked phrase. A tag carries the phrase's 1-based line in the table
    // between two markers.
    void marking_data();
    void marking();
    void threeOccurrencesKeepTheirColours_data();
    void threeOccurrencesKeepTheirColours();
    void adjacentPhrasesLeaveEmptyPiece();
    void phraseWithoutCodeHintsEmptyCode();
    void tournamentShowsNoColours();
    void hintOffOrFreeModeLeavesHint();
    void emptyDisplayedTextMarksNothing();
    void markersAvoidTheDisplayedText();
    void colouringOutlivesTheTable();
};

namespace
{

const QString kOne = QStringLiteral("#0000ff");
const QString kTwo = QStringLiteral("#FFC125");

PhraseColourer::Options options()
{
    PhraseColourer::Options o;
    o.marking = true;
    o.colourOne = kOne;
    o.colourTwo = kTwo;
    o.codeHint = true;
    o.hintColour = QStringLiteral("#FF3030");
    return o;
}

QString font(const QString &colour, const QString &phrase)
{
    return QStringLiteral("<font color='") + colour + QStringLiteral("'>") + phrase +
           QStringLiteral("</font>");
}

} // namespace

void TestPhraseMarker::marking_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("segmented");
    QTest::newRow("earlier line consumes")
        << QStringLiteral("人民\tx\n工人\ty\n") << QStringLiteral("工人民")
        << QStringList{QStringLiteral("◆1◆")} << QStringLiteral("工 人民 ");
    QTest::newRow("line numbers count every line")
        << QStringLiteral("\n工\ta\nbad line here\n工人\n") << QStringLiteral("工人好")
        << QStringList{QStringLiteral("◆4◆")} << QStringLiteral(" 工人 好");
    QTest::newRow("single characters are not phrases")
        << QStringLiteral("工\ta\n人\tw\n") << QStringLiteral("工人") << QStringList()
        << QStringLiteral("工人");
    QTest::newRow("first field of a malformed line")
        << QStringLiteral(" 工人\tx\n工人 a b\n") << QStringLiteral("工人")
        << QStringList{QStringLiteral("◆2◆")} << QStringLiteral(" 工人 ");
    QTest::newRow("digits phrase inside an earlier tag")
        << QStringLiteral("\n\n\n\n\n\n\n\n\n\n\n工人\tx\n12\ty\n") << QStringLiteral("工人12")
        << QStringList{QStringLiteral("◆12◆"), QStringLiteral("◆13◆")} << QStringLiteral(" ◆ 12 ◆  12 ");
    QTest::newRow("filler joins a later phrase")
        << QStringLiteral("人民\tx\n工|\ty\n") << QStringLiteral("工人民")
        << QStringList{QStringLiteral("◆1◆"), QStringLiteral("◆2◆")} << QStringLiteral("工 人民 ");
    // Matching runs left to right: 人人 takes the first two characters and the third is left over.
    QTest::newRow("overlapping occurrences left to right")
        << QStringLiteral("人人\tx\n") << QStringLiteral("人人人") << QStringList{QStringLiteral("◆1◆")}
        << QStringLiteral(" 人人 人");
}

// Both marking methods must give the same tags and segmented text. The reference implementation
// reads the same table through a stream and must give the same tags, and its segmented text is
// compared only after reference::colour has run.
void TestPhraseMarker::marking()
{
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(QStringList, tags);
    QFETCH(QString, segmented);
    const auto parsed = CodeTable::fromText(table);
    for (auto method : {PhraseMarker::Method::Indexed, PhraseMarker::Method::Replacement}) {
        PhraseMarks marks = PhraseMarker::mark(parsed.get(), text, text, method);
        QCOMPARE(marks.tags, tags);
        QCOMPARE(marks.segmented, segmented);
    }
    QTextStream stream(&table);
    reference::Marks expected = reference::mark(stream, text, text);
    QCOMPARE(expected.tags, tags);
    QString coloured = text;
    QString hint;
    reference::colour(expected, coloured, true, reference::ColourOptions(), hint);
    QCOMPARE(expected.segmented, segmented);
}

void TestPhraseMarker::threeOccurrencesKeepTheirColours_data()
{
    QTest::addColumn<PhraseColourer::Method>("method");
    QTest::newRow("indexed") << PhraseColourer::Method::Indexed;
    QTest::newRow("replacement") << PhraseColourer::Method::Replacement;
}

// A phrase's colour belongs to its occurrence, not to where it sits in the string passed in: first
// and third get kOne, the second kTwo.
void TestPhraseMarker::threeOccurrencesKeepTheirColours()
{
    QFETCH(PhraseColourer::Method, method);
    const auto table = CodeTable::fromText(QStringLiteral("工人\twww\n"));
    const QString text = QStringLiteral("工人和工人和工人");
    PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    QString hint;
    QString fresh = text;
    PhraseColourer::colourPhrases(marks, fresh, true, options(), hint, method);
    const QString sep = QStringLiteral("和");
    QCOMPARE(fresh, font(kOne, QStringLiteral("工人")) + sep + font(kTwo, QStringLiteral("工人")) + sep +
                        font(kOne, QStringLiteral("工人")));
    QCOMPARE(marks.occurrenceCount, 3);
    QCOMPARE(hint, QStringLiteral("&nbsp;&nbsp;工人 <font color='#FF3030';><b>www</b></font>"));

    // From index 2 the string starts just before the second occurrence, which keeps kTwo. With the
    // whole-text flag false the hint comes back empty.
    QString rest = text.mid(2);
    PhraseColourer::colourPhrases(marks, rest, false, options(), hint, method);
    QCOMPARE(rest, sep + font(kTwo, QStringLiteral("工人")) + sep + font(kOne, QStringLiteral("工人")));
    QVERIFY(hint.isEmpty());
    QCOMPARE(marks.occurrenceCount, 3);

    // From index 6 only the third occurrence is left; it keeps kOne and the hint for www is
    // written again.
    rest = text.mid(6);
    PhraseColourer::colourPhrases(marks, rest, false, options(), hint, method);
    QCOMPARE(rest, font(kOne, QStringLiteral("工人")));
    QVERIFY(hint.endsWith(QStringLiteral("<b>www</b></font>")));
}

// Two phrases side by side give two spaces between them: 工人人民好 becomes " 工人  人民 好", so splitting
// on spaces yields an empty piece at the start and one between the phrases.
void TestPhraseMarker::adjacentPhrasesLeaveEmptyPiece()
{
    const auto table = CodeTable::fromText(QStringLiteral("工人\twww\n人民\twwn\n"));
    const QString text = QStringLiteral("工人人民好");
    const PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    QCOMPARE(marks.segmented.split(QLatin1Char(' ')),
             (QStringList{QString(), QStringLiteral("工人"), QString(), QStringLiteral("人民"),
                          QStringLiteral("好")}));
}

// A line with no code still marks its phrase; the hint then shows the phrase with an empty bold
// code.
void TestPhraseMarker::phraseWithoutCodeHintsEmptyCode()
{
    const auto table = CodeTable::fromText(QStringLiteral("工人\n"));
    const QString text = QStringLiteral("工人来");
    PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    QCOMPARE(marks.tags, QStringList{QStringLiteral("◆1◆")});
    QString coloured = text;
    QString hint;
    PhraseColourer::colourPhrases(marks, coloured, true, options(), hint);
    QCOMPARE(hint, QStringLiteral("&nbsp;&nbsp;工人 <font color='#FF3030';><b></b></font>"));
}

// In tournament mode both the text and a preset hint come back unchanged, and the segmented form
// from mark is kept.
void TestPhraseMarker::tournamentShowsNoColours()
{
    const auto table = CodeTable::fromText(QStringLiteral("工人\twww\n"));
    const QString text = QStringLiteral("工人来");
    PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    PhraseColourer::Options o = options();
    o.tournament = true;
    QString coloured = text;
    QString hint = QStringLiteral("pending");
    PhraseColourer::colourPhrases(marks, coloured, true, o, hint);
    QCOMPARE(coloured, text);
    QCOMPARE(hint, QStringLiteral("pending"));
    QCOMPARE(marks.segmented, QStringLiteral(" 工人 来"));
}

// The hint is left alone both with codeHint off and with codeHint and freeMode on, yet the phrase
// is coloured in both passes.
void TestPhraseMarker::hintOffOrFreeModeLeavesHint()
{
    const auto table = CodeTable::fromText(QStringLiteral("工人\twww\n"));
    const QString text = QStringLiteral("工人来");
    PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    for (bool freeMode : {false, true}) {
        PhraseColourer::Options o = options();
        o.codeHint = freeMode;
        o.freeMode = freeMode;
        QString coloured = text;
        QString hint = QStringLiteral("pending");
        PhraseColourer::colourPhrases(marks, coloured, true, o, hint);
        QCOMPARE(coloured, font(kOne, QStringLiteral("工人")) + QStringLiteral("来"));
        QCOMPARE(hint, QStringLiteral("pending"));
    }
}

// With an empty displayed text nothing is tagged and the segmented result is the third argument as
// given.
void TestPhraseMarker::emptyDisplayedTextMarksNothing()
{
    const auto table = CodeTable::fromText(QStringLiteral("工人\twww\n"));
    const PhraseMarks marks = PhraseMarker::mark(table.get(), QString(), QStringLiteral("工人"));
    QVERIFY(marks.tags.isEmpty());
    QCOMPARE(marks.segmented, QStringLiteral("工人"));
}

// ◆ and ● already appear in the text, so other markers are chosen, here ■ and ▲, and the tags use
// the first one.
void TestPhraseMarker::markersAvoidTheDisplayedText()
{
    const auto table = CodeTable::fromText(QStringLiteral("工人\twww\n"));
    const QString text = QStringLiteral("◆工人●");
    const PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    QCOMPARE(marks.firstMarker, QChar(0x25A0));  // ■
    QCOMPARE(marks.secondMarker, QChar(0x25B2)); // ▲
    QCOMPARE(marks.tags, QStringList{QStringLiteral("■1■")});
}

// The table is freed before colouring, so the marks must carry everything colouring needs.
// Starting at index 1 cuts the first occurrence, whose remaining 人 stays plain, while the second
// keeps kTwo.
void TestPhraseMarker::colouringOutlivesTheTable()
{
    auto table = CodeTable::fromText(QStringLiteral("工人\twww\n"));
    const QString text = QStringLiteral("工人和工人");
    PhraseMarks marks = PhraseMarker::mark(table.get(), text, text);
    table.reset();
    QString rest = text.mid(1);
    QString hint;
    PhraseColourer::colourPhrases(marks, rest, false, options(), hint);
    QCOMPARE(rest, QStringLiteral("人和") + font(kTwo, QStringLiteral("工人")));
}

QTEST_GUILESS_MAIN(TestPhraseMarker)
#include "tst_phrasemarker.moc"
