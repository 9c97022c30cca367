// The radical drill: judging keys, the mistakes collection, the wrap, resuming saved progress, the
// progress line, the shuffle and the lists of the two boxes.
#include "core/app/settings.h"
#include "core/codetable/radicaldrill.h"

#include "fakes/fakerandom.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

// Hands out the numbers it was given, then zeros.
class ScriptedRandom : public RandomSource
{
public:
    // Takes the draws in the order next() will return them.
    explicit ScriptedRandom(QList<quint32> numbers)
        : numbers_(std::move(numbers))
    {
    }
    quint32 next() override { return numbers_.isEmpty() ? 0 : numbers_.takeFirst(); }

private:
    QList<quint32> numbers_;
};

} // namespace

// Each test builds drills over a fresh folder tree and a fresh Settings. The drill notices changes
// made to settings_ after it is built and writes its state back there, so tests set choices before
// load() and read saved state from settings_ afterwards.
class TestRadicalDrill : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void judgesKeysAndKeepsProgress_data();
    void judgesKeysAndKeepsProgress();
    void savingRecordsListSetAndPosition_data();
    void savingRecordsListSetAndPosition();
    void shuffleSwapsEachItemWithALaterOne();
    void shuffleDrawsEveryOrder();
    void boxesListFoldersWithoutDotEntries();
    void choicesAreSaved();
    void hintShowsTheKeyInRed();

private:
    void touch(const QString &relative);
    std::unique_ptr<RadicalDrill> drill(RandomSource &random);

    // Held through a pointer so init() can replace it for each test; the old directory is removed
    // when its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
    // Drill root inside the temporary directory; it exists only once touch() or mkpath() creates
    // something under it.
    QString root_;
    Settings settings_;
    // Counts calls to the save callback handed to the drill, so tests can check how many times a
    // change was persisted.
    int saves_ = 0;
    // Random source for drills that don't need a scripted shuffle.
    FakeRandom random_;
};

// Runs before every test function, so no files, settings or save count carry over between tests.
void TestRadicalDrill::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->filePath(QStringLiteral("字根"));
    settings_ = Settings();
    saves_ = 0;
}

