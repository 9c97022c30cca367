// The wrong-character and slow-character collections and their files.
#include "core/session/charactercollections.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Builds a Change in the order reference, typed, title, last input, time; the default title is not
// one of the titles the practice tests use.
CharacterCollections::Change change(const QString &reference, const QString &typed, const QTime &now,
                                    const QString &lastInput = QStringLiteral("x"),
                                    const QString &title = QStringLiteral("春晓"))
{
    return {reference, typed, title, lastInput, now};
}

} // namespace

class TestCharacterCollections : public QObject
{
    Q_OBJECT
private slots:
    void wrongCharactersJoinOnGrowth();
    void practisingTheWrongCollectionRemovesRightOnes();
    void slowCharacters_data();
    void slowCharacters();
    void practisingTheSlowCollection();
    void filesRoundTrip();
    void emptyCollectionLeavesItsFile();
    void aNewTextIsJudgedFromItsFirstCharacter();
    void aCollectionEmptiedByPracticeEmptiesItsFile();
};

void TestCharacterCollections::wrongCharactersJoinOnGrowth()
{
    CharacterCollections c;
    const QTime t(10, 0);
    // Reference ac against typed ab differs only at index 1, so c is collected.
    c.feedWrong(change(QStringLiteral("ac"), QStringLiteral("ab"), t));
    QCOMPARE(c.wrong(), QStringLiteral("c"));
    // Every mismatch below the length is appended again on growth; duplicates go at once.
    c.feedWrong(change(QStringLiteral("acde"), QStringLiteral("abxe"), t));
    QCOMPARE(c.wrong(), QStringLiteral("cd"));
    // Shrinking adds nothing.
    c.feedWrong(change(QStringLiteral("acdf"), QStringLiteral("abx"), t));
    QCOMPARE(c.wrong(), QStringLiteral("cd"));
}

// Under the wrong-collection practice title, a character typed right is removed: 错 matches the
// reference, so 错别字 becomes 别字.
void TestCharacterCollections::practisingTheWrongCollectionRemovesRightOnes()
{
    CharacterCollections c;
    c.setWrong(QStringLiteral("错别字"));
    c.feedWrong(change(QStringLiteral("错别字"), QStringLiteral("错"), QTime(10, 0), QStringLiteral("错"),
                       QStringLiteral("错字收集")));
    QCOMPARE(c.wrong(), QStringLiteral("别字"));
}

void TestCharacterCollections::slowCharacters_data()
{
    // gapMs is the time between the first and second growth; the second feed adds one character
    // and is judged against a limit of 60 per minute, computed as characters times 60000 divided
    // by gapMs.
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QString>("lastInput");
    QTest::addColumn<QString>("expected");
    // One character 2 s after the previous growth: 30 per minute, at most 60.
    QTest::newRow("one character after 2 s") << 2000 << "觉"
                                             << "觉";
    // 1 character in 0.5 s: 120 per minute.
    QTest::newRow("one character after 0.5 s") << 500 << "觉"
                                               << "";
    // Exactly 60 per minute counts as slow.
    QTest::newRow("one character after 1 s") << 1000 << "觉"
                                             << "觉";
    // A gap of zero adds nothing, so the rate is not treated as slow when no time has passed.
    QTest::newRow("no time at all") << 0 << "觉"
                                    << "";
}

void TestCharacterCollections::slowCharacters()
{
    QFETCH(int, gapMs);
    QFETCH(QString, lastInput);
    CharacterCollections c;
    const QTime start(10, 0);
    // The first growth only sets the time.
    c.feedSlow(change(QStringLiteral("春眠不觉晓"), QStringLiteral("春眠不"), start), 60);
    QCOMPARE(c.slow(), QString());
    c.feedSlow(
        change(QStringLiteral("春眠不觉晓"), QStringLiteral("春眠不觉"), start.addMSecs(gapMs), lastInput),
        60);
    QTEST(c.slow(), "expected");
}

