// The publisher's preview rule and its main button: refusals, article source, transformations.
#include "core/text/publishaction.h"

#include <QtTest>

class TestPublishAction : public QObject
{
    Q_OBJECT
private slots:
    void preview_data();
    void preview();
    void longArticlePublishesWhole();
    void run_data();
    void run();
};

namespace
{

// Builds n characters cycling through 100 consecutive code points from U+4E00, so lengths are
// exact. An n of zero or less gives an empty string.
QString chars(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(0x4E00 + i % 100);
    return s;
}

} // namespace

void TestPublishAction::preview_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("cut");
    // A preview is cut only above 5000 characters and only for a non-editable entry. Exactly 5000
    // stays whole, and an editable 6000 stays whole.
    QTest::newRow("5000 stays whole") << 5000 << false << false;
    QTest::newRow("5001 is cut") << 5001 << false << true;
    QTest::newRow("6000 is cut") << 6000 << false << true;
    QTest::newRow("editable 6000 stays whole") << 6000 << true << false;
    QTest::newRow("empty") << 0 << false << false;
}

void TestPublishAction::preview()
{
    QFETCH(int, length);
    QFETCH(bool, editable);
    QFETCH(bool, cut);
    const QString text = chars(length);
    const QString shown = PublishAction::preview(text, editable);
    if (cut) {
        // A cut preview is the first 3000 characters followed by the mark.
        QCOMPARE(shown, text.left(3000) + QStringLiteral("[......未完]"));
        // The mark "[......未完]" is 10 characters long (bracket, six dots, two characters,
        // bracket), hence 3010.
        QCOMPARE(shown.size(), 3000 + 10);
    } else {
        QCOMPARE(shown, text);
    }
}

void TestPublishAction::longArticlePublishesWhole()
{
    // The preview shows 3000 + the mark; the publication takes the article, not the preview.
    PublishAction::Input in;
    in.size = 100;
    in.entryText = QStringLiteral("长文");
    in.article = chars(6000);
    // The cut 3010-character preview is handed in as previewText, yet a non-editable entry
    // publishes from the article.
    in.previewText = PublishAction::preview(in.article, false);
    const PublishAction::Result r = PublishAction::run(in);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.article.size(), 6000);
    QCOMPARE(r.article, in.article);
    // firstSegment is the first size characters of what is published.
    QCOMPARE(r.firstSegment, in.article.left(100));
    // For an entry that is not the progress entry, the title is the entry text.
    QCOMPARE(r.title, QStringLiteral("长文"));
}

void TestPublishAction::run_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("article");
    QTest::addColumn<bool>("quchu");
    QTest::addColumn<bool>("tihuan");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("first");

    // A size of 0 is refused before the text is looked at, even though the text here is non-empty.
    QTest::newRow("size 0 refused before anything") << 0 << true << false << "abc"
                                                    << "abc" << false << false << "发文字数不能为0！"
                                                    << ""
                                                    << ""
                                                    << "";
    QTest::newRow("empty refused") << 5 << false << false << ""
                                   << "" << false << false << "所发内容为空！"
                                   << ""
                                   << ""
                                   << "";
    // With removeWhiteSpace on, a preview made only of white space becomes empty and gets the same
    // refusal as an empty text.
    QTest::newRow("white space only becomes empty") << 5 << true << false << " \n\t "
                                                    << "x" << true << false << "所发内容为空！"
                                                    << ""
                                                    << ""
                                                    << "";
    // Without removeWhiteSpace the space counts toward the segment: the first 2 characters of "a
    // b" are "a ".
    QTest::newRow("white space kept without Quchu") << 2 << true << false << "a b"
                                                    << "x" << false << false << ""
                                                    << "剪切板"
                                                    << "a b"
                                                    << "a ";
    // An editable entry publishes previewText and ignores article. Removing white space turns "甲
    // 乙\n丙" into "甲乙丙" before the first 2 characters are taken.
    QTest::newRow("editable entry publishes the edited preview") << 2 << true << false << "甲 乙\n丙"
                                                                 << "旧" << true << false << ""
                                                                 << "剪切板"
                                                                 << "甲乙丙"
                                                                 << "甲乙";
    // A non-editable entry publishes article and ignores previewText.
    QTest::newRow("other entry publishes the article") << 3 << false << false << "预览"
                                                       << "正文内容" << false << false << ""
                                                       << "剪切板"
                                                       << "正文内容"
                                                       << "正文内";
    // A size larger than the text gives the whole text as the first segment, while the result size
    // stays 99.
    QTest::newRow("size over the article gives it whole") << 99 << false << false << ""
                                                          << "短文" << false << false << ""
                                                          << "剪切板"
                                                          << "短文"
                                                          << "短文";
    // replaceSymbols turns the ASCII comma and question mark into their full-width forms.
    QTest::newRow("symbols replaced") << 2 << true << false << "1,2?"
                                      << "" << false << true << ""
                                      << "剪切板"
                                      << "1，2？"
                                      << "1，";
    // The same switch turns full-width digits into ASCII ones, the opposite direction from the
    // symbols.
    QTest::newRow("full width replaced") << 9 << true << false << "１２"
                                         << "" << false << true << ""
                                         << "剪切板"
                                         << "12"
                                         << "12";
    // For the progress entry the title comes from progressName, not from the entry text.
    QTest::newRow("progress title is Zdname") << 2 << false << true << ""
                                              << "进度文本" << false << false << ""
                                              << "我的进度"
                                              << "进度文本"
                                              << "进度";
}

void TestPublishAction::run()
{
    QFETCH(int, size);
    QFETCH(bool, editable);
    QFETCH(bool, progress);
    QFETCH(QString, preview);
    QFETCH(QString, article);
    QFETCH(bool, quchu);
    QFETCH(bool, tihuan);
    QFETCH(QString, error);
    QFETCH(QString, title);
    QFETCH(QString, published);
    QFETCH(QString, first);

    PublishAction::Input in;
    in.size = size;
    in.editableEntry = editable;
    in.progressEntry = progress;
    in.entryText = progress ? QStringLiteral("跟打进度") : QStringLiteral("剪切板");
    in.previewText = preview;
    in.article = article;
    in.progressName = QStringLiteral("我的进度");
    in.removeWhiteSpace = quchu;
    in.replaceSymbols = tihuan;
    const PublishAction::Result r = PublishAction::run(in);
    QCOMPARE(r.error, error);
    QCOMPARE(r.title, title);
    QCOMPARE(r.article, published);
    QCOMPARE(r.firstSegment, first);
    // On any refusal the result size is 0. Otherwise it echoes the input size, even one larger
    // than the article.
    QCOMPARE(r.size, error.isEmpty() ? size : 0);
}

QTEST_GUILESS_MAIN(TestPublishAction)
#include "tst_publishaction.moc"
