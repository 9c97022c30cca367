// Reading code tables: encodings, lines, fields, the code map and sharing of parsed tables.
#include "core/codetable/codetable.h"
#include "core/codetable/codetablecache.h"
#include "core/codetable/codetableloader.h"

#include "unit/codetable/referencecodetable.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// Qt Test runs each private slot as a test function; a slot ending in _data fills the rows that
// the slot of the same name reads with QFETCH, once per row.
class TestCodeTable : public QObject
{
    Q_OBJECT

private slots:
    void decodesByMarkOrContent_data();
    void decodesByMarkOrContent();
    void decodeWithoutMarkReadsAsTheCodecs_data();
    void decodeWithoutMarkReadsAsTheCodecs();
    void decodeOfRandomBytesReadsAsTheCodecs();
    void loadsFromDevice();
    void unreadableDeviceGivesNoTable();
    void linesMatchStreamReading_data();
    void linesMatchStreamReading();
    void codeMap_data();
    void codeMap();
    void codeMapMatchesReference();
    void flagFollowsLastSplitLine_data();
    void flagFollowsLastSplitLine();
    void cacheSharesUntilFileChanges();
    void cacheForgetsUnopenableFile();
};

namespace
{

// Turns text into the bytes of the named codec, so a row can hold one table in several encodings
// whose decoded form is known in advance.
QByteArray encoded(const char *codec, const QString &text)
{
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

/// What the codecs make of bytes without a mark: UTF-8 when they are wholly valid UTF-8, else GB18030.
QString codecReading(const QByteArray &bytes)
{
    // With IgnoreHeader the UTF-8 decoder does not treat leading bytes as a mark to drop, so the
    // validity check below judges the bytes exactly as given.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts bad sequences and remainingChars counts bytes of a sequence left
    // unfinished at the end; for the "cut at the end" row, E5 B7 starts a three-byte character
    // that never completes, so remainingChars is nonzero and the GB18030 reading is used.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    // Any invalid or unfinished UTF-8 sends the whole buffer to GB18030, never a mix of the two
    // readings.
    return QTextCodec::codecForName("GB18030")->toUnicode(bytes);
}

} // namespace

// Rows sit on both sides of the UTF-8 validity line: overlong forms, an encoded surrogate, values
// past U+10FFFF, noncharacters, cut sequences and a lone continuation byte. The expected value
// comes from codecReading, so each row checks that decode picks the same reading the codecs do,
// not a fixed answer.
void TestCodeTable::decodeWithoutMarkReadsAsTheCodecs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii, longer than a word") << QByteArray("abcdefghijklmnop\tq\r\n");
    QTest::newRow("two-byte") << QByteArray("\xC3\xA9t\xC3\xA9");
    QTest::newRow("table line") << QStringLiteral("aaaa\t工\nb\t了了\n").toUtf8();
    QTest::newRow("four-byte") << QStringLiteral("𠀀\t𪚥x").toUtf8();
    // The literal is split because a hex escape runs on through hex digits, and "b" would
    // otherwise be read as part of \xBF.
    QTest::newRow("mark in the middle") << QByteArray("a\xEF\xBB\xBF"
                                                      "b");
    // The length is given because the bytes contain NULs, where the C-string constructor would
    // stop.
    QTest::newRow("nul bytes") << QByteArray("a\0b\0\xE5\xB7\xA5", 7);
    QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBD");
    QTest::newRow("beyond the largest") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("lead F5") << QByteArray("\xF5\x80\x80\x80");
    QTest::newRow("overlong two-byte") << QByteArray("\xC0\xAF");
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("noncharacter FFFE") << QByteArray("a\xEF\xBF\xBE");
    QTest::newRow("noncharacter FDD0") << QByteArray("\xEF\xB7\x90");
    QTest::newRow("noncharacter 1FFFF") << QByteArray("\xF0\x9F\xBF\xBF");
    QTest::newRow("cut at the end") << QByteArray("\xE5\xB7");
    QTest::newRow("cut before ascii") << QByteArray("\xE5\xB7z");
    QTest::newRow("lone continuation") << QByteArray("a\x80z");
    QTest::newRow("gb18030 table") << encoded("GB18030", QStringLiteral("的\tr\n工人\twww\n"));
}

