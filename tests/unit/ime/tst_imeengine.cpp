// The candidate engine's rules, typed key by key as on the panel: the worked cases, paging, and the
// engine on the real table agreeing with the line scan after every key of random typing.
#include "core/ime/imeengine.h"
#include "core/ime/imehost.h"

#include "unit/ime/referenceimetable.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace
{

/// Records what the engine does to the target and to the counters.
class RecordingHost : public ImeHost
{
public:
    // What the engine committed, in order; the int fields count calls to the matching host
    // methods, the add methods summing the counts they are given.
    QStringList commits;
    int deletions = 0;
    int hides = 0;
    int selections = 0;
    int backspaces = 0;
    int revisions = 0;

    void commitText(const QString &text) override { commits << text; }
    void deleteBeforeCursor() override { ++deletions; }
    void hidePanel() override { ++hides; }
    void addSelections(int count) override { selections += count; }
    void addBackspaces(int count) override { backspaces += count; }
    void addRevisions(int count) override { revisions += count; }
};

/// Types keys as the physical keyboard sends them: ␣ Space, ⏎ Enter, ⌫ Backspace, ⎋ Escape, ⇪ Caps
/// Lock, ⇧ a Shift press that stays held for the next key, ⇑ a Shift press released at once. Returns the
/// keys passed on to the target.
QString type(ImeEngine &engine, const QString &keys)
{
    // Collects each key whose keyPress returned PassedOn, as the glyph from the keys string.
    QString passed;
    bool shift = false;
    for (QChar c : keys) {
        int key = 0;
        QString text(c);
        // The cases match the glyphs listed above; the two Shift glyphs share one case and differ
        // only in whether shift stays set for the next key.
        switch (c.unicode()) {
        case 0x2423:
            key = Qt::Key_Space, text = QStringLiteral(" ");
            break;
        case 0x23CE:
            key = Qt::Key_Return, text = QStringLiteral("\r");
            break;
        case 0x232B:
            key = Qt::Key_Backspace, text = QStringLiteral("\b");
            break;
        case 0x238B:
            key = Qt::Key_Escape, text = QStringLiteral("\x1b");
            break;
        case 0x21EA:
            key = Qt::Key_CapsLock, text.clear();
            break;
        case 0x21E7:
        case 0x21D1:
            key = Qt::Key_Shift, text.clear();
            break;
        default:
            // A letter maps to Qt::Key_A plus its offset, so c or C gives Key_C while text keeps
            // the typed case; other characters use their code point, which equals the Qt key code
            // for punctuation such as ; or =.
            key = c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : c.unicode();
            break;
        }
        // The shift flag is only passed for the key after a held ⇧, and never for a Shift key
        // itself.
        if (engine.keyPress(key, text, shift && key != Qt::Key_Shift, false) ==
            ImeEngine::KeyResult::PassedOn)
            passed += c;
        // Only ⇧ keeps shift set for the next key; ⇑ and every other key clear it.
        shift = c == QChar(0x21E7);
    }
    return passed;
}

/// "zdmc=9,fyxc=0,kg=上屏英文": the options of a row, over the defaults.
ImeOptions optionsOf(const QString &options)
{
    ImeOptions o;
    // SkipEmptyParts makes an empty string return the defaults; unknown names are ignored, the
    // flags become true only for the value 1, and kg and hc keep their text as given.
    for (const QString &item : options.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        if (name == QLatin1String("zdmc"))
            o.uniqueCommitLength = value.toInt();
        else if (name == QLatin1String("dpmc"))
            o.pushLength = value.toInt();
        else if (name == QLatin1String("qpmc"))
            o.clearLength = value.toInt();
        else if (name == QLatin1String("hxnum"))
            o.pageSize = value.toInt();
        else if (name == QLatin1String("fyxc"))
            o.secondThird = value == QLatin1String("1");
        else if (name == QLatin1String("dingzi"))
            o.punctuationCommits = value == QLatin1String("1");
        else if (name == QLatin1String("z"))
            o.zRepeat = value == QLatin1String("1");
        else if (name == QLatin1String("tishi"))
            o.showCodes = value == QLatin1String("1");
        else if (name == QLatin1String("onlye"))
            o.onlyWhenEmpty = value == QLatin1String("1");
        else if (name == QLatin1String("kg"))
            o.spaceAction = value;
        else if (name == QLatin1String("hc"))
            o.enterAction = value;
    }
    return o;
}

// Codes a, aa and aaaa; a lists all three lines, aa the last two, and aaaa only 工工工工.
const QString kWorkedTable = QStringLiteral("a\t工\naa\t式\naaaa\t工工工工\n");

} // namespace

