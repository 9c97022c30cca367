// The history as CSV and JSON: read back with an independent parser, Chinese intact, quoting of
// result lines with commas, quotes and line breaks, cells a spreadsheet would take for formulas,
// and writing the file whole or not at all.
#include "core/history/historyexport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The three bytes kBom holds must open the CSV export exactly once and must not open the JSON
// export; the tests strip them with mid(3) before parsing.
const QByteArray kBom("\xEF\xBB\xBF");

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QString &text)
{
    // Walks the text one character at a time with a single quoted flag, growing field into row and
    // row into rows. It shares no code with HistoryExport, so it reads the output only by the
    // rules in the comment above.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote, and the index skips the
            // second one so it does not also close the field: 他说""好"" inside quotes yields 他说"好".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                // A lone quote only ends quoting; any characters after it still join the same
                // field until a comma or line break.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Quoting starts at any quote met outside quotes, not only at the start of a field,
            // and the quote itself is not kept.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // Spreadsheets end a record at any unquoted line break, CRLF counting once.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            // Skipping the LF of a CRLF pair keeps it from ending a second, empty record.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            field += c;
        }
    }
    // A last record with no closing break is still kept, but text that ends in a break adds no
    // empty row, so an export ending in CRLF parses to exactly the header plus the records: two
    // sessions give three rows.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// Fills the record with values that each test one export rule: a comma in the title; a comma,
// quotes and a line break in the result line; three decimals in speed to check rounding; and
// milliseconds in the finish time.
SessionRecord awkward()
{
    SessionRecord s;
    s.id = 7;
    s.finishedAt = QDateTime(QDate(2026, 3, 2), QTime(21, 5, 9, 250));
    s.mode = 2;
    s.title = QStringLiteral("《春晓》, 孟浩然");
    s.segment = 3;
    s.textLength = 20;
    s.textDigest = "0123456789abcdef0123456789abcdef01234567";
    s.speed = 123.456;
    s.keystrokes = 6.5;
    s.codeLength = 2.25;
    s.characters = 20;
    s.seconds = 9.75;
    s.keys = 45;
    s.accuracy = QStringLiteral("98.5%");
    s.wrongCount = 1;
    s.wrongCharacters = QStringLiteral("眠");
    s.resultLine = QStringLiteral("第3段 速度123.46, 他说\"好\"\n第二行");
    return s;
}

// Sets only a few fields; the rest keep SessionRecord's defaults, and the CSV shows the default
// mode as 跟打.
SessionRecord plain()
{
    SessionRecord s;
    s.id = 8;
    s.finishedAt = QDateTime(QDate(2026, 3, 3), QTime(8, 0));
    s.title = QStringLiteral("静夜思");
    s.speed = 88;
    s.resultLine = QStringLiteral("速度88");
    return s;
}

} // namespace

