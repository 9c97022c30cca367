// Title, author and one-line text of a fortune entry.
#include "datagen/articleparser.h"

#include <QtTest>

class TestArticleParser : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a raw fortune entry with the title, author and one-line text expected from
    // it. Rows cover both source layouts and the fallbacks.
    void parse_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("text");
        QTest::newRow("tang300")
            << QStringLiteral(
                   "《感遇・其一》\n作者：张九龄\n兰叶春葳蕤，桂华秋皎洁。\n欣欣此生意，自尔为佳节。")
            << QStringLiteral("感遇・其一") << QStringLiteral("张九龄")
            << QStringLiteral("兰叶春葳蕤，桂华秋皎洁。欣欣此生意，自尔为佳节。");
        // The 题目: and 作者: prefixes use an ASCII colon, and the years in full-width parentheses are
        // dropped from the author. Words after the closing bracket are appended to the title, and
        // the indented 其一 line becomes a prefix joined by "：".
        QTest::newRow("song100 with years and words after the title")
            << QStringLiteral("题目:《春居杂兴》二首\n作者:王禹偁（９５４－１００１）\n\n            其一\n\n"
                              "两株桃杏映篱斜，\n妆点商山副使家。")
            << QStringLiteral("春居杂兴二首") << QStringLiteral("王禹偁")
            << QStringLiteral("其一：两株桃杏映篱斜，妆点商山副使家。");
        QTest::newRow("inner brackets of another kind")
            << QStringLiteral("题目:《前赋〈春居杂兴〉诗》\n作者:王禹偁\n甲。")
            << QStringLiteral("前赋〈春居杂兴〉诗") << QStringLiteral("王禹偁") << QStringLiteral("甲。");
        // Only the outer 《》 pair is removed; the inner one stays in the title.
        QTest::newRow("nested title brackets")
            << QStringLiteral("《读《论语》》\n乙。") << QStringLiteral("读《论语》") << QString()
            << QStringLiteral("乙。");
        // Lines are joined with nothing between them, and a line of spaces adds nothing.
        QTest::newRow("prose broken mid-sentence joins without gap")
            << QStringLiteral("《剑器行・并序》\n作者：杜甫\n见临颍李十二娘\n舞剑器。\n  \n昔有佳人公孙氏。")
            << QStringLiteral("剑器行・并序") << QStringLiteral("杜甫")
            << QStringLiteral("见临颍李十二娘舞剑器。昔有佳人公孙氏。");
        // A leading empty line is skipped before the title is looked for.
        QTest::newRow("no author line") << QStringLiteral("\n《题》\n丙。") << QStringLiteral("题")
                                        << QString() << QStringLiteral("丙。");
        QTest::newRow("title without brackets") << QStringLiteral("无括号\n丁。") << QStringLiteral("无括号")
                                                << QString() << QStringLiteral("丁。");
        // Without a closing bracket the opening 《 stays as part of the title.
        QTest::newRow("unclosed bracket stays") << QStringLiteral("《半边\n戊。") << QStringLiteral("《半边")
                                                << QString() << QStringLiteral("戊。");
        // With no lines after the author, the text is empty.
        QTest::newRow("title only") << QStringLiteral("《空》\n作者：某") << QStringLiteral("空")
                                    << QStringLiteral("某") << QString();
    }

    void parse()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, text);
        const Article article = ArticleParser::parse(entry);
        QCOMPARE(article.title, title);
        QCOMPARE(article.author, author);
        QCOMPARE(article.text, text);
    }
};

QTEST_GUILESS_MAIN(TestArticleParser)
#include "tst_articleparser.moc"