class TestImeEngine : public QObject
{
    Q_OBJECT

private slots:
    void keysFollowTheRules_data();
    void keysFollowTheRules();
    void pagingRuleAtAPartialLastPage_data();
    void pagingRuleAtAPartialLastPage();
    void modeKeyCyclesAndRelabels();
    void aMissingTableFindsNothingAndTypesPunctuation();
    void engineAgreesWithTheScanWhileTypingOnTheRealTable();
};

void TestImeEngine::keysFollowTheRules_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("passed");
    // Selections, backspaces, revisions, deletions in the target.
    QTest::addColumn<QList<int>>("counts");

    const QString t = kWorkedTable;
    // The order is selections, backspaces, revisions, deletions, matching the counts column.
    const QList<int> none = {0, 0, 0, 0};
    QTest::newRow("a lists its candidates in file order")
        << t << ""
        << "a" << QStringList() << "a" << QStringList{"1.工", "2.式", "3.工工工工"} << "" << none;
    // With no options, the four-key code aaaa has a single candidate and commits it at once,
    // leaving the code empty.
    QTest::newRow("Zdmc 4: aaaa commits its only candidate")
        << t << ""
        << "aaaa" << QStringList{"工工工工"} << "" << QStringList() << "" << none;
    QTest::newRow("Zdmc 5: aaaa waits")
        << t << "zdmc=5"
        << "aaaa" << QStringList() << "aaaa" << QStringList{"1.工工工工"} << "" << none;
    QTest::newRow("Qpmc 4: four keys matching nothing are cleared")
        << t << ""
        << "aaab" << QStringList() << "" << QStringList() << "" << none;
    // zdmc=9 keeps abcd waiting and qpmc=6 keeps abcdb from being cleared; since abcdb matches
    // nothing, the first candidate 甲 is committed and b starts a new code listing 了.
    QTest::newRow("Dpmc 4: a fifth key matching nothing pushes out the first candidate")
        << QStringLiteral("abcd\t甲\nabcd\t乙\nb\t了\n") << "zdmc=9,qpmc=6"
        << "abcdb" << QStringList{"甲"} << "b" << QStringList{"1.了"} << "" << none;
    // With one unmatched key and dpmc=0 the code b simply stays; the row checks that typing
    // returns.
    QTest::newRow("Dpmc 0 with one key matching nothing does not loop")
        << t << "dpmc=0,qpmc=9"
        << "b" << QStringList() << "b" << QStringList() << "" << none;
    QTest::newRow("Fyxc: ; commits the second candidate and counts a selection")
        << t << ""
        << "a;" << QStringList{"式"} << "" << QStringList() << "" << QList<int>{1, 0, 0, 0};
    QTest::newRow("Fyxc: ' commits the third")
        << t << ""
        << "a'" << QStringList{"工工工工"} << "" << QStringList() << "" << QList<int>{1, 0, 0, 0};
    // The first ; commits 式 and empties the code, so the second ; is typed as a full-width
    // semicolon.
    QTest::newRow("Fyxc: ;; types the second, then a full-width semicolon")
        << t << ""
        << "a;;" << QStringList{"式", "；"} << "" << QStringList() << "" << QList<int>{1, 0, 0, 0};
    QTest::newRow("; with an empty code") << t << ""
                                          << ";" << QStringList{"；"} << "" << QStringList() << "" << none;
    QTest::newRow("the other punctuation keys alone")
        << t << ""
        << ",.\\/'" << QStringList{"，", "。", "、", "/", "’"} << "" << QStringList() << "" << none;
    QTest::newRow("Dingzi: a comma after a code commits the first candidate and the comma")
        << t << ""
        << "a," << QStringList{"工，"} << "" << QStringList() << "" << none;
    QTest::newRow("Dingzi with Fyxc off takes ; as well")
        << t << "fyxc=0"
        << "a;" << QStringList{"工；"} << "" << QStringList() << "" << none;
    QTest::newRow("Dingzi off: the comma stays in the code")
        << t << "dingzi=0"
        << "a," << QStringList() << "a," << QStringList() << "" << none;
    // Each ⇧ is passed on and each quote is committed, the first as an opening and the second as a
    // closing mark.
    QTest::newRow("the double quote twice opens and closes")
        << t << ""
        << "⇧\"⇧\"" << QStringList{"“", "”"} << "" << QStringList() << "⇧⇧" << none;
    QTest::newRow("full-width symbols in Chinese mode")
        << t << ""
        << "⇧:⇧!⇧?⇧(⇧)⇧@⇧$⇧^⇧_⇧<⇧>"
        << QStringList{"：", "！", "？", "（", "）", "·", "￥", "……", "——", "《", "》"} << "" << QStringList()
        << "⇧⇧⇧⇧⇧⇧⇧⇧⇧⇧⇧" << none;
    QTest::newRow("Space with an empty code reaches the typing area")
        << t << ""
        << "␣" << QStringList() << "" << QStringList() << "␣" << none;
    QTest::newRow("Space commits the first candidate")
        << t << ""
        << "aa␣" << QStringList{"式"} << "" << QStringList() << "" << none;
    // a␣ commits 工; z then offers the last commit, and the second ␣ commits it again.
    QTest::newRow("Z key repeat") << t << ""
                                  << "a␣z␣" << QStringList{"工", "工"} << "" << QStringList() << "" << none;
    QTest::newRow("Z key repeat shows the last commit")
        << t << ""
        << "a␣z" << QStringList{"工"} << "z" << QStringList{"1.工"} << "" << none;
    QTest::newRow("Z key repeat off") << t << "z=0"
                                      << "a␣z␣" << QStringList{"工"} << "" << QStringList() << "" << none;
    QTest::newRow("digit 3 selects the third and counts a selection")
        << t << ""
        << "a3" << QStringList{"工工工工"} << "" << QStringList() << "" << QList<int>{1, 0, 0, 0};
    // Picking the first candidate by digit, unlike picks beyond it, adds no selection.
    QTest::newRow("digit 1 selects the first and counts nothing")
        << t << ""
        << "a1" << QStringList{"工"} << "" << QStringList() << "" << none;
    // 5 is beyond the three candidates, so the code and page stay, yet a selection is still
    // counted.
    QTest::newRow("a digit past the page counts a selection and commits nothing")
        << t << ""
        << "a5" << QStringList() << "a" << QStringList{"1.工", "2.式", "3.工工工工"} << ""
        << QList<int>{1, 0, 0, 0};
    QTest::newRow("digits with an empty code are typed")
        << t << ""
        << "12" << QStringList{"1", "2"} << "" << QStringList() << "" << none;
    // With no kg option, Space discards the unmatched code ab without committing it.
    QTest::newRow("Kgaction 清屏: Space discards a code without candidates")
        << t << ""
        << "ab␣" << QStringList() << "" << QStringList() << "" << none;
    QTest::newRow("Kgaction 上屏英文: Space types the code")
        << t << "kg=上屏英文"
        << "ab␣" << QStringList{"ab"} << "" << QStringList() << "" << none;
    // With no hc option, Enter commits the code itself as text.
    QTest::newRow("Hcaction 上屏英文: Enter types the code")
        << t << ""
        << "aa⏎" << QStringList{"aa"} << "" << QStringList() << "" << none;
    QTest::newRow("Hcaction 上屏英文: Enter on an empty code is swallowed")
        << t << ""
        << "⏎" << QStringList() << "" << QStringList() << "" << none;
    QTest::newRow("Hcaction 清屏: Enter clears")
        << t << "hc=清屏"
        << "aa⏎" << QStringList() << "" << QStringList() << "" << none;
    QTest::newRow("Backspace in a code drops a key")
        << t << ""
        << "aa⌫" << QStringList() << "a" << QStringList{"1.工", "2.式", "3.工工工工"} << "" << none;
    // The empty code sends Backspace to the target: one deletion and one revision, but no
    // backspace count.
    QTest::newRow("Backspace with an empty code deletes in the target and counts a revision")
        << t << ""
        << "a␣⌫" << QStringList{"工"} << "" << QStringList() << "" << QList<int>{0, 0, 1, 1};
    QTest::newRow("Escape clears the code") << t << ""
                                            << "aa⎋" << QStringList() << "" << QStringList() << "" << none;
    QTest::newRow("Escape with an empty code counts a revision")
        << t << ""
        << "⎋" << QStringList() << "" << QStringList() << "" << QList<int>{0, 0, 1, 0};
    // With two per page, = moves to the page holding 工工工工, - returns, = moves again; labels number
    // from 1 on each page.
    QTest::newRow("= and - page with a code, pass on without")
        << t << "hxnum=2"
        << "a=-=" << QStringList() << "a" << QStringList{"1.工工工工"} << "" << none;
    QTest::newRow("= and - without a code") << t << ""
                                            << "=-" << QStringList() << "" << QStringList() << "=-" << none;
    // After ⇪ letters commit in upper case and ; commits itself; the second ⇪ returns to lower
    // case for c.
    QTest::newRow("Caps Lock types upper case")
        << t << ""
        << "⇪ab;⇪c" << QStringList{"A", "B", ";", "c"} << "" << QStringList() << "" << none;
    // ⇑ switches to lower-case English, where a and the comma commit themselves; the second ⇑
    // returns to Chinese, where a starts a code again.
    QTest::newRow("Shift alone switches to lower case and back")
        << t << ""
        << "⇑a,⇑a" << QStringList{"a", ","} << "a" << QStringList{"1.工", "2.式", "3.工工工工"} << "⇑⇑"
        << none;
    // The label adds the code each candidate still needs: 式 is aa, so a remains; 工工工工 is aaaa, so
    // aaa remains.
    QTest::newRow("Tishi shows the remaining codes")
        << t << "tishi=1"
        << "a" << QStringList() << "a" << QStringList{"1.工", "2.式a", "3.工工工工aaa"} << "" << none;
    QTest::newRow("Tishi with Onlye: nothing when the first candidate's code is complete")
        << t << "tishi=1,onlye=1"
        << "a" << QStringList() << "a" << QStringList{"1.工", "2.式", "3.工工工工"} << "" << none;
    // The first candidate 甲 needs ab, so its code goes on and the remaining codes are shown.
    QTest::newRow("Tishi with Onlye: shown when the first candidate's code goes on")
        << QStringLiteral("ab\t甲\na\t乙\n") << "tishi=1,onlye=1"
        << "a" << QStringList() << "a" << QStringList{"1.甲b", "2.乙"} << "" << none;
    QTest::newRow("keys without a button pass on")
        << t << ""
        << "`+" << QStringList() << "" << QStringList() << "`+" << none;
}