void TestCodeTable::decodeWithoutMarkReadsAsTheCodecs()
{
    QFETCH(QByteArray, bytes);
    // decode must equal codecReading exactly, including for the empty array.
    QCOMPARE(CodeTableLoader::decode(bytes), codecReading(bytes));
}

void TestCodeTable::decodeOfRandomBytesReadsAsTheCodecs()
{
    // Pieces of table lines, valid and broken, strung together at random; the first eight are valid.
    const QList<QByteArray> pieces = {
        QByteArray("a"),
        QByteArray("wqvb"),
        QByteArray("\t"),
        QByteArray("\n"),
        QByteArray("\r\n"),
        QStringLiteral("工").toUtf8(),
        QStringLiteral("é").toUtf8(),
        QStringLiteral("𠀀").toUtf8(),
        QByteArray("\xE5"),
        QByteArray("\xB7"),
        QByteArray("\xF0\x9F"),
        QByteArray("\xED\xBF\xBF"),
        QByteArray("\xEF\xBF\xBF"),
        QByteArray("\xC1\x81"),
        QByteArray("\xFF"),
    };
    quint32 seed = 20261214;
    // A linear congruential step; the shift drops the low bits, which repeat with short periods in
    // such generators, before values are taken modulo small counts.
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int plain = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // count runs from 0 to 23, so empty strings are drawn too.
        const int count = int(next() % 24);
        // Most strings of valid pieces only, so that both readings are taken often.
        const quint32 kinds = next() % 3 == 0 ? quint32(pieces.size()) : 8;
        for (int i = 0; i < count; ++i)
            bytes += pieces.at(int(next() % kinds));
        const QString expected = codecReading(bytes);
        // plain counts the rounds whose expected reading is the plain UTF-8 decoding, that is, the
        // rounds taken by the UTF-8 branch.
        plain += int(expected == QString::fromUtf8(bytes));
        QCOMPARE(CodeTableLoader::decode(bytes), expected);
    }
    // The bounds require both branches to be taken often in the 3000 rounds: over 1000 UTF-8
    // readings and at least 101 GB18030 readings, so a change to the pieces or the draw that
    // starves one branch fails here.
    QVERIFY(plain > 1000 && plain < 2900);
}

// The same two-line table in seven encodings; for each, decode must give back exactly the original
// text, so a mark must be recognised and left out of the result.
void TestCodeTable::decodesByMarkOrContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("的\tr\n工人\twww\n");
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("gb18030") << encoded("GB18030", text);
    QTest::newRow("utf-16le mark") << QByteArray("\xFF\xFE") + encoded("UTF-16LE", text);
    QTest::newRow("utf-16be mark") << QByteArray("\xFE\xFF") + encoded("UTF-16BE", text);
    // The UTF-32LE mark starts with the two bytes of the UTF-16LE mark, so this row passes only
    // when the four-byte mark is recognised first; read as UTF-16LE, the two NUL bytes that follow
    // would come out as an extra character.
    QTest::newRow("utf-32le mark") << QByteArray("\xFF\xFE\x00\x00", 4) + encoded("UTF-32LE", text);
    QTest::newRow("utf-32be mark") << QByteArray("\x00\x00\xFE\xFF", 4) + encoded("UTF-32BE", text);
}

void TestCodeTable::decodesByMarkOrContent()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(CodeTableLoader::decode(bytes), QStringLiteral("的\tr\n工人\twww\n"));
}

