// Split-diagram pictures drawn from a code table, and the GIF writer behind them.
#include "charactercodes.h"
#include "gifencoder.h"
#include "servicefixture.h"
#include "splitpicturestore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

namespace
{
// The colour keyCaps looks for at each cap's sample point; the picture store must fill drawn key
// caps with exactly this RGB, or every cap count below comes out as zero.
const QRgb keyFill = qRgb(232, 240, 251);

/// Every pixel of `decoded` has the colour the indexed `source` gives it.
bool samePixels(const QImage &source, const QImage &decoded)
{
    // A size mismatch fails at once, so the loop below never reads a coordinate that lies outside
    // the decoded image.
    if (decoded.size() != source.size())
        return false;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // The top byte is masked off on both sides, so an opaque pixel read from the indexed
            // source and one read from whatever format the decoder returns are compared on red,
            // green and blue alone.
            if ((decoded.pixel(x, y) & 0xFFFFFF) != (source.pixel(x, y) & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

// Builds an 8-bit indexed image with `colours` table entries and fills each pixel with index(x,
// y), which must lie in [0, colours). Since 37 is odd, (i * 37) % 256 differs for every i below
// 256, so no two entries share a colour and a decoded pixel maps back to a single index.
QImage indexedImage(int width, int height, int colours, const std::function<int(int, int)> &index)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb((i * 37) % 256, (i * 91) % 256, (255 - i) % 256));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint(index(x, y)));
    }
    return image;
}

/// Key caps drawn in the picture's key row: the cap colour at each cap's left edge.
int keyCaps(const QImage &picture)
{
    int caps = 0;
    // Cap i is sampled at (150 + 46*i + 8, 60): i = 0 reads x = 158 and i = 1 reads x = 204. The
    // loop stops at the first sample point past the right edge, so a narrower picture is simply
    // probed at fewer places.
    for (int i = 0; 150 + i * 46 + 8 < picture.width(); ++i)
        caps += picture.pixel(150 + i * 46 + 8, 60) == keyFill ? 1 : 0;
    return caps;
}
} // namespace

// Covers three things: the GIF encoder, checked against Qt's own decoder; the parsing of code
// tables; and the pictures the running service draws from those tables.
class tst_ServerPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void gifRoundTrip_data();
    void gifRoundTrip();
    void characterCodes_data();
    void characterCodes();
    void drawnPictures_data();
    void drawnPictures();
    void pictureShowsTheKeysOfTheCode();

private:
    // A single service is shared by every slot. initTestCase starts it once with the tables it has
    // just written, so the rows of drawnPictures and pictureShowsTheKeysOfTheCode depend on those
    // tables' contents.
    ServiceFixture f;
};