void TestImeEngine::keysFollowTheRules()
{
    QFETCH(QString, table);
    QFETCH(QString, options);
    QFETCH(QString, keys);
    QFETCH(QList<int>, counts);
    RecordingHost host;
    ImeEngine engine(host);
    // Each row builds its own table from text, so rows share no state.
    engine.setTable(ImeTable::fromText(table));
    engine.setOptions(optionsOf(options));
    QTEST(type(engine, keys), "passed");
    QTEST(host.commits, "commits");
    QTEST(engine.code(), "code");
    QTEST(engine.pageLabels(), "labels");
    QCOMPARE(QList<int>({host.selections, host.backspaces, host.revisions, host.deletions}), counts);
}

void TestImeEngine::pagingRuleAtAPartialLastPage_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QString>("moves");
    // The first candidate (1-based) of the page after each move, and the index past it.
    QTest::addColumn<QList<int>>("firsts");

    // Pages start at candidates 1, 11 and 21; a further > on the last page stays at 21, and <
    // twice from there returns to 1 and then stays.
    QTest::newRow("25 by 10: forward to the partial page and back")
        << 25 << 10 << ">>><<<" << QList<int>{11, 21, 21, 11, 1, 1};
    QTest::newRow("20 by 10: a full last page") << 20 << 10 << "><" << QList<int>{11, 1};
    // Seven by three gives pages at 1, 4 and 7; the last holds only 候7.
    QTest::newRow("7 by 3: partial last page back to the middle")
        << 7 << 3 << ">><<" << QList<int>{4, 7, 4, 1};
    // From the page at 21, one < returns to the page at 11.
    QTest::newRow("30 by 10: back two pages from the third") << 30 << 10 << ">><" << QList<int>{11, 21, 11};
    QTest::newRow("5 by 10: one page") << 5 << 10 << "><" << QList<int>{1, 1};
}

