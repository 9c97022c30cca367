// The radical pictures: every one drawn with ink, named by its key, filed into its sets, and kept when
// up to date.
#include "datagen/radicalchart.h"
#include "datagen/radicalpainter.h"
#include "datagen/radicalpicturewriter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestRadicalPictureWriter : public QObject
{
    Q_OBJECT

private:
    // Scratch folder that initTestCase fills once. Every later slot reads these pictures instead
    // of writing its own, so each one depends on initTestCase having run first.
    QTemporaryDir out_;
    // Radicals read from the chart; the slots compare the written pictures against this list.
    QVector<Radical> chart_;
    // Counts from that first write. They are checked against the files on disk and against chart_.
    RadicalPictureWriter::Counts first_;

    // Sets a file's modification time. The up-to-date tests use this to make the chart look older
    // or newer than the pictures written from it.
    static void setTime(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Every call passes the same empty second argument, so the tests differ only in chart, output
    // folder and what they expect back.
    static bool write(const QString &chart, const QString &outDir, RadicalPictureWriter::Counts &counts,
                      QString &error)
    {
        return RadicalPictureWriter::write(chart, {}, outDir, counts, error);
    }

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(MZ_RADICAL_CHART));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const RadicalChart::Result chart = RadicalChart::read(file);
        // An empty error is how RadicalChart::read reports a chart that parsed.
        QCOMPARE(chart.error, QString());
        chart_ = chart.radicals;
        QVERIFY(out_.isValid());
        QString error;
        // The whole chart is written here, once; on failure the writer's own error text is shown.
        QVERIFY2(write(QStringLiteral(MZ_RADICAL_CHART), out_.path(), first_, error), qPrintable(error));
        qInfo("%d radicals, %d drawn from a host character, %d pictures", first_.radicals, first_.fromHost,
              first_.written);
    }

    void everyPictureHasInk()
    {
        const RadicalPainter painter;
        int pictures = 0;
        // Walks every subfolder, so pictures from both editions and all sets are counted.
        QDirIterator it(out_.filePath(RadicalPictureWriter::folder()), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QImage picture(path);
            QVERIFY2(!picture.isNull(), qPrintable(path));
            const QString problem = painter.check(picture);
            // check returns an empty string for a good picture, otherwise a short problem such as
            // "blank".
            QVERIFY2(problem.isEmpty(), qPrintable(path + QStringLiteral(": ") + problem));
            ++pictures;
        }
        // Matching the number of PNG files on disk to written means no picture was lost and none
        // was left behind.
        QCOMPARE(pictures, first_.written);
    }

    void everyRadicalIsFiledUnderItsKey()
    {
        QCOMPARE(first_.radicals, chart_.size());
        // Each radical is drawn either from its own glyph or from a host character, so the two
        // counts add up to the chart size.
        QCOMPARE(first_.fromGlyph + first_.fromHost, chart_.size());
        const QDir root(out_.filePath(RadicalPictureWriter::folder()));
        // QDir lists entries sorted by name, so the editions must be exactly 86 and 98, in that
        // order.
        QCOMPARE(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("86"), QStringLiteral("98")}));
        int expected = 0;
        for (const QString &edition : {QStringLiteral("86"), QStringLiteral("98")}) {
            const QDir editionDir(root.filePath(edition));
            // Each edition gets one folder for the all set plus one per named set.
            const QStringList sets = QStringList{RadicalChart::allSet()} + RadicalChart::setNames();
            QStringList folders = editionDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QStringList wanted = sets;
            // Both lists are sorted because QCOMPARE on lists depends on order.
            folders.sort();
            wanted.sort();
            QCOMPARE(folders, wanted);
            for (const QString &set : sets) {
                QStringList want;
                for (const Radical &radical : chart_) {
                    // One radical can belong to several sets, so its file name is expected in each
                    // of those folders.
                    if (radical.edition == edition && RadicalChart::inSet(radical, set))
                        want << radical.fileName();
                }
                QStringList have = QDir(editionDir.filePath(set)).entryList(QDir::Files);
                want.sort();
                have.sort();
                QCOMPARE(have, want);
                expected += want.size();
            }
        }
        // written counts files, not radicals. In keepsPicturesThatAreUpToDate, two radicals give
        // five files.
        QCOMPARE(first_.written, expected);
    }

    void partsOfAHostAreInColour()
    {
        const QDir root(out_.filePath(RadicalPictureWriter::folder()));
        int hosts = 0;
        for (const Radical &radical : chart_) {
            const QImage picture(
                root.filePath(radical.edition + QStringLiteral("/全部字根/") + radical.fileName()));
            QVERIFY(!picture.isNull());
            if (radical.host.isEmpty()) {
                // A radical drawn from its own glyph must have no coloured ink at all.
                QCOMPARE(RadicalPainter::colouredInk(picture), 0);
            } else {
                ++hosts;
                // A radical taken from a host must show its part in colour, here more than 100 by
                // colouredInk.
                QVERIFY2(RadicalPainter::colouredInk(picture) > 100, qPrintable(radical.text));
                // The rest of the host stays grey: the colour is the part, not the whole character.
                QVERIFY2(RadicalPainter::colouredInk(picture) < RadicalPainter::ink(picture) ||
                             radical.part != QRectF(0, 0, 8, 8),
                         qPrintable(radical.text));
            }
        }
        // The radicals counted here as coming from a host must be the same number as the writer's
        // fromHost.
        QCOMPARE(hosts, first_.fromHost);
    }

    void checkTellsBlankAndMissingGlyphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QString>("problem");
        // Each row gives the text, whether the painter draws it at all (source not Missing), and
        // what check should then report.
        QTest::newRow("a radical") << QStringLiteral("丶") << true << QString();
        QTest::newRow("a component") << QStringLiteral("⺍") << true << QString();
        // A character outside the basic plane is two UTF-16 units but still one character, so it
        // is drawn.
        QTest::newRow("beyond the basic plane") << QStringLiteral("𠂇") << true << QString();
        // The ideographic space has a glyph but no ink, so it is drawn and check calls it blank.
        QTest::newRow("white space draws nothing")
            << QStringLiteral("\u3000") << true << QStringLiteral("blank");
        QTest::newRow("private use has no glyph") << QStringLiteral("\ue000") << false << QString();
        // Two characters are not drawn as one radical.
        QTest::newRow("two characters") << QStringLiteral("王五") << false << QString();
    }

    void checkTellsBlankAndMissingGlyphs()
    {
        QFETCH(QString, text);
        QFETCH(bool, drawn);
        QFETCH(QString, problem);
        const RadicalPainter painter;
        Radical radical;
        radical.text = text;
        const RadicalPainter::Picture picture = painter.draw(radical);
        // A radical counts as drawn whenever its source is anything but Missing.
        QCOMPARE(picture.source != RadicalPainter::Source::Missing, drawn);
        if (drawn)
            QCOMPARE(painter.check(picture.image), problem);
    }

    void checkTellsTheMissingGlyphBox()
    {
        const RadicalPainter painter;
        const QImage box = painter.notdef();
        // The missing-glyph box has plenty of ink, so check must recognise it by its shape rather
        // than by how much ink there is.
        QVERIFY(RadicalPainter::ink(box) > 100);
        QCOMPARE(painter.check(box), QStringLiteral("the font's missing-glyph box"));
        // A white kSize square has no ink at all and is reported as blank.
        QImage blank(RadicalPainter::kSize, RadicalPainter::kSize, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(painter.check(blank), QStringLiteral("blank"));
    }

    void keepsPicturesThatAreUpToDate()
    {
        QTemporaryDir dir;
        const QString chart = dir.filePath(QStringLiteral("chart.txt"));
        QFile file(chart);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two radicals. 王 has 4 fields and a name. 衣字底 has 8 fields: a host 衣 and, in the last
        // four, the part to colour.
        file.write(QStringLiteral("86\tg\t王\t键名\n98\te\t衣字底\t衣\t0\t3\t8\t8\n").toUtf8());
        file.close();
        // The chart is dated a day back, so the pictures written next are newer than it.
        setTime(chart, QDateTime::currentDateTime().addDays(-1));
        const QString out = dir.filePath(QStringLiteral("out"));
        RadicalPictureWriter::Counts counts;
        QString error;
        QVERIFY2(write(chart, out, counts, error), qPrintable(error));
        // 王: all, 横区, 键名字根; 衣字底: all, 撇区.
        QCOMPARE(counts.written, 5);
        QCOMPARE(counts.fromHost, 1);
        // Nothing changed, so nothing is redrawn, yet both radicals are still counted.
        QVERIFY(write(chart, out, counts, error));
        QCOMPARE(counts.written, 0);
        QCOMPARE(counts.radicals, 2);
        // A changed chart draws again.
        setTime(chart, QDateTime::currentDateTime().addSecs(60));
        QVERIFY(write(chart, out, counts, error));
        QCOMPARE(counts.written, 5);
    }

    void failsOnARadicalItCannotDraw_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        // Each row is one chart line and the end of the error it must cause. Only the end is
        // compared, since the writer may put more text before it.
        QTest::newRow("no glyph") << QStringLiteral("86\tg\t\ue000\n")
                                  << QStringLiteral(
                                         "radical \ue000 (86, key g): the font has no glyph for it");
        // The part 0 0 8 1 of the host 一 holds no ink, so the picture is reported as blank.
        QTest::newRow("part outside the ink") << QStringLiteral("86\tg\t一头\t一\t0\t0\t8\t1\n")
                                              << QStringLiteral("radical 一头 (86, key g): blank");
        // Two fields is not one of the accepted counts of 3, 4 or 8.
        QTest::newRow("bad chart") << QStringLiteral("86\tg\n")
                                   << QStringLiteral("line 1: expected 3, 4 or 8 fields");
    }

    void failsOnARadicalItCannotDraw()
    {
        QFETCH(QString, line);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString chart = dir.filePath(QStringLiteral("chart.txt"));
        QFile file(chart);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line.toUtf8());
        file.close();
        RadicalPictureWriter::Counts counts;
        QString got;
        // write returns false on the first radical or line it cannot handle.
        QVERIFY(!write(chart, dir.filePath(QStringLiteral("out")), counts, got));
        QVERIFY2(got.endsWith(error), qPrintable(got));
    }
};

QTEST_MAIN(TestRadicalPictureWriter)
#include "tst_radicalpicturewriter.moc"