// Both tables are written and their paths placed in the configuration before f.start, because the
// service is started from that configuration.
void tst_ServerPicture::initTestCase()
{
    QFile table(f.dir.filePath(QStringLiteral("86.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    // Each line holds a key and a code separated by a tab. 工 has two codes (a and aaaa), 人 has w
    // and wwww, 了 has only b, and the two-character key 工人 is a phrase.
    table.write(QStringLiteral("工\ta\n工\taaaa\n人\tw\n人\twwww\n了\tb\n工人\twwww\n").toUtf8());
    table.close();
    QFile table98(f.dir.filePath(QStringLiteral("98.txt")));
    QVERIFY(table98.open(QIODevice::WriteOnly));
    // This table holds only 工, which is why the "not in the 98 table" row expects a 404 for a
    // character that the 86 table does contain.
    table98.write(QStringLiteral("工\taaaa\n").toUtf8());
    table98.close();
    f.config.codeTable86 = table.fileName();
    f.config.codeTable98 = table98.fileName();
    QString error;
    // If the service does not start, initTestCase fails and QtTest runs none of the other slots.
    QVERIFY2(f.start(&error), qPrintable(error));
}

void tst_ServerPicture::gifRoundTrip_data()
{
    QTest::addColumn<QImage>("image");
    // The smallest possible case: a single pixel with a single-entry colour table.
    QTest::newRow("one pixel") << indexedImage(1, 1, 1, [](int, int) { return 0; });
    QTest::newRow("two colours") << indexedImage(7, 5, 2, [](int x, int y) { return (x + y) % 2; });
    // A GIF colour table always holds a power of two entries, so the 17 colours here have to be
    // padded out to 32 in the file.
    QTest::newRow("table not a power of two")
        << indexedImage(33, 9, 17, [](int x, int y) { return (x * 3 + y) % 17; });
    // Long runs grow the codes to 12 bits; noise fills the table and forces clear codes.
    QTest::newRow("long runs") << indexedImage(640, 480, 4,
                                               [](int x, int y) { return (x / 100 + y / 50) % 4; });
    // A fixed seed makes the noise identical on every run, so any failure it exposes can be
    // repeated.
    QRandomGenerator random(7);
    // Holds one value per pixel of a 300 by 200 image, read back at y * 300 + x; for example,
    // pixel (2, 1) reads entry 302.
    QVector<int> noise(300 * 200);
    for (int &v : noise)
        v = int(random.bounded(256));
    QTest::newRow("noise, 256 colours")
        << indexedImage(300, 200, 256, [noise](int x, int y) { return noise.at(y * 300 + x); });
    QTest::newRow("few colours of noise")
        << indexedImage(300, 200, 3, [noise](int x, int y) { return noise.at(y * 300 + x) % 3; });
}

void tst_ServerPicture::gifRoundTrip()
{
    QFETCH(QImage, image);
    const QByteArray gif = GifEncoder::encode(image);
    // Checks the GIF89a signature and the ';' trailer byte that the GIF format puts at each end of
    // a file.
    QVERIFY(gif.startsWith("GIF89a"));
    QVERIFY(gif.endsWith(';'));
    // The result is decoded by Qt's GIF reader rather than by the encoder's own code, so a fault
    // shared by the writer and a matching reader cannot hide.
    const QImage decoded = QImage::fromData(gif, "GIF");
    QVERIFY(!decoded.isNull());
    QVERIFY(samePixels(image, decoded));
}

void tst_ServerPicture::characterCodes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("full");
    // codes() keeps the order of the file (a, aaaa, aaa). fullCode() picks the longest of them,
    // aaaa, even though it is not the last one listed.
    QTest::newRow("short codes first") << QStringLiteral("工\ta\n工\taaaa\n工\taaa\n") << QStringLiteral("工")
                                       << QStringList{"a", "aaaa", "aaa"} << QStringLiteral("aaaa");
    // rcnb and rcnh are both four letters long; the one that comes first in the file wins.
    QTest::newRow("first of the longest")
        << QStringLiteral("把\trcn\n把\trcnb\n把\trcnh\n") << QStringLiteral("把")
        << QStringList{"rcn", "rcnb", "rcnh"} << QStringLiteral("rcnb");
    // A key of two characters gives an empty list and a null full code, even though the line is
    // well formed.
    QTest::newRow("phrases are not characters")
        << QStringLiteral("工人\taaww\n") << QStringLiteral("工人") << QStringList() << QString();
    // The 工 line uses a space instead of a tab and is dropped. The 人 line after it still loads, so
    // only the bad line is lost.
    QTest::newRow("line without a tab")
        << QStringLiteral("工 a\n人\tw\n") << QStringLiteral("工") << QStringList() << QString();
    // 𠀀 takes two UTF-16 units in a QString, yet it is still looked up as one character.
    QTest::newRow("character outside the BMP") << QStringLiteral("𠀀\tgggg\n") << QStringLiteral("𠀀")
                                               << QStringList{"gggg"} << QStringLiteral("gggg");
    // The duplicate line is kept once, and the \r of CRLF does not become part of the code.
    QTest::newRow("repeated line, CRLF") << QStringLiteral("人\tw\r\n人\tw\r\n") << QStringLiteral("人")
                                         << QStringList{"w"} << QStringLiteral("w");
}

void tst_ServerPicture::characterCodes()
{
    QFETCH(QString, table);
    QFETCH(QString, character);
    QFETCH(QStringList, codes);
    QFETCH(QString, full);
    // The QBuffer reads this array without owning it, so `bytes` has to outlive `buffer`.
    QByteArray bytes = table.toUtf8();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CharacterCodes table2;
    table2.load(buffer);
    QCOMPARE(table2.codes(character), codes);
    QCOMPARE(table2.fullCode(character), full);
}

void tst_ServerPicture::drawnPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("format");
    // Pictures from the 86 table are served as .gif and those from the 98 table as .jpg; the other
    // rows vary a single part of such a path.
    QTest::newRow("86 character") << QStringLiteral("86cf/%E5%B7%A5.gif") << 200 << QByteArray("GIF");
    QTest::newRow("98 character") << QStringLiteral("98cf/%E5%B7%A5.jpg") << 200 << QByteArray("JPG");
    // The character is in the 86 table but missing from the 98 one, so the lookup depends on the
    // table prefix.
    QTest::newRow("not in the 98 table") << QStringLiteral("98cf/%E4%BA%BA.jpg") << 404 << QByteArray();
    QTest::newRow("unknown character") << QStringLiteral("86cf/%E5%AD%97.gif") << 404 << QByteArray();
    QTest::newRow("a phrase") << QStringLiteral("86cf/%E5%B7%A5%E4%BA%BA.gif") << 404 << QByteArray();
    // Only the extension differs from the first row, so a 404 here means the extension is checked.
    QTest::newRow("other extension") << QStringLiteral("86cf/%E5%B7%A5.png") << 404 << QByteArray();
    QTest::newRow("no name") << QStringLiteral("86cf/.gif") << 404 << QByteArray();
}

void tst_ServerPicture::drawnPictures()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, format);
    int got = 0;
    QByteArray type;
    // The service answers over HTTP; f.get reports the status in `got` and the named header's
    // value in `type`.
    const QByteArray body =
        f.get(QStringLiteral("/index.php/Public/Cf/") + path, &got, "Content-Type", &type);
    QCOMPARE(got, status);
    // Failing rows check only the status; the body of an error reply is not examined.
    if (status != 200)
        return;
    // GIF maps to image/gif and any other expected format to image/jpeg.
    QCOMPARE(type, format == "GIF" ? QByteArray("image/gif") : QByteArray("image/jpeg"));
    // The program loads the bytes as a picture of exactly this format.
    const QImage image = QImage::fromData(body, format.constData());
    QVERIFY(!image.isNull());
    // Asked again, the same picture comes from memory.
    QCOMPARE(f.get(QStringLiteral("/index.php/Public/Cf/") + path), body);
}