void TestImeEngine::pagingRuleAtAPartialLastPage()
{
    QFETCH(int, count);
    QFETCH(int, pageSize);
    QFETCH(QString, moves);
    QFETCH(QList<int>, firsts);
    QString text;
    // Every line shares the code k, so one key lists 候1 to 候count in order.
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("k\t候%1\n").arg(i);
    RecordingHost host;
    ImeEngine engine(host);
    engine.setTable(ImeTable::fromText(text));
    ImeOptions options;
    options.pageSize = pageSize;
    options.uniqueCommitLength = 9;
    engine.setOptions(options);
    type(engine, QStringLiteral("k"));
    // The first page shows min(count, pageSize) candidates, before any move.
    QCOMPARE(engine.pageTexts().size(), std::min(count, pageSize));
    for (int i = 0; i < moves.size(); ++i) {
        engine.pressButton(moves.at(i) == QLatin1Char('>') ? QStringLiteral("btnNext")
                                                           : QStringLiteral("btnPre"));
        QCOMPARE(engine.pageTexts().value(0), QStringLiteral("候%1").arg(firsts.at(i)));
        // For example, 25 by 10 at first 21 gives min(10, 5) = 5 texts and a pageIndex of 20 + 5 =
        // 25, the index past the last shown.
        const int expectedSize = std::min(pageSize, count - firsts.at(i) + 1);
        QCOMPARE(engine.pageTexts().size(), expectedSize);
        QCOMPARE(engine.pageIndex(), firsts.at(i) - 1 + expectedSize);
    }
    // The remembered candidates follow the index in the whole list modulo ten.
    if (count >= 13 && pageSize == 10) {
        engine.setCode(QStringLiteral("k"));
        engine.pressButton(QStringLiteral("btnNext"));
        QCOMPARE(engine.remembered(0), QStringLiteral("候11"));
        QCOMPARE(engine.remembered(2), QStringLiteral("候13"));
    }
}

