// The indexed services give exactly what the line-by-line replacement passes give, on random texts
// drawn from the real generated table and the articles, and on small tables full of awkward lines.
#include "core/codetable/codetable.h"
#include "core/codetable/codetableloader.h"
#include "core/codetable/phrasecolourer.h"
#include "core/codetable/phrasemarker.h"
#include "core/codetable/theoreticalcodelength.h"

#include "unit/codetable/referencecodetable.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace
{

/// The lines a replacement pass can ever match: a word matches only where all its characters occur.
/// Lets the line-by-line passes run over a 136,000-line table thousands of times in a few seconds.
class LinePruner
{
public:
    // The word of a line is its first whitespace-separated field, or the whole line when it has
    // none. Lines with an empty word go into always_, since no check on characters can rule them
    // out; the rest are listed under their word's first character.
    explicit LinePruner(const QVector<reference::Line> &lines)
        : lines_(lines)
    {
        for (int i = 0; i < lines_.size(); ++i) {
            const QString &text = lines_.at(i).text;
            const QString word =
                text.contains(reference::whitespace()) ? text.split(reference::whitespaceRun()).at(0) : text;
            words_.append(word);
            if (word.isEmpty())
                always_.append(i);
            else
                byFirst_[word.at(0)].append(i);
        }
    }

    // Starts from the always_ lines and, for each allowed character, takes the lines listed under
    // it whose word uses allowed characters only. A line is listed under one character and allowed
    // is a set, so no line is taken twice. With allowed {工, 人}, "工人\twww" and "工\ta" are taken and
    // "的\tr" is never looked at.
    QVector<reference::Line> candidates(const QSet<QChar> &allowed) const
    {
        QVector<int> picked = always_;
        for (QChar c : allowed) {
            for (int i : byFirst_.value(c)) {
                const QString &word = words_.at(i);
                if (std::all_of(word.begin(), word.end(), [&](QChar w) { return allowed.contains(w); }))
                    picked.append(i);
            }
        }
        // Sorting by index puts the picked lines back in table order, the order in which the
        // line-by-line passes read them.
        std::sort(picked.begin(), picked.end());
        QVector<reference::Line> result;
        for (int i : picked)
            result.append(lines_.at(i));
        return result;
    }

private:
    QVector<reference::Line> lines_;
    // words_ holds each line's word at the same index as lines_.
    QStringList words_;
    QVector<int> always_;
    // Maps a first character to the indexes of lines whose word starts with it, in table order.
    QHash<QChar, QVector<int>> byFirst_;
};

QSet<QChar> charsOf(const QString &text)
{
    QSet<QChar> set;
    for (QChar c : text)
        set.insert(c);
    return set;
}

// Reference colour options at their defaults, changed only in tournament.
reference::ColourOptions referenceOptions(bool tournament)
{
    reference::ColourOptions o;
    o.tournament = tournament;
    return o;
}

// Fills the indexed colourer's options from the reference defaults, so both colourers run with the
// same colours and hint settings; marking is switched on.
PhraseColourer::Options options(bool tournament)
{
    const reference::ColourOptions r = referenceOptions(tournament);
    PhraseColourer::Options o;
    o.marking = true;
    o.colourOne = r.one;
    o.colourTwo = r.two;
    o.codeHint = r.hintOn;
    o.hintColour = r.hintColour;
    o.tournament = tournament;
    return o;
}

} // namespace

class TestCodeTableEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void realTableMarkingAndColouring();
    void realTableCodeLength();
    void awkwardTables();

private:
    /// Marks, colours the page fresh and then a few untyped rests with both, and compares everything.
    bool compareMarking(const CodeTable &table, const QVector<reference::Line> &lines, const QString &whole,
                        const QString &displayed, bool tournament);
    QString randomText(QRandomGenerator &random, int maxLength);

    // Kept as a member because the QTextStream in initTestCase reads it in place.
    QString tableText_;
    std::shared_ptr<const CodeTable> table_;
    // The reference's reading of the same decoded text the table was built from.
    QVector<reference::Line> lines_;
    QStringList articles_;
    // Each character that occurs in a code of a two-field line, once.
    QString codeAlphabet_;
};

void TestCodeTableEquivalence::initTestCase()
{
    // The table and articles are generated data in the build folder, so the test is skipped rather
    // than failed when they are absent.
    const QString dataDir = QStringLiteral(MZ_BINARY_DIR "/data");
    QFile file(dataDir + QStringLiteral("/编码文件/86.txt"));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("no generated code table in the build's data folder; run scripts/gen-data <build>/data");
    // Table and reference both read this one decoded string, so any difference lies in the passes,
    // not in decoding.
    tableText_ = CodeTableLoader::decode(file.readAll());
    table_ = CodeTable::fromText(tableText_);
    QTextStream stream(&tableText_);
    lines_ = reference::readLines(stream);
    // Makes sure the full generated table was loaded, not a small file.
    QVERIFY(lines_.size() > 100000);
    QDir articles(dataDir + QStringLiteral("/文章"));
    // Articles that fail to open are skipped; at least one must load, since randomText draws from
    // articles_.
    for (const QString &name : articles.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile article(articles.filePath(name));
        if (article.open(QIODevice::ReadOnly))
            articles_.append(CodeTableLoader::decode(article.readAll()));
    }
    QVERIFY(!articles_.isEmpty());
    QSet<QChar> alphabet;
    for (int line = 1; line <= table_->lineCount(); ++line) {
        if (table_->fieldCount(line) == 2) {
            for (QChar c : table_->code(line))
                alphabet.insert(c);
        }
    }
    for (QChar c : alphabet)
        codeAlphabet_.append(c);
}

