// The diagnosis on a small table with hand-worked keys: each cause of lost code length, and no key source.
#include "core/codetable/codetable.h"
#include "core/diagnosis/shortestcodes.h"
#include "core/diagnosis/typingdiagnosis.h"
#include "core/session/keylog.h"

#include <QtTest>

namespace
{

// 我们 has a phrase code shorter than its characters; 中 a short and a full code; 人 sits second on w.
const QString kTable = QStringLiteral("我\tq\n们\twu\n我们\ttw\n中\tk\n中\tkhk\n国\tl\n人\tw\n从\tw\n");
// 我们 is one word of the cheapest split, so it has an ideal of 2 keys (tw), though it is committed
// here as two separate characters.
const QString kText = QStringLiteral("我们中人国");

// The key codes that the log records for space and Backspace; letters are logged as their
// uppercase character code and digits as themselves.
constexpr int kSpace = 32;
constexpr int kBackspace = 8;

/// Feeds "keys" then "commit" steps into a log with a clock that advances 100 ms per entry.
class LogWriter
{
public:
    // Each call to the clock adds 100 before it returns, so successive entries read 100, 200, 300
    // ms; ms is declared before log, so it is already zero when log is built.
    LogWriter()
        : log([this] { return ms += 100; })
    {
    }
    LogWriter &keys(const QString &letters)
    {
        // '<' stands in for Backspace in the step strings and ' ' for space; anything else, digits
        // included, is logged as its uppercase character.
        for (QChar c : letters) {
            if (c == QLatin1Char(' '))
                log.key(kSpace);
            else if (c == QLatin1Char('<'))
                log.key(kBackspace);
            else
                log.key(c.toUpper().unicode());
        }
        return *this;
    }
    // position is the character offset in the text where the commit lands; committing again at the
    // same offset means the earlier word there was taken back.
    LogWriter &commit(int position, const QString &text)
    {
        log.commit(position, text);
        return *this;
    }
    qint64 ms = 0;
    KeyLog log;
};

TypingDiagnosis diagnose(const KeyLog &log, const QString &text, const ShortestCodes &codes,
                         bool keySource = true)
{
    TypingDiagnosis::Input input;
    input.log = &log;
    input.text = text;
    input.codes = &codes;
    // Only the digits 2 to 9 count as candidate picks, so 1 and 0 are never selection keys.
    input.isSelectionKey = [](int vk) { return vk >= '2' && vk <= '9'; };
    // false stands for a session whose keys were counted by the typing area itself rather than
    // delivered by a key source.
    input.keySource = keySource;
    return TypingDiagnosis::build(input);
}

} // namespace

class TestTypingDiagnosis : public QObject
{
    Q_OBJECT

private slots:
    void handWorkedSessionSplitsTheLossByCause();
    void costliestWordsComeWithTheirIdealCodes();
    void singleMistakes_data();
    void singleMistakes();
    void withoutKeySourceNothingIsGuessed_data();
    void withoutKeySourceNothingIsGuessed();
    void repeatedWordsAreSummed();
};

// 我 and 们 one by one (q␣ wu␣), 中 by its full code (khk␣), 人 as the second candidate of w (w2),
// 国 first typed wrong as 中 (k␣), taken back with one Backspace, then l␣.
// Keys 16, ideal 5 (tw k w l), five characters: 逐字 3, 全码 2, 选重 1, 回改 3, 多余键 2.
void TestTypingDiagnosis::handWorkedSessionSplitsTheLossByCause()
{
    const ShortestCodes codes(CodeTable::fromText(kTable));
    LogWriter w;
    w.keys(QStringLiteral("q ")).commit(0, QStringLiteral("我"));
    w.keys(QStringLiteral("wu ")).commit(1, QStringLiteral("们"));
    w.keys(QStringLiteral("khk ")).commit(2, QStringLiteral("中"));
    w.keys(QStringLiteral("w2")).commit(3, QStringLiteral("人"));
    w.keys(QStringLiteral("k ")).commit(4, QStringLiteral("中"));
    w.keys(QStringLiteral("<l ")).commit(4, QStringLiteral("国"));
    const TypingDiagnosis d = diagnose(w.log, kText, codes);

    QCOMPARE(d.status(), TypingDiagnosis::Status::Ready);
    QCOMPARE(d.characters(), 5);
    QCOMPARE(d.keys(), 16.0);
    QCOMPARE(d.idealKeys(), 5);
    // Per word: 我们 loses 3 (five keys for tw), 中 loses 2 to the full code plus 1 extra for its
    // space, 人 loses 1 to the digit, and 国 loses 3 to k, ␣ and Backspace plus 1 extra for the
    // space after l.
    QCOMPARE(d.loss(TypingDiagnosis::CharacterByCharacter), 3.0);
    QCOMPARE(d.loss(TypingDiagnosis::FullCode), 2.0);
    QCOMPARE(d.loss(TypingDiagnosis::Selection), 1.0);
    QCOMPARE(d.loss(TypingDiagnosis::Correction), 3.0);
    QCOMPARE(d.loss(TypingDiagnosis::ExtraKeys), 2.0);
    // The causes add up to keys minus ideal keys, (16 − 5) / 5.
    QCOMPARE(d.totalLossPerCharacter(), 11.0 / 5);
    QCOMPARE(d.statusLine(),
             QStringLiteral("码长损失 2.20：逐字 0.60 全码 0.40 选重 0.20 回改 0.60 多余键 0.40"));

    QStringList texts;
    for (const TypingDiagnosis::Word &word : d.words())
        texts << word.text;
    // Words follow the cheapest split of the text, not the commits, so 我们 is one word though it
    // was committed in two pieces.
    QCOMPARE(texts, QStringList({"我们", "中", "人", "国"}));
}