void TestImeEngine::modeKeyCyclesAndRelabels()
{
    RecordingHost host;
    ImeEngine engine(host);
    engine.setTable(ImeTable::fromText(kWorkedTable));
    // The code a is typed so that each mode press can be seen to clear it.
    type(engine, QStringLiteral("a"));
    QCOMPARE(engine.infoText(), QStringLiteral("中文输入法--中文"));
    const QStringList expected = {"中文输入法--小写", "中文输入法--大写", "中文输入法--中文"};
    for (const QString &info : expected) {
        engine.pressButton(QStringLiteral("btnType"));
        QCOMPARE(engine.infoText(), info);
        QVERIFY(engine.code().isEmpty());
    }
    // English modes type the captions of the buttons, the on-screen space a space.
    engine.pressButton(QStringLiteral("btnType"));
    // After a fourth btnType the mode is lower case again, so the letter, symbol and space buttons
    // commit their captions and btnClose hides the panel once.
    engine.pressButton(QStringLiteral("btnq"));
    engine.pressButton(QStringLiteral("btnOther1"));
    engine.pressButton(QStringLiteral("btnSpace"));
    engine.pressButton(QStringLiteral("btnClose"));
    QCOMPARE(host.commits, QStringList({"q", ";", " "}));
    QCOMPARE(host.hides, 1);
    // Chinese mode: symbol buttons type their full-width caption on an empty code and nothing in one.
    engine.switchMode(ImeMode::Chinese);
    // On an empty code btnOther3 commits ？; once btna starts a code, btnOther3 commits nothing and
    // btn0 adds a selection without committing.
    engine.pressButton(QStringLiteral("btnOther3"));
    engine.pressButton(QStringLiteral("btna"));
    engine.pressButton(QStringLiteral("btnOther3"));
    engine.pressButton(QStringLiteral("btn0"));
    QCOMPARE(host.commits.mid(3), QStringList({"？"}));
    QCOMPARE(host.selections, 1);
}