// Creates an empty file under root_, making the parent folders first; a failed mkpath or open
// fails the test.
void TestRadicalDrill::touch(const QString &relative)
{
    const QString path = root_ + QLatin1Char('/') + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The save callback only counts and reports success, so nothing is written to disk.
std::unique_ptr<RadicalDrill> TestRadicalDrill::drill(RandomSource &random)
{
    return std::make_unique<RadicalDrill>(RadicalDrill::Services{settings_,
                                                                 [this] {
                                                                     ++saves_;
                                                                     return true;
                                                                 },
                                                                 random, root_});
}

// Lists in settings are names each followed by '|'. Progress is the 1-based position over the
// count with two decimals: 1 of 3 gives 33.33%, 2 of 3 gives 66.67%.
void TestRadicalDrill::judgesKeysAndKeepsProgress_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("files"); // in <edition>/全部字根
    QTest::addColumn<QString>("content");   // Pra
    QTest::addColumn<QString>("collected"); // the edition's mistakes collection before
    QTest::addColumn<QString>("saved");     // the edition's saved order
    QTest::addColumn<QString>("savedSet");  // Spra
    QTest::addColumn<int>("savedPosition"); // Snum
    QTest::addColumn<QStringList>("keys");  // typed in turn; "*" is the key of the radical shown
    QTest::addColumn<QString>("collectedAfter");
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("current"); // "=first": the radical shown first
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<QString>("folder");

    const QString all = QStringLiteral("全部字根");
    const QString mistakes = QStringLiteral("错字收集");
    const QString resume = QStringLiteral("上次进度");
    const QStringList one = {QStringLiteral("a1.png")};
    const QStringList two = {QStringLiteral("a1.png"), QStringLiteral("b2.png")};
    const QStringList three = {QStringLiteral("a1.png"), QStringLiteral("b2.png"), QStringLiteral("c3.png")};
    QStringList ten;
    for (char key = 'a'; key < 'k'; ++key)
        ten << QLatin1Char(key) + QStringLiteral("0.jpg");
    const QString first = QStringLiteral("=first");
    const QString none;
    const QStringList right = {QStringLiteral("*")};

    // A right answer on a1.png removes exactly that entry from the collection and saves once.
    QTest::newRow("a right key leaves the collection")
        << "86" << one << all << "b2.png|a1.png|c3.png|" << none << none << 0 << right << "b2.png|c3.png|"
        << 1 << "a1.png"
        << "当前字根:第1个"
        << "进度:100.00%" << true << "86/全部字根";
    // When practising the collection, each right answer removes its entry with a save. After the
    // second the drill wraps to the first item, 1 of 2 = 50.00%.
    QTest::newRow("all right empties the practised collection")
        << "86" << two << mistakes << "a1.png|b2.png|" << none << none << 0 << (right + right) << "" << 2
        << first << "当前字根:第1个"
        << "进度:50.00%" << true << "86/全部字根";
    // Three wrong keys add a1.png only once and save only once.
    QTest::newRow("a wrong key adds once") << "86" << one << all << "" << none << none << 0
                                           << QStringList{"b", "b", "c"} << "a1.png|" << 1 << "a1.png"
                                           << "当前字根:第1个"
                                           << "进度:100.00%" << true << "86/全部字根";
    // Upper-case A does not match the expected lower-case key a.
    QTest::newRow("Caps Lock never matches")
        << "86" << one << all << "" << none << none << 0 << QStringList{"A"} << "a1.png|" << 1 << "a1.png"
        << "当前字根:第1个"
        << "进度:100.00%" << true << "86/全部字根";
    // An empty key is ignored: no collection change and no save.
    QTest::newRow("a key that types nothing is no answer")
        << "86" << one << all << "" << none << none << 0 << QStringList{""} << "" << 0 << "a1.png"
        << "当前字根:第1个"
        << "进度:100.00%" << true << "86/全部字根";
    // Removal compares whole entries, so the right answer for a1.png leaves xa1.png in place and
    // nothing is saved.
    QTest::newRow("a name that only ends like a collected one stays")
        << "86" << one << all << "xa1.png|" << none << none << 0 << right << "xa1.png|" << 0 << "a1.png"
        << "当前字根:第1个"
        << "进度:100.00%" << true << "86/全部字根";
    // Three right answers on three items run past the end and wrap to the item shown first.
    QTest::newRow("after the last the first again")
        << "86" << three << all << "" << none << none << 0 << (right + right + right) << "" << 0 << first
        << "当前字根:第1个"
        << "进度:33.33%" << true << "86/全部字根";
    QTest::newRow("10.00% after the first of ten") << "86" << ten << all << "" << none << none << 0
                                                   << QStringList() << "" << 0 << first << "当前字根:第1个"
                                                   << "进度:10.00%" << true << "86/全部字根";
    // Resuming loads the saved order as it is, with shuffle off, and Snum 1 picks its second entry
    // a1.png: position 2 of 3.
    QTest::newRow("resume at the saved position, shuffle off")
        << "86" << three << resume << ""
        << "c3.png|a1.png|b2.png|" << all << 1 << QStringList() << "" << 0 << "a1.png"
        << "当前字根:第2个"
        << "进度:66.67%" << false << "86/全部字根";
    QTest::newRow("resume goes on in the saved order")
        << "86" << three << resume << ""
        << "c3.png|a1.png|b2.png|" << all << 1 << right << "" << 0 << "b2.png"
        << "当前字根:第3个"
        << "进度:100.00%" << false << "86/全部字根";
    // A saved position beyond the list (5 with 2 items) falls back to the first entry.
    QTest::newRow("resume past the end starts at the first")
        << "86" << two << resume << ""
        << "b2.png|a1.png|" << all << 5 << QStringList() << "" << 0 << "b2.png"
        << "当前字根:第1个"
        << "进度:50.00%" << false << "86/全部字根";
    // When the saved set is the mistakes collection, pictures still come from the edition's full
    // set folder.
    QTest::newRow("resumed mistakes show the whole edition")
        << "86" << two << resume << ""
        << "b2.png|" << mistakes << 0 << QStringList() << "" << 0 << "b2.png"
        << "当前字根:第1个"
        << "进度:100.00%" << false << "86/全部字根";
    // Edition 98 judges into Wro2 and leaves Wro alone.
    QTest::newRow("98 keeps its own collection")
        << "98" << one << all << "" << none << none << 0 << QStringList{"q"} << "a1.png|" << 1 << "a1.png"
        << "当前字根:第1个"
        << "进度:100.00%" << true << "98/全部字根";
    // With no files there is no current item, the texts keep only their labels and there is no
    // picture path.
    QTest::newRow("an empty set judges nothing") << "86" << QStringList() << all << "" << none << none << 0
                                                 << QStringList{"a"} << "" << 0 << none << "当前字根:"
                                                 << "进度:" << true << "";
    // A set name with no folder behaves like an empty set.
    QTest::newRow("a missing set is empty")
        << "86" << one << "没有"
        << "" << none << none << 0 << QStringList{"a"} << "" << 0 << none << "当前字根:"
        << "进度:" << true << "";
}