QString TestCodeTableEquivalence::randomText(QRandomGenerator &random, int maxLength)
{
    // kind 0 returns a slice of one article; kinds 1 and 2 build text from table words and article
    // pieces, and only kind 2 adds the extra characters. The result may run past length, since
    // pieces are appended until it is reached.
    const int kind = random.bounded(3);
    const int length = 1 + random.bounded(maxLength);
    const QString &article = articles_.at(random.bounded(articles_.size()));
    if (kind == 0) {
        // qMax keeps the bound at least 1, so an article of zero or one character still yields
        // start 0.
        const int start = random.bounded(qMax(1, int(article.size()) - 1));
        return article.mid(start, length);
    }
    QString text;
    const QString extras = QStringLiteral("，。 1|◆\n");
    while (text.size() < length) {
        const int pick = random.bounded(10);
        if (pick < 6) {
            // Line numbers run from 1 to lineCount; for a line without whitespace the word is its
            // whole text.
            text += table_->word(1 + random.bounded(table_->lineCount())).toString();
        } else if (pick < 9 || kind == 1) {
            // Article pieces are 1 to 4 characters long.
            text += article.mid(random.bounded(qMax(1, int(article.size()) - 1)), 1 + random.bounded(4));
        } else {
            text += extras.at(random.bounded(extras.size()));
        }
    }
    return text;
}

bool TestCodeTableEquivalence::compareMarking(const CodeTable &table, const QVector<reference::Line> &lines,
                                              const QString &whole, const QString &displayed, bool tournament)
{
    // Both markers get the same table lines, displayed part and whole text.
    reference::Marks expected = reference::mark(lines, displayed, whole);
    PhraseMarks actual = PhraseMarker::mark(&table, displayed, whole);
    // QCOMPARE returns from the function it is in on failure, and this one returns bool, so the
    // checks run in a lambda and the outcome is read from currentTestFailed.
    [&] {
        QCOMPARE(actual.firstMarker, expected.first);
        QCOMPARE(actual.secondMarker, expected.second);
        QCOMPARE(actual.tags, expected.tags);
        QCOMPARE(actual.tagWords, expected.tagWords);
        QCOMPARE(actual.phraseCodes, expected.phraseCodes);
    }();
    if (QTest::currentTestFailed())
        return false;

    QString expectedText = displayed;
    QString actualText = displayed;
    // Both colourers start from the same hint, and each hint carries on into the later rest
    // colourings, so a difference in when the hint is changed shows up.
    QString expectedHint = QStringLiteral("old");
    QString actualHint = expectedHint;
    // true colours a fresh page; the later calls pass false for the text left after some
    // characters are typed.
    reference::colour(expected, expectedText, true, referenceOptions(tournament), expectedHint);
    PhraseColourer::colourPhrases(actual, actualText, true, options(tournament), actualHint);
    [&] {
        QCOMPARE(actual.segmented, expected.segmented);
        QCOMPARE(actualText, expectedText);
        QCOMPARE(actualHint, expectedHint);
        QCOMPARE(actual.occurrenceCount, expected.count);
    }();
    // Rests start after 1, 2, 5 and half the displayed characters; the loop stops at the first
    // count past the end. For three displayed characters: rests from 1 and 2, then 5 ends the loop
    // and the half (1) is never used. An empty displayed part stops at once.
    for (int typed : {1, 2, 5, int(displayed.size()) / 2}) {
        if (QTest::currentTestFailed() || typed > displayed.size())
            break;
        QString expectedRest = displayed.mid(typed);
        QString actualRest = expectedRest;
        reference::colour(expected, expectedRest, false, referenceOptions(tournament), expectedHint);
        PhraseColourer::colourPhrases(actual, actualRest, false, options(tournament), actualHint);
        [&] {
            QCOMPARE(actualRest, expectedRest);
            QCOMPARE(actualHint, expectedHint);
        }();
    }
    if (QTest::currentTestFailed()) {
        // The texts are printed so that a failing case can be replayed.
        qWarning() << "whole text:" << whole << "displayed:" << displayed;
        return false;
    }
    return true;
}

