/*
 * Drives TextFileReader::read through in-memory QBuffer devices and real temporary files, and
 * checks the decoded text and the status it reports. Data rows feed one string in several
 * encodings and expect the same text back each time. Other rows mix binary headers and control
 * bytes to mark where text ends and non-text begins. The size test covers both the byte limit
 * maxBytes and the decoded length limit maxLength, and a path that was never created must report
 * CannotOpen.
 */
#include "core/text/textfilereader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace
{

QByteArray encoded(const char *codec, const QString &text)
{
    // Gives the raw bytes for a codec name; rows that need a byte-order mark prepend it
    // themselves.
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

} // namespace

class tst_TextFileReader : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data()
    {
        // Mixes CJK with ASCII so that both single-byte and multi-byte decoding have to come out
        // right.
        const QString text = QStringLiteral("春眠不觉晓，处处闻啼鸟。abc");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF-8") << encoded("UTF-8", text) << text;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + encoded("UTF-8", text) << text;
        // There is no mark here, so GB18030 must be told apart from UTF-8 by its content alone.
        QTest::newRow("GB18030 from a Windows user") << encoded("GB18030", text) << text;
        QTest::newRow("UTF-16LE with mark") << QByteArray("\xFF\xFE") + encoded("UTF-16LE", text) << text;
        QTest::newRow("UTF-16BE with mark") << QByteArray("\xFE\xFF") + encoded("UTF-16BE", text) << text;
        // An empty device still counts as Ok and yields an empty string rather than an error.
        QTest::newRow("empty file") << QByteArray() << QString();
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // QBuffer reads the fetched array in place, so this exercises the device overload of read
        // rather than the path overload.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const TextFileReader::Result result = TextFileReader::read(buffer);
        // Statuses are compared as ints, so a mismatch shows the numeric value.
        QCOMPARE(int(result.status), int(TextFileReader::Status::Ok));
        QCOMPARE(result.text, expected);
    }

    void notText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        // The length is passed explicitly because the literal holds NUL bytes; without it
        // QByteArray would stop at the first \0, eight bytes in.
        QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 24);
        QTest::newRow("picture header") << png << false;
        // The literal is split after \x7F so that the hex escape does not swallow the following E
        // as another hex digit.
        QByteArray elf("\x7F"
                       "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                       20);
        QTest::newRow("program") << elf << false;
        // Three control bytes among 200 must be rejected while one among 200 is tolerated, so the
        // reader's threshold lies between these two rows.
        QByteArray controls(200, 'a');
        controls[10] = '\x01';
        controls[20] = '\x02';
        controls[30] = '\x03';
        QTest::newRow("three controls in two hundred") << controls << false;
        QByteArray oneControl(200, 'a');
        oneControl[10] = '\x1B';
        QTest::newRow("one stray control in two hundred") << oneControl << true;
        // A trailing 0x1A after ordinary text still counts as text.
        QTest::newRow("DOS end-of-file mark") << QByteArray("text\r\n\x1A") << true;
    }

    void notText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, text);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const TextFileReader::Result result = TextFileReader::read(buffer);
        QCOMPARE(int(result.status),
                 int(text ? TextFileReader::Status::Ok : TextFileReader::Status::NotText));
        // Rejected data must come back with empty text, and every accepted row here has non-empty
        // content.
        QCOMPARE(result.text.isEmpty(), !text);
    }

    void tooLarge()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile big(dir.filePath(QStringLiteral("big.txt")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The file is all zero bytes, which would otherwise be non-text, so getting TooLarge shows
        // the size limit is decided first.
        QVERIFY(big.resize(TextFileReader::maxBytes + 1));
        big.close();
        QCOMPARE(int(TextFileReader::read(big.fileName()).status), int(TextFileReader::Status::TooLarge));

        // Within the byte limit but longer than a text to install.
        QByteArray ascii(TextFileReader::maxLength + 1, 'a');
        // One byte per character keeps the byte count within maxBytes, so only the character limit
        // can fire.
        QBuffer buffer(&ascii);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(int(TextFileReader::read(buffer).status), int(TextFileReader::Status::TooLarge));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        // The temporary folder exists but nothing is written at this name, so opening must fail.
        const TextFileReader::Result result = TextFileReader::read(dir.filePath(QStringLiteral("nope.txt")));
        QCOMPARE(int(result.status), int(TextFileReader::Status::CannotOpen));
    }
};

QTEST_GUILESS_MAIN(tst_TextFileReader)
#include "tst_textfilereader.moc"