void TestCharacterCollections::practisingTheSlowCollection()
{
    CharacterCollections c;
    c.setSlow(QStringLiteral("觉晓"));
    const QTime start(10, 0);
    c.feedSlow(change(QStringLiteral("眠觉晓"), QStringLiteral("眠"), start, QStringLiteral("眠"),
                      QStringLiteral("慢字收集")),
               60);
    // Two characters committed at once, fast: both leave the collection.
    c.feedSlow(change(QStringLiteral("眠觉晓"), QStringLiteral("眠觉晓"), start.addMSecs(300),
                      QStringLiteral("觉晓"), QStringLiteral("慢字收集")),
               60);
    QCOMPARE(c.slow(), QString());
}

// Saving to a directory and loading from it restores both collections with their characters in
// order.
void TestCharacterCollections::filesRoundTrip()
{
    QTemporaryDir dir;
    CharacterCollections c;
    c.setWrong(QStringLiteral("错字"));
    c.setSlow(QStringLiteral("慢字"));
    c.save(dir.path());
    CharacterCollections loaded;
    loaded.load(dir.path());
    QCOMPARE(loaded.wrong(), QStringLiteral("错字"));
    QCOMPARE(loaded.slow(), QStringLiteral("慢字"));
}

void TestCharacterCollections::emptyCollectionLeavesItsFile()
{
    QTemporaryDir dir;
    CharacterCollections c;
    c.setWrong(QStringLiteral("旧"));
    c.save(dir.path());
    CharacterCollections empty;
    // A collection that was empty from the start does not overwrite the file a previous save
    // wrote, so 旧 is still loaded.
    empty.save(dir.path());
    CharacterCollections loaded;
    loaded.load(dir.path());
    QCOMPARE(loaded.wrong(), QStringLiteral("旧"));
    // A missing file leaves the collection as it was.
    CharacterCollections untouched;
    untouched.setSlow(QStringLiteral("留"));
    // No slow file was ever written to this directory, so loading keeps 留.
    untouched.load(dir.path());
    QCOMPARE(untouched.slow(), QStringLiteral("留"));
}

void TestCharacterCollections::aNewTextIsJudgedFromItsFirstCharacter()
{
    CharacterCollections c;
    c.setWrong(QStringLiteral("闻"));
    // A longer text typed through, then the area emptied for the practice of the collection.
    c.feedWrong(change(QStringLiteral("春眠不觉晓"), QStringLiteral("春眠不觉晓"), QTime(12, 0),
                       QStringLiteral("晓"), QStringLiteral("剪切板")));
    // A shorter reference with nothing typed starts a new text, so the next feed is compared from
    // its first character, not from where the longer text ended.
    c.feedWrong(change(QStringLiteral("闻"), QString(), QTime(12, 1), QString(), QStringLiteral("错字收集")));
    c.feedWrong(change(QStringLiteral("闻"), QStringLiteral("闻"), QTime(12, 1), QStringLiteral("闻"),
                       QStringLiteral("错字收集")));
    QCOMPARE(c.wrong(), QString());
    // Likewise a wrong first character of the next text joins it.
    c.feedWrong(change(QStringLiteral("闻"), QString(), QTime(12, 2), QString(), QStringLiteral("剪切板")));
    // On the new text, 文 typed for 闻 is a wrong first character, so 闻 joins the collection again.
    c.feedWrong(change(QStringLiteral("闻"), QStringLiteral("文"), QTime(12, 2), QStringLiteral("文"),
                       QStringLiteral("剪切板")));
    QCOMPARE(c.wrong(), QStringLiteral("闻"));
}

void TestCharacterCollections::aCollectionEmptiedByPracticeEmptiesItsFile()
{
    QTemporaryDir dir;
    {
        CharacterCollections c;
        c.setWrong(QStringLiteral("风"));
        c.save(dir.path());
    }
    CharacterCollections c;
    c.load(dir.path());
    // Practising the collection, its one character typed right.
    c.feedWrong(change(QStringLiteral("风"), QStringLiteral("风"), QTime(12, 0), QStringLiteral("风"),
                       QStringLiteral("错字收集")));
    QCOMPARE(c.wrong(), QString());
    // Unlike a collection that was always empty, one emptied by practice clears its file on save,
    // so the next load finds no characters.
    c.save(dir.path());
    CharacterCollections next;
    next.load(dir.path());
    QCOMPARE(next.wrong(), QString());
    // The slow collection stayed empty throughout, so no slow file is created.
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(CharacterCollections::slowFileName)));
}

QTEST_GUILESS_MAIN(TestCharacterCollections)
#include "tst_charactercollections.moc"
