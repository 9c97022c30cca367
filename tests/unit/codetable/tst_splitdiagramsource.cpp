// Names and addresses of split-diagram pictures.
#include "core/codetable/splitdiagramsource.h"

#include <QtTest>

class TestSplitDiagramSource : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void webUrl_data();
    void webUrl();
};

// 86 uses .gif pictures and GIF as the download format, 98 .jpg and JPG, and the resource pack is
// <folder>/<edition>.rcc.
void TestSplitDiagramSource::names_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("pack");

    QTest::newRow("86") << "86"
                        << ":86cf/王.gif" << QByteArray("GIF") << "编码文件/86.rcc";
    QTest::newRow("98") << "98"
                        << ":98cf/王.jpg" << QByteArray("JPG") << "编码文件/98.rcc";
}

// QTEST compares each result with the row's column of the same name.
void TestSplitDiagramSource::names()
{
    QFETCH(QString, edition);
    const QString character = QStringLiteral("王");
    QTEST(SplitDiagramSource::resourcePath(edition, character), "resource");
    QTEST(SplitDiagramSource::downloadFormat(edition), "format");
    QTEST(SplitDiagramSource::packPath(QStringLiteral("编码文件"), edition), "pack");
}

void TestSplitDiagramSource::webUrl_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("path");

    QTest::newRow("86 character") << "86"
                                  << "王"
                                  << "/index.php/Public/Cf/86cf/王.gif";
    QTest::newRow("98 character") << "98"
                                  << "王"
                                  << "/index.php/Public/Cf/98cf/王.jpg";
    // Characters that would otherwise start a query or fragment, or climb folders.
    QTest::newRow("question mark") << "86"
                                   << "?"
                                   << "/index.php/Public/Cf/86cf/?.gif";
    QTest::newRow("hash") << "86"
                          << "#"
                          << "/index.php/Public/Cf/86cf/#.gif";
    QTest::newRow("slash") << "86"
                           << "/"
                           << "/index.php/Public/Cf/86cf//.gif";
    QTest::newRow("percent") << "98"
                             << "%"
                             << "/index.php/Public/Cf/98cf/%.jpg";
}

// The base is a local address with a port, so the test can check that host and port survive and
// that the character never turns into a query or fragment.
void TestSplitDiagramSource::webUrl()
{
    QFETCH(QString, edition);
    QFETCH(QString, character);
    QFETCH(QString, path);
    const QUrl url =
        SplitDiagramSource::webUrl(QStringLiteral("http://127.0.0.1:8080/index.php"), edition, character);
    QVERIFY(url.isValid());
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(url.port(), 8080);
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
    // Decoded, the path holds the character as the file name; encoded, it never splits it apart.
    QCOMPARE(url.path(QUrl::FullyDecoded), path);
    // The last section of the encoded path is the whole file name only if a '/' in it was escaped.
    // Decoding it gives back the character plus the four-character extension, e.g. "/" + ".gif".
    const QString encodedName = url.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    QCOMPARE(QUrl::fromPercentEncoding(encodedName.toLatin1()), character + path.right(4));
}

QTEST_GUILESS_MAIN(TestSplitDiagramSource)
#include "tst_splitdiagramsource.moc"