void TestCodeTableEquivalence::realTableMarkingAndColouring()
{
    // Each marking call gets only the lines that can match its whole text, which keeps the
    // line-by-line passes fast enough.
    const LinePruner pruner(lines_);
    QRandomGenerator random(20261213);
    for (int i = 0; i < 2000; ++i) {
        // One text in 50 is up to 600 characters, the rest up to 80.
        const QString whole = randomText(random, i % 50 == 0 ? 600 : 80);
        const int from = random.bounded(qMax(1, int(whole.size()) / 3));
        // One case in 97 has an empty displayed part; otherwise it is up to 60 characters starting
        // within the first third of the whole text.
        const QString displayed = i % 97 == 0 ? QString() : whole.mid(from, 1 + random.bounded(60));
        QSet<QChar> allowed = charsOf(whole);
        // '|' is allowed even when the text lacks it, so lines whose words contain it stay
        // candidates.
        allowed.insert(QLatin1Char('|'));
        // One case in ten runs in tournament mode.
        if (!compareMarking(*table_, pruner.candidates(allowed), whole, displayed, i % 10 == 0))
            QFAIL("marking differs from the line-by-line passes");
    }
}

void TestCodeTableEquivalence::realTableCodeLength()
{
    const LinePruner pruner(lines_);
    // The reference's flag over every line of the table must equal the one the table computed when
    // it was built.
    const bool wellFormed = reference::codeLength(lines_, QStringLiteral("x")).wellFormed;
    QCOMPARE(table_->lastSplitLineWellFormed(), wellFormed);
    QRandomGenerator random(1213);
    for (int i = 0; i < 2000; ++i) {
        const QString text = randomText(random, i % 50 == 0 ? 600 : 80);
        // The code alphabet is added to the allowed characters, so lines whose words use code
        // characters stay candidates for the code-length passes.
        const QSet<QChar> allowed = charsOf(text + codeAlphabet_);
        const reference::CodeLength expected = reference::codeLength(pruner.candidates(allowed), text);
        const TheoreticalCodeLength::Result actual = TheoreticalCodeLength::compute(table_.get(), text);
        // Printed before QCOMPARE because QCOMPARE leaves the function on a mismatch.
        if (actual.codedLength != expected.coded)
            qWarning() << "text:" << text;
        QCOMPARE(actual.codedLength, expected.coded);
    }
}

void TestCodeTableEquivalence::awkwardTables()
{
    // Few characters, so that codes, fillers, digits and markers collide with words all the time.
    const QString letters = QStringLiteral("工人民ab|12◆■_");
    // Tab, space, ideographic space and a double tab, so lines are split by one or several
    // separators of different kinds.
    const QStringList gaps = {QStringLiteral("\t"), QStringLiteral(" "), QStringLiteral("\u3000"),
                              QStringLiteral("\t\t")};
    QRandomGenerator random(4242);
    // A word of 0 to maxLength characters; empty words give blank lines and lines that start or
    // end with a gap.
    auto word = [&](int maxLength) {
        QString w;
        const int n = random.bounded(maxLength + 1);
        for (int k = 0; k < n; ++k)
            w += letters.at(random.bounded(letters.size()));
        return w;
    };
    for (int round = 0; round < 1500; ++round) {
        QString tableText;
        // One round in three builds up to 24 lines, the others up to 8.
        const int lineCount = 1 + random.bounded(round % 3 == 0 ? 24 : 8);
        for (int l = 0; l < lineCount; ++l) {
            // One line in ten has no gap, one in ten has three fields, the rest two.
            const int shape = random.bounded(10);
            if (shape == 0)
                tableText += word(3);
            else if (shape == 1)
                tableText +=
                    word(2) + gaps.at(random.bounded(gaps.size())) + word(2) + QLatin1Char(' ') + word(2);
            else
                tableText += word(3) + gaps.at(random.bounded(gaps.size())) + word(3);
            // One line end in four is CRLF.
            tableText += random.bounded(4) == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
        }
        const auto table = CodeTable::fromText(tableText);
        QTextStream stream(&tableText);
        // These tables are small, so the reference gets all their lines without pruning.
        const QVector<reference::Line> lines = reference::readLines(stream);
        const QString whole = word(14);
        // displayed is a suffix of whole; qMax keeps the bound positive when whole is empty.
        const QString displayed = whole.mid(random.bounded(qMax(1, int(whole.size()))));
        if (!compareMarking(*table, lines, whole, displayed, round % 7 == 0)) {
            qWarning() << "table:" << tableText;
            QFAIL("marking differs on an awkward table");
        }
        // The code-length comparison needs a non-empty text; the marking above also covers empty
        // ones.
        if (whole.isEmpty())
            continue;
        const reference::CodeLength expected = reference::codeLength(lines, whole);
        const TheoreticalCodeLength::Result actual = TheoreticalCodeLength::compute(table.get(), whole);
        // Printed before the comparisons, which leave the function on the first mismatch.
        if (actual.codedLength != expected.coded || actual.wellFormed != expected.wellFormed)
            qWarning() << "table:" << tableText << "text:" << whole;
        QCOMPARE(actual.codedLength, expected.coded);
        QCOMPARE(actual.wellFormed, expected.wellFormed);
    }
}

QTEST_GUILESS_MAIN(TestCodeTableEquivalence)
#include "tst_codetableequivalence.moc"
