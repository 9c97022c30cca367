// The publisher's source list: local rows per mode, web titles after them, the title reply.
#include "core/text/articlemenu.h"
#include "core/text/publishersources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Kind = PublisherSources::Kind;
// Registers Kind with Qt's meta-type system, so that addColumn and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(PublisherSources::Kind)

class TestPublisherSources : public QObject
{
    Q_OBJECT
private slots:
    void publishModeRows();
    void challengeModeRows();
    void articleNamesFromFolder();
    void kinds_data();
    void kinds();
    void webTitlesFollowLocalRows();
    void parseTitles_data();
    void parseTitles();
};

void TestPublisherSources::publishModeRows()
{
    const PublisherSources sources(QStringLiteral("发文"), {QStringLiteral("a"), QStringLiteral("B")});
    // In 发文 mode the rows are the four fixed entries, then the article names, then the end marker;
    // localRowCount counts all of them: 4 + 2 + 1 = 7.
    QCOMPARE(sources.rows(),
             (QStringList{"剪切板", "错字收集", "慢字收集", "跟打进度", "a", "B", "---以上为本地文本---"}));
    QCOMPARE(sources.localRowCount(), 7);
    QVERIFY(!sources.challenge());

    const PublisherSources none(QStringLiteral("发文"), {});
    // With no articles the count is 4 + 1 = 5, and the end marker moves up to row 4.
    QCOMPARE(none.localRowCount(), 5);
    QCOMPARE(none.kind(4), Kind::LocalEnd);
}

void TestPublisherSources::challengeModeRows()
{
    PublisherSources sources(QStringLiteral("挑战"), {QStringLiteral("a")});
    // In 挑战 mode the given article names are dropped, and only the clipboard row is local.
    QCOMPARE(sources.rows(), QStringList{QStringLiteral("剪切板")});
    QCOMPARE(sources.localRowCount(), 1);
    QVERIFY(sources.challenge());
    sources.appendWebTitles({QStringLiteral("t1")});
    // Web titles start right after the single local row, at row 1.
    QCOMPARE(sources.kind(1), Kind::Web);
    QCOMPARE(sources.kind(0), Kind::Clipboard);
}

void TestPublisherSources::articleNamesFromFolder()
{
    // Sorted ignoring case; every ".txt" goes, also one inside the name.
    QTemporaryDir dir;
    for (const char *name : {"b.txt", "A.txt", "c.txt.txt", "skip.md"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const PublisherSources sources(QStringLiteral("发文"), ArticleMenu::names(dir.path()));
    // Rows 4 to 6 are the articles. c.txt.txt shows as c and skip.md is absent, so the count is 4
    // + 3 + 1 = 8.
    QCOMPARE(sources.rows().mid(4, 3), (QStringList{"A", "b", "c"}));
    QCOMPARE(sources.localRowCount(), 8);
}

void TestPublisherSources::kinds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Kind>("kind");
    // With articles 剪切板 and x and two web titles: rows 0–3 are fixed, 4–5 are articles, 6 is the
    // marker, 7–8 are web titles, and any other row is None.
    QTest::newRow("clipboard") << 0 << Kind::Clipboard;
    QTest::newRow("wrong") << 1 << Kind::WrongCollection;
    QTest::newRow("slow") << 2 << Kind::SlowCollection;
    QTest::newRow("progress") << 3 << Kind::Progress;
    QTest::newRow("first article") << 4 << Kind::Article;
    QTest::newRow("last article") << 5 << Kind::Article;
    QTest::newRow("local end") << 6 << Kind::LocalEnd;
    QTest::newRow("web") << 7 << Kind::Web;
    QTest::newRow("past the end") << 9 << Kind::None;
    QTest::newRow("negative") << -1 << Kind::None;
}

void TestPublisherSources::kinds()
{
    QFETCH(int, row);
    QFETCH(Kind, kind);
    // An article named like a fixed entry is still an article: rows decide, not texts.
    PublisherSources sources(QStringLiteral("发文"), {QStringLiteral("剪切板"), QStringLiteral("x")});
    sources.appendWebTitles({QStringLiteral("w1"), QStringLiteral("w2")});
    QCOMPARE(sources.kind(row), kind);
    QCOMPARE(sources.isWebRow(row), kind == Kind::Web);
    // Only the three fixed collection entries are editable; progress, articles, the marker and web
    // rows are not.
    QCOMPARE(PublisherSources::isEditable(kind),
             kind == Kind::Clipboard || kind == Kind::WrongCollection || kind == Kind::SlowCollection);
}

void TestPublisherSources::webTitlesFollowLocalRows()
{
    PublisherSources sources(QStringLiteral("发文"), {QStringLiteral("a")});
    QVERIFY(!sources.webTitlesLoaded());
    // Before any titles arrive, webRowOf finds nothing, even for a name that is a local article.
    QCOMPARE(sources.webRowOf(QStringLiteral("a")), -1);
    sources.appendWebTitles({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("a")});
    QVERIFY(sources.webTitlesLoaded());
    QCOMPARE(sources.webTitles(), (QStringList{"b", "a", "a"}));
    // The first equal web title, never the local article of the same name.
    QCOMPARE(sources.webRowOf(QStringLiteral("a")), 7);
    // A fixed entry's text is not a web title either.
    QCOMPARE(sources.webRowOf(QStringLiteral("剪切板")), -1);
    // 4 fixed rows + 1 article + the marker + 3 web titles = 9 rows, duplicates included.
    QCOMPARE(sources.rows().size(), 9);

    PublisherSources empty(QStringLiteral("发文"), {});
    empty.appendWebTitles({});
    // Loaded turns true even for an empty list, so being loaded is distinct from having titles.
    QVERIFY(empty.webTitlesLoaded());
    QVERIFY(empty.webTitles().isEmpty());
}

void TestPublisherSources::parseTitles_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("titles");
    // Only a JSON array parses as a success. Its string items become titles and other items are
    // skipped; an object or plain text gives false and no titles.
    QTest::newRow("array") << QStringLiteral("[\"春晓\",\"静夜思\"]") << true
                           << QStringList{"春晓", "静夜思"};
    QTest::newRow("empty array") << QStringLiteral("[]") << true << QStringList{};
    QTest::newRow("non-text items skipped") << QStringLiteral("[1,\"a\",null]") << true << QStringList{"a"};
    QTest::newRow("object") << QStringLiteral("{\"a\":1}") << false << QStringList{};
    QTest::newRow("plain text") << QStringLiteral("服务器维护") << false << QStringList{};
}

void TestPublisherSources::parseTitles()
{
    QFETCH(QString, msg);
    QFETCH(bool, ok);
    QFETCH(QStringList, titles);
    // parsed starts opposite to the expected value, so the check shows parseTitles writes it in
    // every case.
    bool parsed = !ok;
    QCOMPARE(PublisherSources::parseTitles(msg, &parsed), titles);
    QCOMPARE(parsed, ok);
}

QTEST_GUILESS_MAIN(TestPublisherSources)
#include "tst_publishersources.moc"
