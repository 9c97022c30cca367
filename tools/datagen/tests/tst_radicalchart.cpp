// The radical chart: its format, its shape for both editions, and its keys against the 86 code table.
#include "datagen/codetablewriter.h"
#include "datagen/datagenerator.h"
#include "datagen/radicalchart.h"
#include "datagen/rimedictreader.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QtTest>

#include <algorithm>

class TestRadicalChart : public QObject
{
    Q_OBJECT

private:
    // Feeds chart text through a QBuffer, so the same reader path as for files is exercised.
    static RadicalChart::Result parse(const QString &text)
    {
        QByteArray bytes = text.toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return RadicalChart::read(buffer);
    }

    static QVector<Radical> realChart()
    {
        // An unreadable file or a chart with an error yields an empty vector, which the tests that
        // use it then fail on.
        QFile file(QStringLiteral(MZ_RADICAL_CHART));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const RadicalChart::Result chart = RadicalChart::read(file);
        return chart.error.isEmpty() ? chart.radicals : QVector<Radical>();
    }

private slots:
    void readsEachKindOfLine()
    {
        // Fields are edition, key and radical, followed by either the 键名 mark or a host character
        // with four box numbers.
        const RadicalChart::Result chart = parse(QStringLiteral("# comment\n\n86\tg\t王\t键名\n86\tg\t一\n"
                                                                "98\td\t羊字底\t羊\t0\t2\t8\t8\n"));
        QCOMPARE(chart.error, QString());
        QCOMPARE(chart.radicals.size(), 3);
        const Radical &king = chart.radicals.at(0);
        QCOMPARE(king.edition, QStringLiteral("86"));
        QCOMPARE(king.key, QLatin1Char('g'));
        QCOMPARE(king.text, QStringLiteral("王"));
        QVERIFY(king.keyName);
        QVERIFY(king.host.isEmpty());
        QCOMPARE(king.fileName(), QStringLiteral("g王.png"));
        QVERIFY(!chart.radicals.at(1).keyName);
        const Radical &part = chart.radicals.at(2);
        QCOMPARE(part.host, QStringLiteral("羊"));
        // The numbers are left, top, right, bottom: 0 2 8 8 gives width 8 - 0 = 8 and height 8 - 2
        // = 6.
        QCOMPARE(part.part, QRectF(0, 2, 8, 6));
        // The file name joins the key with the radical's own text, not with its host.
        QCOMPARE(part.fileName(), QStringLiteral("d羊字底.png"));
    }