class TestHistoryExport : public QObject
{
    Q_OBJECT

private slots:
    // Exports awkward() then plain() and reads them back. Three rows prove the line break in the
    // result line stayed inside its quotes, and rows as wide as the header prove no comma split a
    // cell.
    void csvReadsBackWithChineseAndQuotingIntact()
    {
        const QByteArray bytes = HistoryExport::csv({awkward(), plain()});
        QVERIFY(bytes.startsWith(kBom));
        // The mark is written once, not doubled.
        QVERIFY(!bytes.mid(3).startsWith(kBom));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 3);
        const QStringList header = rows.at(0);
        QCOMPARE(header, HistoryExport::csvHeader());
        QCOMPARE(header.at(0), QStringLiteral("结束时间"));
        for (const QStringList &row : rows)
            QCOMPARE(row.size(), header.size());
        const QStringList first = rows.at(1);
        // Finds a cell by header name. An unknown name gives index -1, and value() then returns an
        // empty string, so the compare fails instead of reading out of range.
        const auto cell = [&](const QStringList &row, const char *name) {
            return row.value(header.indexOf(QString::fromUtf8(name)));
        };
        // The CSV time has no milliseconds: awkward()'s 250 ms are dropped here, while the JSON
        // keeps them.
        QCOMPARE(cell(first, "结束时间"), QStringLiteral("2026-03-02 21:05:09"));
        // Mode 2 is written as the name 盲打, not as the number.
        QCOMPARE(cell(first, "模式"), QStringLiteral("盲打"));
        QCOMPARE(cell(first, "标题"), QStringLiteral("《春晓》, 孟浩然"));
        QCOMPARE(cell(first, "成绩"), QStringLiteral("第3段 速度123.46, 他说\"好\"\n第二行"));
        // Speed 123.456 is rounded to two decimals, giving 123.46; seconds 9.75 is padded to
        // three, giving 9.750.
        QCOMPARE(cell(first, "速度"), QStringLiteral("123.46"));
        QCOMPARE(cell(first, "用时(秒)"), QStringLiteral("9.750"));
        QCOMPARE(cell(first, "错字"), QStringLiteral("眠"));
        QCOMPARE(cell(first, "文本摘要"), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
        QCOMPARE(cell(rows.at(2), "标题"), QStringLiteral("静夜思"));
        QCOMPARE(cell(rows.at(2), "模式"), QStringLiteral("跟打"));
        // Every record ends with CRLF, also the last.
        QVERIFY(bytes.endsWith("\r\n"));
    }