void TestTypingDiagnosis::costliestWordsComeWithTheirIdealCodes()
{
    const ShortestCodes codes(CodeTable::fromText(kTable));
    LogWriter w;
    w.keys(QStringLiteral("q ")).commit(0, QStringLiteral("我"));
    w.keys(QStringLiteral("wu ")).commit(1, QStringLiteral("们"));
    w.keys(QStringLiteral("khk ")).commit(2, QStringLiteral("中"));
    w.keys(QStringLiteral("w2")).commit(3, QStringLiteral("人"));
    w.keys(QStringLiteral("k ")).commit(4, QStringLiteral("中"));
    w.keys(QStringLiteral("<l ")).commit(4, QStringLiteral("国"));
    const QVector<TypingDiagnosis::Word> top = diagnose(w.log, kText, codes).costliest();

    // Costliest lists every word with a loss here, highest first: 国 with 4, then 我们 and 中 with 3
    // each, then 人 with 1.
    QCOMPARE(top.size(), 4);
    const struct {
        const char *text;
        const char *ideal;
        double loss;
        TypingDiagnosis::Cause cause;
        const char *pressed;
    } expected[] = {
        {"国", "l", 4, TypingDiagnosis::Correction, "⌫l␣"},
        {"我们", "tw", 3, TypingDiagnosis::CharacterByCharacter, "q␣ wu␣"},
        {"中", "k", 3, TypingDiagnosis::FullCode, "khk␣"},
        {"人", "w", 1, TypingDiagnosis::Selection, "w2"},
    };
    for (int i = 0; i < top.size(); ++i) {
        QCOMPARE(top.at(i).text, QString::fromUtf8(expected[i].text));
        QCOMPARE(top.at(i).idealCode, QString::fromUtf8(expected[i].ideal));
        QCOMPARE(top.at(i).loss, expected[i].loss);
        QCOMPARE(top.at(i).cause, expected[i].cause);
        QCOMPARE(top.at(i).pressed, QString::fromUtf8(expected[i].pressed));
    }
}

void TestTypingDiagnosis::singleMistakes_data()
{
    QTest::addColumn<QString>("text");
    // A position of −1 means keys pressed without any commit after them.
    QTest::addColumn<QStringList>("steps"); // "keys|position|commit"
    QTest::addColumn<int>("cause");
    QTest::addColumn<double>("loss");

    QTest::newRow("phrase typed by its code loses nothing")
        << QStringLiteral("我们") << QStringList{"tw|0|我们"} << int(TypingDiagnosis::ExtraKeys) << 0.0;
    QTest::newRow("phrase typed as single characters")
        << QStringLiteral("我们") << QStringList{"q|0|我", "wu|1|们"}
        << int(TypingDiagnosis::CharacterByCharacter) << 1.0;
    QTest::newRow("full code where a short one exists")
        << QStringLiteral("中") << QStringList{"khk|0|中"} << int(TypingDiagnosis::FullCode) << 2.0;
    QTest::newRow("digit picks the second candidate")
        << QStringLiteral("人") << QStringList{"w2|0|人"} << int(TypingDiagnosis::Selection) << 1.0;
    // J, Backspace, K is three keys where k alone is ideal, so J and the Backspace are lost to
    // correction.
    QTest::newRow("backspace inside the input method costs itself and the key it took back")
        << QStringLiteral("中") << QStringList{"j<k|0|中"} << int(TypingDiagnosis::Correction) << 2.0;
    // The second commit at the same offset replaces 中; the k, the Backspace and the l make three
    // keys against an ideal of one.
    QTest::newRow("committed word taken back and typed again")
        << QStringLiteral("国") << QStringList{"k|0|中", "<l|0|国"} << int(TypingDiagnosis::Correction)
        << 2.0;
    QTest::newRow("space after a short code is an extra key")
        << QStringLiteral("国") << QStringList{"l |0|国"} << int(TypingDiagnosis::ExtraKeys) << 1.0;
    // l alone matches the ideal, so the two spaces with no commit after them are the whole loss.
    QTest::newRow("keys after the last commit are extra keys")
        << QStringLiteral("国") << QStringList{"l|0|国", "  |-1|"} << int(TypingDiagnosis::ExtraKeys) << 2.0;
    // The typed 2 is itself the committed text, not a pick among candidates; the uncoded 2 has an
    // ideal of one key, so nothing is lost.
    QTest::newRow("a literal digit is no candidate pick")
        << QStringLiteral("2") << QStringList{"2|0|2"} << int(TypingDiagnosis::ExtraKeys) << 0.0;
}

