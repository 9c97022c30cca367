// The input-method table: its lines, its encodings, and queries that answer from the prefix index
// exactly what rewinding the file and scanning every line answers, on the real generated table.
#include "core/ime/imetable.h"

#include "unit/ime/referenceimetable.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtTest>

namespace
{

// Builds one entry per match as the line's text, a TAB, then whatever of the line's code follows
// the typed code. For example, with the lines "a\t工" and "aa\t式" and the code "a", the result is
// "工\t" and "式\ta". The reference scan returns the same shape, so the two lists compare directly.
QStringList candidatesOf(const ImeTable &table, const QString &code)
{
    QStringList found;
    // Each call passes matches a new, empty scratch vector, so no query leaves anything behind for
    // the next one.
    std::vector<int> scratch;
    const ImeTable::Matches m = table.matches(code, scratch);
    // m.at(i) gives a line number. text and code are read for that line and turned into QStrings
    // here; mid drops the typed prefix.
    for (int i = 0; i < m.count; ++i)
        found << table.text(m.at(i)).toString() + QLatin1Char('\t') +
                     table.code(m.at(i)).mid(code.size()).toString();
    return found;
}

// MZ_BINARY_DIR is the build folder given to the compiler. The table under it exists only after
// the data has been generated, which is why the real-table test can skip.
QString realTablePath()
{
    return QStringLiteral(MZ_BINARY_DIR "/data/mb/五笔.txt");
}

} // namespace

class TestImeTable : public QObject
{
    Q_OBJECT

private slots:
    void queriesListCandidatesInFileOrder_data();
    void queriesListCandidatesInFileOrder();
    void encodingsAreDecodedAsForCodeTables_data();
    void encodingsAreDecodedAsForCodeTables();
    void aMissingFileGivesNoTable();
    void indexAgreesWithTheScanOnTheRealTable();
    void indexAgreesWithTheScanOnAwkwardTables();
};

// Each row gives a table, a typed code and the expected candidates in file order. Take "aa" on
// abc: "a" is shorter than the code and is left out, "aa" gives "式\t", and "aaaa" gives
// "工工工工\taa". An empty code answers nothing rather than every line. Repeated codes stay as
// separate candidates.
void TestImeTable::queriesListCandidatesInFileOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");

    // The lines are not sorted by code, so "b" after "aaaa" shows that file order, not code order,
    // decides the answer.
    const QString abc = QStringLiteral("a\t工\naa\t式\naaaa\t工工工工\nb\t了\n");
    QTest::newRow("prefix in file order") << abc << "a" << QStringList{"工\t", "式\ta", "工工工工\taaa"};
    QTest::newRow("longer prefix") << abc << "aa" << QStringList{"式\t", "工工工工\taa"};
    QTest::newRow("nothing") << abc << "ab" << QStringList();
    QTest::newRow("case-sensitive") << abc << "A" << QStringList();
    QTest::newRow("empty code") << abc << "" << QStringList();
    QTest::newRow("code longer than every line") << abc << "aaaaa" << QStringList();
    QTest::newRow("same code on many lines, not merged")
        << QStringLiteral("g\t一\ng\t一\nga\t与\ng\t王\n") << "g"
        << QStringList{"一\t", "一\t", "与\ta", "王\t"};
    // The line "abc" has no TAB, so it matches nothing even though it starts with the typed "ab".
    QTest::newRow("a line without a TAB is skipped")
        << QStringLiteral("ab\t甲\nabc\nab\t乙\n") << "ab" << QStringList{"甲\t", "乙\t"};
    // Only the text between the first and second TAB becomes the candidate.
    QTest::newRow("second TAB and what follows ignored")
        << QStringLiteral("x\t词\t注释\tmore\n") << "x" << QStringList{"词\t"};
    // A CR before the LF must not end up in the text or in the code remainder.
    QTest::newRow("CR LF line ends") << QStringLiteral("k\t口\r\nkk\t中\r\n") << "k"
                                     << QStringList{"口\t", "中\tk"};
    QTest::newRow("no final line end") << QStringLiteral("k\t口") << "k" << QStringList{"口\t"};
    QTest::newRow("empty table") << QString() << "a" << QStringList();
    QTest::newRow("symbol codes") << QStringLiteral(";\t；\n;;\t：\n") << ";" << QStringList{"；\t", "：\t;"};
}

// Each row is checked twice with the same expectation: once against the parsed table and once
// against the reference scan over a text stream.
void TestImeTable::queriesListCandidatesInFileOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    const auto parsed = ImeTable::fromText(table);
    QTEST(candidatesOf(*parsed, code), "expected");
    QString copy = table;
    QTextStream stream(&copy);
    QTEST(reference::queryCandidates(stream, code), "expected");
}

// The same two lines are given in four byte forms, and load has to recognise each one without
// being told which.
void TestImeTable::encodingsAreDecodedAsForCodeTables_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("gg\t五\ngggg\t王\n");
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("GB18030") << QTextCodec::codecForName("GB18030")->fromUnicode(text);
    // UTF-16LE is built by hand: the FF FE mark, then each QChar low byte first. Every character
    // here is in the basic plane, so each one is a single unit.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : text)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QTest::newRow("UTF-16LE with mark") << utf16;
}