    void aResultLineReadsBackWhateverItHolds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("comma alone") << QStringLiteral("速度88,击键6");
        QTest::newRow("quote alone") << QStringLiteral("他说\"好\"");
        QTest::newRow("line break alone") << QStringLiteral("第一行\n第二行");
        // Inside quotes the parser keeps CR and LF as two characters, so the CRLF must come back
        // whole.
        QTest::newRow("CRLF alone") << QStringLiteral("第一行\r\n第二行");
        QTest::newRow("all three") << QStringLiteral("a,\"b\"\nc");
        QTest::newRow("plain") << QStringLiteral("速度88");
    }
    // Each result line goes through export and parse and must come back unchanged. A plain()
    // record after it checks that an unclosed quote did not swallow the next record.
    void aResultLineReadsBackWhateverItHolds()
    {
        QFETCH(QString, line);
        SessionRecord s = plain();
        s.resultLine = line;
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(HistoryExport::csv({s, plain()}).mid(3)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).value(HistoryExport::csvHeader().indexOf(QStringLiteral("成绩"))), line);
        QCOMPARE(rows.at(2).value(HistoryExport::csvHeader().indexOf(QStringLiteral("成绩"))),
                 plain().resultLine);
    }

    // A title that starts with =, +, - or @ must come back with a leading apostrophe, so a
    // spreadsheet shows it as text. A sign later in the cell, Chinese text and an empty title stay
    // as they are.
    void aCellAFormulaWouldStartWithStaysText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cell");
        QTest::newRow("equals") << QStringLiteral("=HYPERLINK(\"x\")")
                                << QStringLiteral("'=HYPERLINK(\"x\")");
        QTest::newRow("plus") << QStringLiteral("+86 文章") << QStringLiteral("'+86 文章");
        QTest::newRow("minus") << QStringLiteral("-1") << QStringLiteral("'-1");
        QTest::newRow("at") << QStringLiteral("@sum") << QStringLiteral("'@sum");
        QTest::newRow("chinese") << QStringLiteral("春晓") << QStringLiteral("春晓");
        QTest::newRow("inner equals") << QStringLiteral("a=b") << QStringLiteral("a=b");
        QTest::newRow("empty") << QString() << QString();
    }
    void aCellAFormulaWouldStartWithStaysText()
    {
        QFETCH(QString, title);
        QFETCH(QString, cell);
        SessionRecord s = plain();
        s.title = title;
        // rows.value(1) gives an empty list if the record row is missing, so the compare fails
        // rather than reading out of range.
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(HistoryExport::csv({s}).mid(3)));
        QCOMPARE(rows.value(1).value(HistoryExport::csvHeader().indexOf(QStringLiteral("标题"))), cell);
    }

    // With no sessions, the CSV still holds its header row and the JSON array has no elements.
    void anEmptyHistoryIsAHeaderAlone()
    {
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(HistoryExport::csv({}).mid(3)));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0), HistoryExport::csvHeader());
        QCOMPARE(QJsonDocument::fromJson(HistoryExport::json({})).array().size(), 0);
    }

    // JSON keeps what the CSV rounds. Speed stays 123.456, and finishedAt, read with
    // Qt::ISODateWithMs, equals the original time to the millisecond. Mode 2 appears as the word
    // blind.
    void jsonParsesBackToTheRecords()
    {
        const QByteArray bytes = HistoryExport::json({awkward(), plain()});
        QVERIFY(!bytes.startsWith(kBom));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(doc.isArray());
        const QJsonArray list = doc.array();
        QCOMPARE(list.size(), 2);
        const QJsonObject first = list.at(0).toObject();
        const SessionRecord s = awkward();
        QCOMPARE(first.value(QStringLiteral("id")).toInt(), 7);
        QCOMPARE(
            QDateTime::fromString(first.value(QStringLiteral("finishedAt")).toString(), Qt::ISODateWithMs),
            s.finishedAt);
        QCOMPARE(first.value(QStringLiteral("mode")).toString(), QStringLiteral("blind"));
        QCOMPARE(first.value(QStringLiteral("title")).toString(), s.title);
        QCOMPARE(first.value(QStringLiteral("resultLine")).toString(), s.resultLine);
        QCOMPARE(first.value(QStringLiteral("speed")).toDouble(), 123.456);
        QCOMPARE(first.value(QStringLiteral("codeLength")).toDouble(), 2.25);
        QCOMPARE(first.value(QStringLiteral("keys")).toInt(), 45);
        QCOMPARE(first.value(QStringLiteral("wrongCharacters")).toString(), QStringLiteral("眠"));
        QCOMPARE(list.at(1).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("静夜思"));
        // Chinese goes out as UTF-8, not as escapes.
        QVERIFY(bytes.contains(QStringLiteral("静夜思").toUtf8()));
    }

    void aWrittenFileHoldsTheExport_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(HistoryExport::Csv);
        QTest::newRow("json") << int(HistoryExport::Json);
    }
    // The file on disk must equal, byte for byte, what csv() or json() return for the same
    // records, so write() adds nothing of its own. The format travels as an int column and is cast
    // back to HistoryExport::Format.
    void aWrittenFileHoldsTheExport()
    {
        QFETCH(int, format);
        // The temporary folder and the file in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const auto f = HistoryExport::Format(format);
        const QString path = dir.filePath(HistoryExport::suggestedFileName(f, QDate(2026, 3, 7)));
        QString error;
        QVERIFY(HistoryExport::write(path, f, {awkward(), plain()}, &error));
        QVERIFY(error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), f == HistoryExport::Csv ? HistoryExport::csv({awkward(), plain()})
                                                         : HistoryExport::json({awkward(), plain()}));
    }

    // The folder missing is never created, so write() must return false, put 不存在 into its error,
    // and leave no file behind.
    void aFileThatCannotBeWrittenIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/成绩历史.csv"));
        QString error;
        QVERIFY(!HistoryExport::write(path, HistoryExport::Csv, {plain()}, &error));
        QVERIFY2(error.contains(QStringLiteral("不存在")), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // The expected name is 成绩历史, a dash, the date as year-month-day with dashes, and the extension
    // of the format.
    void theSuggestedNameCarriesTheDate_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << int(HistoryExport::Csv) << QStringLiteral("成绩历史-2026-03-07.csv");
        QTest::newRow("json") << int(HistoryExport::Json) << QStringLiteral("成绩历史-2026-03-07.json");
    }
    void theSuggestedNameCarriesTheDate()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QCOMPARE(HistoryExport::suggestedFileName(HistoryExport::Format(format), QDate(2026, 3, 7)), name);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestHistoryExport)
#include "tst_historyexport.moc"
