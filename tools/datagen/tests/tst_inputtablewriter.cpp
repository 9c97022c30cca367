// The input method table: codes in dictionary order, heaviest candidate first, ties in dictionary order.
#include "datagen/inputtablewriter.h"
#include "writtentable.h"

#include <QtTest>

class TestInputTableWriter : public QObject
{
    Q_OBJECT

private:
    static QString written(const QVector<DictEntry> &entries)
    {
        return writtenTable<InputTableWriter>(entries);
    }

private slots:
    void writesFixture()
    {
        // Unlike the code table, the symbol code zzbd of the comma is kept, giving 13 lines. Codes
        // appear in the order in which each is first met in the dictionary.
        QCOMPARE(written(fixtureEntries()), QStringLiteral("a\t工\nb\t了\naa\t工工\naa\t式\nwwww\t人\n"
                                                           "aaa\t丙\naaa\t甲\naaa\t乙\nw\t人\nww\t人\n"
                                                           "aaaa\t工\nxy\t无权\nzzbd\t，\n"));
    }

    void candidatesOfOneCodeComeTogether()
    {
        const QVector<DictEntry> entries{{QStringLiteral("甲"), QStringLiteral("ab"), 1},
                                         {QStringLiteral("乙"), QStringLiteral("cd"), 5},
                                         {QStringLiteral("丙"), QStringLiteral("ab"), 3},
                                         {QStringLiteral("丁"), QStringLiteral("cd"), 5}};
        // ab comes first because its first entry precedes cd. Within ab, weight 3 beats 1; within
        // cd, the tie at 5 keeps dictionary order.
        QCOMPARE(written(entries), QStringLiteral("ab\t丙\nab\t甲\ncd\t乙\ncd\t丁\n"));
    }

    void leavesOutWhatBreaksTheFormat()
    {
        const QVector<DictEntry> entries{{QStringLiteral("a b"), QStringLiteral("ab"), 1},
                                         {QStringLiteral("甲"), QStringLiteral("a b"), 1}};
        // A blank in the word is kept, but an entry whose code contains a blank is left out.
        QCOMPARE(written(entries), QStringLiteral("ab\ta b\n"));
    }
};

QTEST_GUILESS_MAIN(TestInputTableWriter)
#include "tst_inputtablewriter.moc"