    void rejectsBadLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("two fields") << QStringLiteral("86\tg");
        QTest::newRow("upper-case key") << QStringLiteral("86\tG\t王");
        QTest::newRow("z is no radical key") << QStringLiteral("86\tz\t王");
        QTest::newRow("two letters") << QStringLiteral("86\tgg\t王");
        QTest::newRow("unknown mark") << QStringLiteral("86\tg\t王\t主");
        QTest::newRow("empty radical") << QStringLiteral("86\tg\t");
        // 9 lies outside the 0–8 square.
        QTest::newRow("box beyond the square") << QStringLiteral("86\td\t羊字底\t羊\t0\t2\t9\t8");
        // Left and right are both 4, so the box has zero width.
        QTest::newRow("empty box") << QStringLiteral("86\td\t羊字底\t羊\t4\t2\t4\t8");
        QTest::newRow("box not numbers") << QStringLiteral("86\td\t羊字底\t羊\ta\t2\t8\t8");
    }

    void rejectsBadLines()
    {
        QFETCH(QString, line);
        const RadicalChart::Result chart = parse(QStringLiteral("86\tg\t王\n") + line + QLatin1Char('\n'));
        QVERIFY(chart.error.startsWith(QStringLiteral("line 2: ")));
        QVERIFY(chart.radicals.isEmpty());
    }

    void setsFollowTheZonesAndKeyNames()
    {
        Radical radical;
        radical.key = QLatin1Char('t');
        // t belongs to the 撇 zone. 键名字根 follows the keyName flag rather than the key, and an
        // unknown set name matches nothing.
        QVERIFY(RadicalChart::inSet(radical, QStringLiteral("全部字根")));
        QVERIFY(RadicalChart::inSet(radical, QStringLiteral("撇区")));
        QVERIFY(!RadicalChart::inSet(radical, QStringLiteral("捺区")));
        QVERIFY(!RadicalChart::inSet(radical, QStringLiteral("键名字根")));
        radical.keyName = true;
        QVERIFY(RadicalChart::inSet(radical, QStringLiteral("键名字根")));
        QVERIFY(!RadicalChart::inSet(radical, QStringLiteral("未知")));
    }

    void everyEditionCoversEveryKey()
    {
        const QVector<Radical> chart = realChart();
        QVERIFY(!chart.isEmpty());
        // The first five set names are taken as the zones, and each radical must fall in exactly
        // one of them.
        const QStringList zones = RadicalChart::setNames().mid(0, 5);
        for (const QString &edition : {QStringLiteral("86"), QStringLiteral("98")}) {
            QHash<QChar, int> radicals;
            QHash<QChar, int> keyNames;
            QSet<QString> names;
            for (const Radical &radical : chart) {
                if (radical.edition != edition)
                    continue;
                radicals[radical.key] += 1;
                keyNames[radical.key] += radical.keyName ? 1 : 0;
                QVERIFY2(!names.contains(radical.fileName()), qPrintable(radical.fileName()));
                names << radical.fileName();
                int inZones = 0;
                for (const QString &zone : zones)
                    inZones += RadicalChart::inSet(radical, zone) ? 1 : 0;
                QCOMPARE(inZones, 1);
            }
            // For each edition, every key from a to y needs at least two radicals and exactly one
            // key name; z has none.
            for (char key = 'a'; key <= 'y'; ++key) {
                const QChar k = QLatin1Char(key);
                QVERIFY2(radicals.value(k) >= 2, qPrintable(edition + k));
                QVERIFY2(keyNames.value(k) == 1, qPrintable(edition + k));
            }
        }
    }

    // A radical that is a character by itself is typed as that character starting with its key.
    void keysOf86AgreeWithTheCodeTable()
    {
        // A default-constructed Sources points at the installed Rime wubi dictionary; without it
        // the test is skipped.
        QFile dict(DataGenerator::Sources().wubiDict);
        if (!dict.exists())
            QSKIP("rime-data-wubi is not installed");
        QVERIFY(dict.open(QIODevice::ReadOnly));
        const QHash<QString, QStringList> codes =
            codesOf(CodeTableWriter::arrange(RimeDictReader::read(dict)));
        QVERIFY(codes.size() > 10000);
        int checked = 0;
        QCOMPARE(mismatches(realChart(), codes, checked), QStringList());
        // Most radicals are characters, so the check covers the chart, not a handful of it.
        QVERIFY2(checked >= 100, qPrintable(QString::number(checked)));
    }

    void aKeyAgainstTheTableIsCaught()
    {
        const RadicalChart::Result chart =
            parse(QStringLiteral("86\tk\t金\n86\ta\t工\n98\tq\t工\n86\td\t羊字底\t羊\t0\t2\t8\t8\n"));
        const QHash<QString, QStringList> codes = codesOf({{QStringLiteral("金"), QStringLiteral("qqqq"), 0},
                                                           {QStringLiteral("工"), QStringLiteral("a"), 0},
                                                           {QStringLiteral("羊"), QStringLiteral("udj"), 0}});
        int checked = 0;
        // The 98 line and the part of 羊 are not the table's business.
        QCOMPARE(mismatches(chart.radicals, codes, checked), QStringList{QStringLiteral("金 on k: qqqq")});
        QCOMPARE(checked, 2);
    }

private:
    static QHash<QString, QStringList> codesOf(const QVector<DictEntry> &entries)
    {
        QHash<QString, QStringList> codes;
        // Collects every code of a text in entry order; a text with several entries keeps all of
        // its codes.
        for (const DictEntry &entry : entries)
            codes[entry.text] << entry.code;
        return codes;
    }

    // The 86 radicals that are characters of the table but have no code starting with their key.
    static QStringList mismatches(const QVector<Radical> &chart, const QHash<QString, QStringList> &codes,
                                  int &checked)
    {
        QStringList wrong;
        for (const Radical &radical : chart) {
            // Only 86 radicals drawn from their own code point, and found in the table, are
            // checked and counted.
            if (radical.edition != QLatin1String("86") || !radical.host.isEmpty() ||
                !codes.contains(radical.text))
                continue;
            ++checked;
            const QStringList own = codes.value(radical.text);
            // A radical passes if any one of its codes starts with its key.
            if (std::none_of(own.begin(), own.end(),
                             [&radical](const QString &code) { return code.startsWith(radical.key); }))
                wrong << QStringLiteral("%1 on %2: %3")
                             .arg(radical.text, radical.key, own.join(QLatin1Char(',')));
        }
        return wrong;
    }
};

QTEST_GUILESS_MAIN(TestRadicalChart)
#include "tst_radicalchart.moc"