void TestRadicalDrill::judgesKeysAndKeepsProgress()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, files);
    QFETCH(QString, content);
    QFETCH(QString, collected);
    QFETCH(QString, saved);
    QFETCH(QString, savedSet);
    QFETCH(int, savedPosition);
    QFETCH(QStringList, keys);
    QFETCH(QString, collectedAfter);
    QFETCH(int, saves);
    QFETCH(QString, current);
    QFETCH(QString, currentText);
    QFETCH(QString, progress);
    QFETCH(bool, shuffle);
    QFETCH(QString, folder);

    // Both edition folders exist, so only the settings decide which edition the drill uses.
    QVERIFY(QDir().mkpath(root_ + QStringLiteral("/86/全部字根")));
    QVERIFY(QDir().mkpath(root_ + QStringLiteral("/98/全部字根")));
    for (const QString &file : files)
        touch(edition + QStringLiteral("/全部字根/") + file);
    const bool second = edition == QLatin1String("98");
    // The other edition's state must come through untouched.
    const QString other = QStringLiteral("q9.png|");
    settings_.Zgver = edition;
    settings_.Pra = content;
    (second ? settings_.Wro2 : settings_.Wro) = collected;
    (second ? settings_.Wro : settings_.Wro2) = other;
    (second ? settings_.Sitem2 : settings_.Sitem) = saved;
    (second ? settings_.Sitem : settings_.Sitem2) = other;
    settings_.Spra = savedSet;
    settings_.Snum = savedPosition;

    auto d = drill(random_);
    d->load();
    const QString shownFirst = d->current();
    for (const QString &key : keys) {
        // "*" is replaced by the drill's own expected key, so a right answer works for whichever
        // item came first.
        const RadicalDrill::Judgement judged = d->judge(key == QLatin1String("*") ? d->expectedKey() : key);
        // Empty keys, and keys judged with nothing loaded, must be reported as Ignored; other
        // results are checked through their effects on settings.
        if (key.isEmpty() || d->items().isEmpty())
            QCOMPARE(judged, RadicalDrill::Judgement::Ignored);
    }

    QCOMPARE(second ? settings_.Wro2 : settings_.Wro, collectedAfter);
    QCOMPARE(second ? settings_.Wro : settings_.Wro2, other);
    QCOMPARE(second ? settings_.Sitem : settings_.Sitem2, other);
    QCOMPARE(saves_, saves);
    QCOMPARE(d->current(), current == QLatin1String("=first") ? shownFirst : current);
    // The expected key is the first character of the picture name, e.g. a1.png gives a.
    QCOMPARE(d->expectedKey(), d->current().left(1));
    QCOMPARE(d->currentText(), currentText);
    QCOMPARE(d->progressText(), progress);
    QCOMPARE(d->shuffleEnabled(), shuffle);
    QCOMPARE(d->countText(), d->items().isEmpty() ? QStringLiteral("字根数:")
                                                  : QStringLiteral("字根数:%1个").arg(d->items().size()));
    // The picture is the current name inside the row's folder under root_; with no folder expected
    // the path is empty.
    QCOMPARE(d->picturePath(), folder.isEmpty()
                                   ? QString()
                                   : root_ + QLatin1Char('/') + folder + QLatin1Char('/') + d->current());
    if (!d->items().isEmpty())
        QVERIFY(files.contains(d->current()));
}