void TestCodeTable::loadsFromDevice()
{
    QByteArray bytes = encoded("GB18030", QStringLiteral("的\tr\r\n人\tw\r\n"));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const auto table = CodeTableLoader::load(buffer);
    QVERIFY(table);
    // Two lines, not three: the final CRLF ends the second line without opening an empty one, and
    // mapCode returns each code without the carriage return.
    QCOMPARE(table->lineCount(), 2);
    QCOMPARE(table->mapCode(QStringLiteral("的")), QStringLiteral("r"));
    QCOMPARE(table->mapCode(QStringLiteral("人")), QStringLiteral("w"));
}

void TestCodeTable::unreadableDeviceGivesNoTable()
{
    // A QBuffer that was never opened cannot be read, so load gives an empty pointer; loadFile on
    // a path that does not exist does the same.
    QBuffer closed;
    QVERIFY(!CodeTableLoader::load(closed));
    QVERIFY(!CodeTableLoader::loadFile(QStringLiteral("/nonexistent/编码文件/86.txt")));
}

// The rows are judged against QTextStream::readLine and the reference whitespace patterns, so line
// ends (LF, CRLF, a lone CR, CR before CRLF) and the kinds of space must be split as the stream
// splits them.
void TestCodeTable::linesMatchStreamReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one newline") << QStringLiteral("\n");
    QTest::newRow("no final newline") << QStringLiteral("a\tb\nc");
    QTest::newRow("crlf and lone cr") << QStringLiteral("a\r\nb\rc\td\n\r\n\n");
    QTest::newRow("double cr") << QStringLiteral("a b\r\r\nc");
    // Ordinary spaces and tabs are mixed with U+3000, U+00A0 and U+180E, and with lines of
    // whitespace alone, so table and reference must agree on every character they treat as a
    // separator.
    QTest::newRow("spaces") << QStringLiteral(" 的 r\n的\t\n\t\n   \nx\u3000y\u00a0z\u180ew\n");
}

void TestCodeTable::linesMatchStreamReading()
{
    QFETCH(QString, text);
    const auto table = CodeTable::fromText(text);
    QString copy = text;
    QTextStream stream(&copy);
    // Lines are numbered from 1, as the table's accessors expect.
    int number = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++number;
        // Checked before the accessors are called, so a table with too few lines fails here rather
        // than being read past its end.
        QVERIFY(number <= table->lineCount());
        const bool split = line.contains(reference::whitespace());
        QCOMPARE(table->hasWhitespace(number), split);
        // A line with no whitespace is all word: the whole line, with an empty code.
        if (!split) {
            QCOMPARE(table->word(number).toString(), line);
            QVERIFY(table->code(number).isEmpty());
            continue;
        }
        // Splitting on runs leaves an empty first field for leading whitespace: " 的 r" gives "",
        // "的" and "r", so the word is empty, the code is "的" and fieldCount is 3. The count is
        // capped at 3 whatever the number of fields.
        const QStringList fields = line.split(reference::whitespaceRun());
        QCOMPARE(table->fieldCount(number), qMin(int(fields.size()), 3));
        QCOMPARE(table->word(number).toString(), fields.at(0));
        QCOMPARE(table->code(number).toString(), fields.at(1));
    }
    // Equal counts also show the table adds no line for a final newline: "one newline" gives one
    // empty line, "empty" none.
    QCOMPARE(table->lineCount(), number);
}

// In these rows a mapping comes only from lines of two fields, and the first non-empty code for a
// word wins. A leading space makes " 的\tr" split into "", "的" and "r", and a trailing tab makes
// "的\tr\t" end with an empty field, so both have three fields and leave 的 unmapped.
void TestCodeTable::codeMap_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("code");
    QTest::newRow("first code wins") << QStringLiteral("的\tr\n的\trqyy\n") << QStringLiteral("的")
                                     << QStringLiteral("r");
    QTest::newRow("empty code does not block")
        << QStringLiteral("的\t\n的\tr\n") << QStringLiteral("的") << QStringLiteral("r");
    QTest::newRow("leading space gives three fields")
        << QStringLiteral(" 的\tr\n") << QStringLiteral("的") << QString();
    QTest::newRow("trailing tab gives three fields")
        << QStringLiteral("的\tr\t\n") << QStringLiteral("的") << QString();
    QTest::newRow("line without whitespace") << QStringLiteral("的r\n") << QStringLiteral("的") << QString();
    QTest::newRow("absent") << QStringLiteral("人\tw\n") << QStringLiteral("的") << QString();
}

