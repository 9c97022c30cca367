// Article file names: plain, inside the folder, distinct.
#include "datagen/articlenamer.h"
#include "datagen/articleparser.h"
#include "datagen/fortunereader.h"

#include <QFile>
#include <QtTest>

// Names are checked against exact expected strings, and every result must also satisfy the shared
// invariants in safeFileName().
class TestArticleNamer : public QObject
{
    Q_OBJECT

private slots:
    void safeFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("静夜思") << QStringLiteral("静夜思");
        // Path separators and the colon are replaced by their full-width forms rather than
        // removed.
        QTest::newRow("slash") << QStringLiteral("春/秋") << QStringLiteral("春／秋");
        QTest::newRow("backslash and colon") << QStringLiteral("a\\b:c") << QStringLiteral("a＼b：c");
        // A name made only of dots ends up empty and falls back to 无题, as the blank title does.
        QTest::newRow("parent folder") << QStringLiteral("..") << QStringLiteral("无题");
        // After the slashes are replaced, leading dots are dropped (as in the hidden-file row), so
        // "..／..／etc／passwd" loses its first "..".
        QTest::newRow("climbing out")
            << QStringLiteral("../../etc/passwd") << QStringLiteral("／..／etc／passwd");
        QTest::newRow("hidden file") << QStringLiteral(".题") << QStringLiteral("题");
        QTest::newRow("control characters") << QStringLiteral("甲\t乙\n丙\x01") << QStringLiteral("甲乙丙");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("无题");
        // 70 copies of U+7532 are cut to kMaxTitleLength; this assumes the limit is below 70.
        QTest::newRow("long title is cut")
            << QString(70, QChar(0x7532)) << QString(ArticleNamer::kMaxTitleLength, QChar(0x7532));
        // kMaxTitleLength - 1 BMP characters followed by two surrogate pairs. A cut at the limit
        // would fall inside the first pair, so that whole pair is dropped and the result is one
        // unit short of the limit.
        QTest::newRow("cut keeps surrogate pairs whole")
            << QString(ArticleNamer::kMaxTitleLength - 1, QChar(0x7532)) + QString::fromUcs4(U"𠀀𠀀")
            << QString(ArticleNamer::kMaxTitleLength - 1, QChar(0x7532));
    }

    void safeFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        const QString result = ArticleNamer::safeFileName(title);
        QCOMPARE(result, name);
        QVERIFY(!result.contains(QLatin1Char('/')) && !result.contains(QLatin1Char('\\')));
        QVERIFY(result != QLatin1String(".") && result != QLatin1String(".."));
        // A lone surrogate does not survive the UTF-8 round trip unchanged, so equality proves
        // that no half pair remains.
        QVERIFY(QString::fromUtf8(result.toUtf8()) == result); // no broken surrogate pair
    }

    void fixtureNames()
    {
        // Goes through FortuneReader and ArticleParser first, so this test also depends on how
        // those split and title the fixture.
        QFile file(QStringLiteral(MZ_TEST_DATA "/datagen/mini.fortune"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVector<Article> articles;
        for (const QString &entry : FortuneReader::read(file))
            articles << ArticleParser::parse(entry);
        // Three poems titled 送别 (two by 王维) and one title with a slash.
        QCOMPARE(ArticleNamer::fileNames(articles),
                 (QStringList{QStringLiteral("送别（王维）"), QStringLiteral("送别（李白）"),
                              QStringLiteral("春／秋二首"), QStringLiteral("送别（王维）（2）")}));
    }

    void namesStayDistinct()
    {
        // A title that already reads like a de-duplicated name, titles differing only in case, and a
        // shared title without author.
        const QVector<Article> articles{{QStringLiteral("题（甲）"), QString(), QStringLiteral("x")},
                                        {QStringLiteral("题"), QStringLiteral("甲"), QStringLiteral("x")},
                                        {QStringLiteral("题"), QStringLiteral("甲"), QStringLiteral("x")},
                                        {QStringLiteral("Poem"), QString(), QStringLiteral("x")},
                                        {QStringLiteral("poem"), QString(), QStringLiteral("x")},
                                        {QStringLiteral("无者"), QString(), QStringLiteral("x")},
                                        {QStringLiteral("无者"), QString(), QStringLiteral("x")}};
        // The clash check ignores case ("poem" gets （2） after "Poem") and also counts names built
        // with an author suffix: 题 by 甲 collides with the literal title 题（甲） and is numbered from
        // （2）. Titles with no author get a number only.
        QCOMPARE(
            ArticleNamer::fileNames(articles),
            (QStringList{QStringLiteral("题（甲）"), QStringLiteral("题（甲）（2）"),
                         QStringLiteral("题（甲）（3）"), QStringLiteral("Poem"), QStringLiteral("poem（2）"),
                         QStringLiteral("无者"), QStringLiteral("无者（2）")}));
    }
};

QTEST_GUILESS_MAIN(TestArticleNamer)
#include "tst_articlenamer.moc"