// savedSet is what Spra should hold after saving: the chosen set, except when resuming, where the
// set the resumed list came from (横区) is kept.
void TestRadicalDrill::savingRecordsListSetAndPosition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("savedSet"); // Spra afterwards
    QTest::newRow("86 set") << "86"
                            << "全部字根"
                            << "全部字根";
    QTest::newRow("98 set") << "98"
                            << "横区"
                            << "横区";
    QTest::newRow("the mistakes collection") << "86"
                                             << "错字收集"
                                             << "错字收集";
    QTest::newRow("resumed progress keeps its set") << "86"
                                                    << "上次进度"
                                                    << "横区";
}

void TestRadicalDrill::savingRecordsListSetAndPosition()
{
    QFETCH(QString, edition);
    QFETCH(QString, content);
    QFETCH(QString, savedSet);
    for (const QString &set : {QStringLiteral("全部字根"), QStringLiteral("横区")}) {
        for (const char *name : {"g1.png", "f2.png", "d3.png"})
            touch(edition + QLatin1Char('/') + set + QLatin1Char('/') + QLatin1String(name));
    }
    const bool second = edition == QLatin1String("98");
    settings_.Zgver = edition;
    settings_.Pra = content;
    (second ? settings_.Wro2 : settings_.Wro) = QStringLiteral("d3.png|g1.png|f2.png|");
    (second ? settings_.Sitem2 : settings_.Sitem) = QStringLiteral("f2.png|d3.png|g1.png|");
    settings_.Spra = QStringLiteral("横区");
    settings_.Snum = 0;
    auto d = drill(random_);
    d->load();
    // After load() and one showNext() the second item is showing, so the position saved is 2, the
    // index of the item to show next.
    d->showNext();
    const QStringList order = d->items();
    QCOMPARE(order.size(), 3);
    // One save call, with the order written as names each ending in '|'.
    d->saveProgress();
    QCOMPARE(saves_, 1);
    QCOMPARE(second ? settings_.Sitem2 : settings_.Sitem, order.join(QLatin1Char('|')) + QLatin1Char('|'));
    // Only the chosen edition's saved order is written.
    QCOMPARE(second ? settings_.Sitem : settings_.Sitem2, QString());
    QCOMPARE(settings_.Spra, savedSet);
    QCOMPARE(settings_.Snum, 2);

    // Resuming what was saved shows the radical that was next.
    settings_.Pra = QStringLiteral("上次进度");
    // A new drill reads the stored order and position back without reshuffling.
    auto resumed = drill(random_);
    resumed->load();
    QCOMPARE(resumed->items(), order);
    QCOMPARE(resumed->current(), order.at(2));
}