void TestImeEngine::aMissingTableFindsNothingAndTypesPunctuation()
{
    RecordingHost host;
    ImeEngine engine(host);
    engine.setTable(nullptr);
    // Without a table no key of abc; is passed on and no candidates are shown.
    QCOMPARE(type(engine, QStringLiteral("abc;")), QString());
    QVERIFY(engine.pageLabels().isEmpty());
    // The Backspaces are taken by the engine rather than passed on to the target.
    QCOMPARE(type(engine, QStringLiteral("⌫⌫⌫⌫")), QString());
    QCOMPARE(type(engine, QStringLiteral(";")), QString());
    // Only the final ; on an empty code commits anything: a full-width semicolon.
    QCOMPARE(host.commits, QStringList({"；"}));
}

void TestImeEngine::engineAgreesWithTheScanWhileTypingOnTheRealTable()
{
    QFile file(QStringLiteral(MZ_BINARY_DIR "/data/mb/五笔.txt"));
    // The table file is generated at build time, so the case is skipped rather than failed when it
    // is missing.
    if (!file.open(QIODevice::ReadOnly))
        QSKIP(
            "no generated input-method table in the build's data folder; run scripts/gen-data <build>/data");
    const QByteArray bytes = file.readAll();
    QTextStream stream(bytes);
    stream.setCodec("UTF-8");
    // The lines are read once, so each later query scans the list instead of rewinding the stream.
    const QStringList scan = reference::readLines(stream);
    const auto table = ImeTable::fromText(QString::fromUtf8(bytes));
    RecordingHost host;
    ImeEngine engine(host);
    engine.setTable(table);
    ImeOptions options;
    options.uniqueCommitLength = 5; // keep four-key codes on display, so their pages are compared too
    engine.setOptions(options);

    // A fixed seed makes every run type the same keys.
    QRandomGenerator random(1504);
    const QString extra = QStringLiteral("z;',=-123␣⌫⎋");
    int keys = 0;
    int repeats = 0;
    for (int round = 0; round < 400; ++round) {
        // A code from the table, typed whole or in part, with a random key among the keys.
        QString sequence = table->code(random.bounded(table->size())).toString();
        // For example, a four-key code is cut to one to four keys, then one key from extra is
        // added, and a third of the time a z.
        sequence.truncate(1 + random.bounded(sequence.size()));
        sequence += extra.at(random.bounded(extra.size()));
        if (random.bounded(3) == 0)
            sequence += QStringLiteral("z");
        for (QChar c : sequence) {
            type(engine, QString(c));
            ++keys;
            const QString code = engine.code();
            // After a commit, z shows only the last commit rather than table candidates, so the
            // scan is not compared.
            if (options.zRepeat && code == QLatin1String("z") && !engine.lastCommitted().isEmpty()) {
                QCOMPARE(engine.pageTexts(), QStringList{engine.lastCommitted()});
                ++repeats;
                continue;
            }
            const QStringList expected = reference::queryCandidates(scan, code);
            // The scan's strings hold text, TAB and remaining code, so allCandidates must list
            // them in that form and in file order.
            if (engine.allCandidates() != expected)
                QFAIL(qPrintable(QStringLiteral("after %1 keys, code %2 lists other candidates than the scan")
                                     .arg(keys)
                                     .arg(code)));
            // pageIndex is the index past the last shown candidate, so subtracting the page size
            // gives the index of the first.
            const int start = engine.pageIndex() - engine.pageTexts().size();
            QStringList page;
            for (const QString &c2 : expected.mid(start, options.pageSize))
                page << c2.section(QLatin1Char('\t'), 0, 0);
            QCOMPARE(engine.pageTexts(), page);
        }
    }
    // Checks that the random typing reached at least 1000 keys, the z repeat and over 100 commits.
    QVERIFY(keys > 1000);
    QVERIFY2(repeats > 0, "the z repeat was reached");
    QVERIFY(host.commits.size() > 100);
}

QTEST_GUILESS_MAIN(TestImeEngine)
#include "tst_imeengine.moc"