void TestCodeTable::codeMap()
{
    QFETCH(QString, table);
    QFETCH(QString, word);
    QFETCH(QString, code);
    QCOMPARE(CodeTable::fromText(table)->mapCode(word), code);
}

void TestCodeTable::codeMapMatchesReference()
{
    // The text mixes repeated words, an empty code, a code holding a space, a line split by a
    // space, a word with no code and whitespace-only lines, so each rule the reference applies is
    // exercised.
    QString text =
        QStringLiteral("的\t\n的\tr\n的\tx\n a\tb\n工\ta b\n人 w\n工人\twww\n工人\tq\n工人\n 的\n\t\n");
    const auto table = CodeTable::fromText(text);
    QTextStream stream(&text);
    const QHash<QString, QString> expected = reference::codeMap(stream);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(table->mapCode(it.key()), it.value());
    // The loop checks only keys the reference produced; this also checks that "a", whose only line
    // " a\tb" has three fields, gets no code.
    QCOMPARE(table->mapCode(QStringLiteral("a")), QString());
}

// The flag reflects only the last line that contains whitespace: true when it splits into two
// fields. Lines without whitespace leave it as it was, and a table without any such line gives
// false.
void TestCodeTable::flagFollowsLastSplitLine_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("well-formed") << QStringLiteral("工\ta\n人\tw\n") << true;
    QTest::newRow("last has three fields") << QStringLiteral("工\ta\n人\tw\tx\n") << false;
    QTest::newRow("no-whitespace line keeps flag") << QStringLiteral("工\ta\n工人\n\n") << true;
    QTest::newRow("malformed then good") << QStringLiteral("工 a b\n人\tw\n") << true;
}

void TestCodeTable::flagFollowsLastSplitLine()
{
    QFETCH(QString, table);
    QFETCH(bool, wellFormed);
    QCOMPARE(CodeTable::fromText(table)->lastSplitLineWellFormed(), wellFormed);
}

void TestCodeTable::cacheSharesUntilFileChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("86.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("的\tr\n").toUtf8());
    file.close();

    CodeTableCache cache;
    const auto first = cache.open(path);
    const auto second = cache.open(path);
    QVERIFY(first);
    // Both opens return the same object and the file is parsed once: an unchanged file is served
    // from the cache.
    QCOMPARE(first.get(), second.get());
    QCOMPARE(cache.parseCount(), 1);

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("的\tx\n人\tw\n").toUtf8());
    file.close();
    // The new content differs from the old in length as well as bytes; the next open parses again
    // and returns the new table.
    const auto third = cache.open(path);
    QVERIFY(third);
    QCOMPARE(third->mapCode(QStringLiteral("的")), QStringLiteral("x"));
    QCOMPARE(cache.parseCount(), 2);
    // The first table is untouched by the reparse: a holder of an older pointer keeps its lines
    // after the cache moves on.
    QCOMPARE(first->mapCode(QStringLiteral("的")), QStringLiteral("r"));
}

void TestCodeTable::cacheForgetsUnopenableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("86.txt"));
    CodeTableCache cache;
    // A missing file gives an empty pointer and leaves nothing behind: once the file exists the
    // same path opens, and after it is removed the path fails again instead of returning the
    // earlier table.
    QVERIFY(!cache.open(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a\tb\n");
    file.close();
    QVERIFY(cache.open(path));
    QVERIFY(QFile::remove(path));
    QVERIFY(!cache.open(path));
}

QTEST_GUILESS_MAIN(TestCodeTable)
#include "tst_codetable.moc"