// Getting "五" and "王" back as text shows that the bytes were decoded, not just split at TABs.
void TestImeTable::encodingsAreDecodedAsForCodeTables()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const auto table = ImeTable::load(buffer);
    QVERIFY(table);
    QCOMPARE(table->size(), 2);
    QCOMPARE(candidatesOf(*table, QStringLiteral("gg")), QStringList({"五\t", "王\tgg"}));
}

// Both a path that does not exist and a QBuffer that was never opened must give a null result.
void TestImeTable::aMissingFileGivesNoTable()
{
    QVERIFY(!ImeTable::loadFile(QStringLiteral("/nonexistent/mb/none.txt")));
    QBuffer closed;
    QVERIFY(!ImeTable::load(closed));
}

// The bytes are read once. The table is loaded from a buffer over them, and the reference lines
// come from the same bytes decoded as UTF-8, so both sides see identical input.
void TestImeTable::indexAgreesWithTheScanOnTheRealTable()
{
    QFile file(realTablePath());
    if (!file.open(QIODevice::ReadOnly))
        QSKIP(
            "no generated input-method table in the build's data folder; run scripts/gen-data <build>/data");
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto table = ImeTable::load(buffer);
    QVERIFY(table);
    // A table this large makes the random comparison below cover many prefixes that share their
    // first letters.
    QVERIFY2(table->size() > 100000, "the generated table holds about 137,000 lines");
    QTextStream stream(bytes);
    stream.setCodec("UTF-8");
    const QStringList scan = reference::readLines(stream);

    // A fixed seed makes the drawn codes the same on every run, so a failing code can be
    // reproduced.
    QRandomGenerator random(15042026);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz;'");
    int compared = 0;
    int nonEmpty = 0;
    // Every prefix length of codes taken from random lines, and codes made of random keys.
    for (int round = 0; round < 600; ++round) {
        // Each round takes every prefix of a real line's code, that code plus "z", its upper-case
        // form (case matters), and 1 to 5 random keys, since bounded(5) gives 0..4.
        QStringList codes;
        const QString code = table->code(random.bounded(table->size())).toString();
        for (int n = 1; n <= code.size(); ++n)
            codes << code.left(n);
        codes << code + QLatin1Char('z') << code.toUpper();
        QString keys;
        const int length = 1 + random.bounded(5);
        for (int i = 0; i < length; ++i)
            keys += letters.at(random.bounded(letters.size()));
        codes << keys;
        for (const QString &c : codes) {
            const QStringList expected = reference::queryCandidates(scan, c);
            const QStringList actual = candidatesOf(*table, c);
            // Only the counts are reported, because the lists can run to thousands of entries.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("code %1: %2 candidates from the index, %3 from the scan")
                                     .arg(c)
                                     .arg(actual.size())
                                     .arg(expected.size())));
            ++compared;
            nonEmpty += expected.isEmpty() ? 0 : 1;
        }
    }
    // This guards against the loop silently comparing almost nothing. Each round adds the
    // extended, upper-cased and random codes as well as the prefixes.
    QVERIFY(compared > 2000);
    // In the scan, a prefix of a real line's code always matches at least that line. So more than
    // half the codes should have candidates.
    QVERIFY2(nonEmpty > compared / 2, "most codes drawn from the table have candidates");
    // Every one-letter code, the largest answers.
    for (QChar c : letters)
        QCOMPARE(candidatesOf(*table, QString(c)), reference::queryCandidates(scan, QString(c)));
    // The file read in place (mapped, decoded into the table's block) gives the same lines.
    const auto mapped = ImeTable::loadFile(realTablePath());
    // The file loaded by path must give line for line the same codes and texts as the table loaded
    // from the buffer.
    QVERIFY(mapped);
    QCOMPARE(mapped->size(), table->size());
    for (int i = 0; i < table->size(); ++i) {
        if (mapped->code(i) != table->code(i) || mapped->text(i) != table->text(i))
            QFAIL(qPrintable(QStringLiteral("line %1 differs").arg(i)));
    }
}

// Random short texts made of a, b, TAB, CR, LF and ';' exercise empty lines, missing TABs,
// repeated TABs and lines without an end. Both fromText and fromBytes over UTF-8 are held to the
// scan.
void TestImeTable::indexAgreesWithTheScanOnAwkwardTables()
{
    QRandomGenerator random(77);
    const QString alphabet = QStringLiteral("ab\t\r\n;");
    for (int round = 0; round < 300; ++round) {
        QString text;
        // Lengths are 0 to 79, so the empty table is among the cases.
        const int length = random.bounded(80);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));
        // The scan's stream reads a lone CR as a line end; the table keeps it in the line.
        text.replace(QRegularExpression(QStringLiteral("\r(?!\n)")), QStringLiteral("x"));
        const auto table = ImeTable::fromText(text);
        const QByteArray bytes = text.toUtf8();
        const auto fromBytes = ImeTable::fromBytes(bytes.constData(), bytes.size());
        QString copy = text;
        QTextStream scan(&copy);
        // The codes are fixed, so every random table is asked the same mix of one-letter,
        // two-letter, symbol and longer codes.
        for (const QString code : {"a", "b", "ab", "ba", "aa", "a;", ";", "abab", "bbb"}) {
            const QStringList expected = reference::queryCandidates(scan, code);
            if (candidatesOf(*table, code) != expected || candidatesOf(*fromBytes, code) != expected)
                QFAIL(qPrintable(QStringLiteral("table %1, code %2").arg(text.toHtmlEscaped(), code)));
        }
    }
}

QTEST_GUILESS_MAIN(TestImeTable)
#include "tst_imetable.moc"