void TestTypingDiagnosis::singleMistakes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(int, cause);
    QFETCH(double, loss);
    const ShortestCodes codes(CodeTable::fromText(kTable));
    LogWriter w;
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char('|'));
        w.keys(parts.at(0));
        if (parts.at(1).toInt() >= 0)
            w.commit(parts.at(1).toInt(), parts.at(2));
    }
    const TypingDiagnosis d = diagnose(w.log, text, codes);
    QCOMPARE(d.status(), TypingDiagnosis::Status::Ready);
    // Every cause except the expected one must be zero.
    for (int c = 0; c < TypingDiagnosis::CauseCount; ++c)
        QCOMPARE(d.loss(TypingDiagnosis::Cause(c)), c == cause ? loss : 0.0);
    // The single cause must carry the whole gap between keys pressed and ideal keys.
    QCOMPARE(d.keys() - d.idealKeys(), loss);
}

void TestTypingDiagnosis::withoutKeySourceNothingIsGuessed_data()
{
    QTest::addColumn<bool>("keySource");
    QTest::addColumn<bool>("keysLogged");
    QTest::newRow("typing area counted the keys itself") << false << true;
    // Both ways lead to NoKeySource: keys counted without a key source, or a key source that
    // logged no key before the commit.
    QTest::newRow("key source delivered no key") << true << false;
}

void TestTypingDiagnosis::withoutKeySourceNothingIsGuessed()
{
    QFETCH(bool, keySource);
    QFETCH(bool, keysLogged);
    const ShortestCodes codes(CodeTable::fromText(kTable));
    LogWriter w;
    if (keysLogged)
        w.keys(QStringLiteral("khk"));
    w.commit(0, QStringLiteral("中"));
    const TypingDiagnosis d = diagnose(w.log, QStringLiteral("中"), codes, keySource);
    QCOMPARE(d.status(), TypingDiagnosis::Status::NoKeySource);
    QVERIFY(d.words().isEmpty());
    QVERIFY(d.costliest().isEmpty());
    // Characters drop to 0 as well, even though 中 was committed.
    QCOMPARE(d.characters(), 0);
    for (int c = 0; c < TypingDiagnosis::CauseCount; ++c)
        QCOMPARE(d.loss(TypingDiagnosis::Cause(c)), 0.0);
    QCOMPARE(d.statusLine(), QStringLiteral("打法诊断：没有按键来源，按键无法归到字词上"));
}

void TestTypingDiagnosis::repeatedWordsAreSummed()
{
    const ShortestCodes codes(CodeTable::fromText(kTable));
    LogWriter w;
    w.keys(QStringLiteral("khk")).commit(0, QStringLiteral("中"));
    w.keys(QStringLiteral("l")).commit(1, QStringLiteral("国"));
    w.keys(QStringLiteral("khk")).commit(2, QStringLiteral("中"));
    // 国 is typed exactly by l and loses nothing, so only 中 appears; each khk costs 2 more than k,
    // and the two occurrences add up to 4.
    const QVector<TypingDiagnosis::Word> top = diagnose(w.log, QStringLiteral("中国中"), codes).costliest();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top.at(0).text, QStringLiteral("中"));
    QCOMPARE(top.at(0).occurrences, 2);
    QCOMPARE(top.at(0).loss, 4.0);
}

QTEST_GUILESS_MAIN(TestTypingDiagnosis)
#include "tst_typingdiagnosis.moc"