void TestRadicalDrill::shuffleSwapsEachItemWithALaterOne()
{
    for (const char *name : {"a.png", "b.png", "c.png", "d.png"})
        touch(QStringLiteral("86/全部字根/") + QLatin1String(name));
    // Draws 5, 0, 1: item 0 with 0 + 5 mod 4 = 1, item 1 stays, item 2 with 2 + 1 mod 2 = 3.
    ScriptedRandom scripted({5, 0, 1});
    auto d = drill(scripted);
    d->load();
    // For the traced swaps to give this result, the list before shuffling is in name order a, b,
    // c, d. The last item has nothing later to swap with, so only three draws are used.
    QCOMPARE(d->items(), (QStringList{"b.png", "a.png", "d.png", "c.png"}));
    QCOMPARE(d->current(), QStringLiteral("b.png"));
}

// Reshuffles three items 600 times: all 3! = 6 orders must show up, and each item should lead
// about 200 times; the 150 to 250 window allows for random spread.
void TestRadicalDrill::shuffleDrawsEveryOrder()
{
    for (const char *name : {"a.png", "b.png", "c.png"})
        touch(QStringLiteral("86/全部字根/") + QLatin1String(name));
    auto d = drill(random_);
    d->load();
    QSet<QString> orders;
    QHash<QString, int> firsts;
    for (int i = 0; i < 600; ++i) {
        d->shuffleAndRestart();
        orders << d->items().join(QLatin1Char(','));
        firsts[d->current()] += 1;
    }
    QCOMPARE(orders.size(), 6);
    // Each radical comes first about a third of the time.
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")})
        QVERIFY2(firsts.value(name) > 150 && firsts.value(name) < 250, qPrintable(name));
}

// Editions are the folders under root_, and contents are the chosen edition's folders followed by
// the two fixed entries; plain files at either level are not listed.
void TestRadicalDrill::boxesListFoldersWithoutDotEntries()
{
    touch(QStringLiteral("98/横区/g1.png"));
    touch(QStringLiteral("86/全部字根/g1.png"));
    touch(QStringLiteral("86/横区/g1.png"));
    touch(QStringLiteral("86/说明.txt"));
    touch(QStringLiteral("readme.txt"));
    settings_.Zgver = QStringLiteral("86");
    auto d = drill(random_);
    QCOMPARE(d->editions(), (QStringList{"86", "98"}));
    QCOMPARE(d->contents(), (QStringList{"全部字根", "横区", "错字收集", "上次进度"}));
    // contents() follows the current Zgver: with no 99 folder only the fixed entries remain.
    settings_.Zgver = QStringLiteral("99");
    QCOMPARE(d->contents(), (QStringList{"错字收集", "上次进度"}));
}

// Each choice writes its setting and triggers exactly one save; choosing a set also loads it, so
// g1.png is shown.
void TestRadicalDrill::choicesAreSaved()
{
    touch(QStringLiteral("98/横区/g1.png"));
    auto d = drill(random_);
    d->chooseEdition(QStringLiteral("98"));
    QCOMPARE(settings_.Zgver, QStringLiteral("98"));
    QCOMPARE(saves_, 1);
    d->chooseContent(QStringLiteral("横区"));
    QCOMPARE(settings_.Pra, QStringLiteral("横区"));
    QCOMPARE(saves_, 2);
    QCOMPARE(d->current(), QStringLiteral("g1.png"));
    d->setHint(false);
    QVERIFY(!settings_.Bm);
    QCOMPARE(saves_, 3);
}

// hintHtml is empty before load() because nothing is current, then shows the key g in red bold;
// clearing Bm in settings hides it without reloading.
void TestRadicalDrill::hintShowsTheKeyInRed()
{
    touch(QStringLiteral("86/全部字根/g1.png"));
    auto d = drill(random_);
    QCOMPARE(d->hintHtml(), QString());
    d->load();
    QCOMPARE(d->hintHtml(), QStringLiteral(" <font color='red';><b>g</b></font>"));
    settings_.Bm = false;
    QCOMPARE(d->hintHtml(), QString());
}

QTEST_GUILESS_MAIN(TestRadicalDrill)
#include "tst_radicaldrill.moc"