// Picture content is measured by counting key caps: each character's picture shows one cap per
// letter of its full code.
void tst_ServerPicture::pictureShowsTheKeysOfTheCode()
{
    const QImage work =
        QImage::fromData(f.get(QStringLiteral("/index.php/Public/Cf/86cf/%E5%B7%A5.gif")), "GIF");
    const QImage man =
        QImage::fromData(f.get(QStringLiteral("/index.php/Public/Cf/86cf/%E4%BA%BA.gif")), "GIF");
    const QImage done =
        QImage::fromData(f.get(QStringLiteral("/index.php/Public/Cf/86cf/%E4%BA%86.gif")), "GIF");
    QVERIFY(!work.isNull() && !man.isNull() && !done.isNull());
    // 工 has the codes a and aaaa; the picture follows the full code, the longer one, so four caps
    // are drawn.
    QCOMPARE(keyCaps(work), 4); // aaaa
    QCOMPARE(keyCaps(done), 1); // b
    // Same code length, different characters and keys: different pictures.
    QCOMPARE(keyCaps(man), 4);
    // Both pictures have four caps, so this inequality shows that the picture depends on which
    // keys are shown, not only on how many.
    QVERIFY(work != man);
    // The store on its own: a character of its table is drawn, another one is not.
    SplitPictureStore store;
    CharacterCodes codes;
    // A one-line table in memory gives x the single code abc.
    QByteArray table("x\tabc\n");
    QBuffer buffer(&table);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    codes.load(buffer);
    // The table is registered under the name "86", the same name that picture() is given below.
    store.setTable(QStringLiteral("86"), codes);
    // An empty result means no picture; drawing for a character in the table has to produce bytes.
    QVERIFY(!store.picture(QStringLiteral("86"), QStringLiteral("x")).isEmpty());
    QVERIFY(store.picture(QStringLiteral("86"), QStringLiteral("y")).isEmpty());
}

QTEST_MAIN(tst_ServerPicture)
#include "tst_serverpicture.moc"
