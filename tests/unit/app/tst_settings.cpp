/*
 * Checks the Settings type against its INI file. Saving writes an [AppConfig] group whose keys
 * follow Settings::keyNames() order, in value forms that QSettings reads back, and loading
 * restores them. Each test works in a fresh QTemporaryDir, so no file carries over between tests.
 * Several tests hand-write files with foreign keys, other groups or broken syntax, then load,
 * change a value and save again. They check that lines Settings does not own survive and that a
 * second load agrees with the first. QSettings in IniFormat serves as the independent reader, and
 * each _data function feeds rows to its sibling test through QFETCH.
 */
#include "core/app/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The settings file: key order, defaults, the reading rule and round trips.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Returns an empty array when the file cannot be opened, so a missing file makes the later
    // contains or startsWith checks fail instead of crashing.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed open is recorded as a test failure, but QVERIFY returns only from this helper and
    // the calling test keeps running.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Takes the text before each line's first '=' as a key. Lines where indexOf gives -1 or 0 are
    // skipped, which drops headers and blank lines: "Fanye=500" yields "Fanye", while
    // "[AppConfig]" yields nothing. Keys stay exactly as written, escapes included.
    static QStringList keysInFile(const QByteArray &text)
    {
        QStringList keys;
        for (const QByteArray &line : text.split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                keys << QString::fromLatin1(line.left(eq));
        }
        return keys;
    }

private slots:
    // The CONFIG folder does not exist yet, so save has to create it before writing.
    void savesEveryKeyInTableOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CONFIG/settings.ini"));
        QVERIFY(Settings().save(path)); // also creates the folder

        const QByteArray text = readFile(path);
        QVERIFY(text.startsWith("[AppConfig]\n"));
        const QStringList expected = Settings::keyNames();
        // The whole sequence is compared, so any reordered, missing or duplicated key fails here.
        QCOMPARE(keysInFile(text), expected);
        QVERIFY(expected.size() >= 153); // the 153 keys of the table and any appended later

        // A few neighbours the file order puts in unexpected places.
        const QStringList all = Settings::keyNames();
        // These checks pin keys relative to their neighbours rather than to absolute indexes, so
        // the check still holds if keys are appended at the end.
        QCOMPARE(all.indexOf(QStringLiteral("Zdname")), all.indexOf(QStringLiteral("Wc")) + 1);
        QCOMPARE(all.indexOf(QStringLiteral("Bb")), all.indexOf(QStringLiteral("FullScreenFlag")) + 1);
        QCOMPARE(all.first(), QStringLiteral("ShuRuFa"));
        QCOMPARE(all.indexOf(QStringLiteral("StylePriorityFlag")),
                 all.indexOf(QStringLiteral("FullScreenBackground")) + 1);
    }

    // Covers one key of each kind: bools as true/false, ints and reals as plain numbers, text as
    // is, and empty text as nothing after '='. The leading and trailing "\n" make each needle
    // match a whole line, so a key ending in the same letters cannot match.
    void defaultsAreStoredInQtFormats()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(Settings().save(path));
        const QByteArray text = readFile(path);
        QVERIFY(text.contains("\nSymbolSelectRepeat=true\n"));
        QVERIFY(text.contains("\nCzbj=false\n"));
        QVERIFY(text.contains("\nFanye=500\n"));
        // Zdhd3 is a real (see the 7.25 round trip), yet its default is written as "10" with no
        // decimal part.
        QVERIFY(text.contains("\nZdhd3=10\n"));
        QVERIFY(text.contains("\nKjlb=ALT+Q\n"));
        QVERIFY(text.contains("\nShuRuFa=\n"));
        // Non-ASCII text is written as Qt's escape sequences: 小竹.
        QVERIFY(text.contains("\nPer=\\x5c0f\\x7af9\n"));
    }

    // Each row holds text that INI syntax treats specially: separators, blanks at both ends, a
    // leading '@', quotes, a backslash, control characters, and a non-ASCII character followed by
    // characters that are also hex digits, which a reader must not absorb into the escape.
    void qtReadsBackWhatWeWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese") << QStringLiteral("墨竹 跟打器");
        QTest::newRow("hex digit after escape") << QStringLiteral("五1a");
        QTest::newRow("separators") << QStringLiteral("a,b;c=d");
        QTest::newRow("blank at both ends") << QStringLiteral(" x ");
        QTest::newRow("at sign") << QStringLiteral("@Variant(x)");
        QTest::newRow("quotes and backslash") << QStringLiteral("say \"hi\" \\ ok");
        QTest::newRow("control characters") << QStringLiteral("line1\nline2\ttab");
        QTest::newRow("pipe list") << QStringLiteral("a.png|b.png|");
    }
    // The value is checked by both QSettings and Settings::load, so the writer and both readers
    // must agree on every row.
    void qtReadsBackWhatWeWrite()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        Settings written;
        written.QianMing = text;
        QVERIFY(written.save(path));

        QSettings qt(path, QSettings::IniFormat);
        QCOMPARE(qt.value(QStringLiteral("AppConfig/QianMing")).toString(), text);
        Settings read;
        QVERIFY(read.load(path));
        QCOMPARE(read.QianMing, text);
    }

    // Uses a zero, a negative number, a real with a fraction and non-ASCII text, the cases most
    // likely to be altered by formatting.
    void everyValueRoundTrips()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        Settings written;
        written.ShuRuFa = QStringLiteral("小鹤音形");
        written.ShuRuFa2 = true;
        written.SymbolSelectRepeat = false;
        written.KongGe = 2;
        written.Fanye = 0; // a stored 0 stays 0: only four keys have a fallback
        written.Zdhd3 = 7.25;
        written.Fwmc = 0.0;
        written.Gdzw = QStringLiteral("最小化窗口");
        written.Kjzt = QStringLiteral("CTRL+Return");
        written.X = -40;
        written.Style = QStringLiteral("我的皮肤");
        QVERIFY(written.save(path));

        Settings read;
        QVERIFY(read.load(path));
        QCOMPARE(read.ShuRuFa, written.ShuRuFa);
        QCOMPARE(read.ShuRuFa2, true);
        QCOMPARE(read.SymbolSelectRepeat, false);
        QCOMPARE(read.KongGe, 2);
        QCOMPARE(read.Fanye, 0);
        QCOMPARE(read.Zdhd3, 7.25);
        QCOMPARE(read.Fwmc, 0.0);
        QCOMPARE(read.Gdzw, written.Gdzw);
        QCOMPARE(read.Kjzt, written.Kjzt);
        QCOMPARE(read.X, -40);
        QCOMPARE(read.Style, written.Style);
        // Untouched keys keep their defaults through the file.
        QCOMPARE(read.Per, QStringLiteral("小竹"));
        QCOMPARE(read.Width, 685);
        QCOMPARE(read.Fwjz, 100.0);
    }

    // The file holds three keys; everything else is absent. Absent ints, bools, text and reals
    // read as 0, false, empty and 0.0 rather than as Settings' defaults, and "abc" in a number key
    // reads as 0.
    void missingKeysReadAsEmptyExceptFour()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeFile(path, "[AppConfig]\nDheight=0\nBianMa2=true\nYulanq=abc\n");
        Settings read;
        QVERIFY(read.load(path));
        QCOMPARE(read.Fanye, 0);                  // missing int
        QCOMPARE(read.SymbolSelectRepeat, false); // missing bool
        QCOMPARE(read.BianMa, QString());         // missing text
        QCOMPARE(read.Zdhd4, 0.0);                // missing real
        QCOMPARE(read.Yulanq, 0);                 // malformed number
        QCOMPARE(read.BianMa2, true);
        // Dheight, Gheight, Theight and Fwzs are the four with a fallback: a stored 0 for Dheight
        // reads as 6, missing Gheight and Theight read as 2, and a missing Fwzs reads as 100.
        QCOMPARE(read.Dheight, 6); // stored 0
        QCOMPARE(read.Gheight, 2); // missing
        QCOMPARE(read.Theight, 2);
        QCOMPARE(read.Fwzs, 100);
    }

    // load returns false for a file that does not exist and leaves every field untouched,
    // including the 123 set just before.
    void missingFileKeepsDefaults()
    {
        QTemporaryDir dir;
        Settings read;
        read.Fanye = 123;
        QVERIFY(!read.load(dir.filePath(QStringLiteral("none.ini"))));
        QCOMPARE(read.Fanye, 123);
    }

    // A key Settings does not know, quotes included, and a whole second group must come back
    // unchanged. Fanye must be replaced where it stands rather than appended, which the count of 1
    // checks.
    void linesWeDoNotOwnSurviveASave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeFile(path, "[AppConfig]\nLegacyKey=\"x,y\"\nFanye=20\n"
                        "\n[Other]\nkey=value\n");
        Settings values;
        QVERIFY(values.load(path));
        values.Fanye = 30;
        QVERIFY(values.save(path));

        const QByteArray text = readFile(path);
        QVERIFY(text.contains("\nLegacyKey=\"x,y\"\n"));
        QVERIFY(text.contains("\n[Other]\nkey=value\n"));
        QVERIFY(text.contains("\nFanye=30\n"));
        QCOMPARE(text.count("Fanye="), 1);
    }

    // The 98 edition's radical practice state was once read but never written, so its progress was
    // lost at every start: it is saved in its place like the 86 edition's.
    void secondEditionPracticeStateIsSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // Sitem2 is stored quoted; the check below shows that load strips the quotes and keeps the
        // comma.
        writeFile(path, "[AppConfig]\nWro2=a.png|b.png|\nSitem2=\"x,y\"\n");
        Settings values;
        QVERIFY(values.load(path));
        QCOMPARE(values.Wro2, QStringLiteral("a.png|b.png|"));
        QCOMPARE(values.Sitem2, QStringLiteral("x,y"));
        values.Wro2 = QStringLiteral("q木.png|");
        values.Sitem2 = QStringLiteral("a1.png|a2.png|");
        QVERIFY(values.save(path));

        Settings read;
        QVERIFY(read.load(path));
        QCOMPARE(read.Wro2, QStringLiteral("q木.png|"));
        QCOMPARE(read.Sitem2, QStringLiteral("a1.png|a2.png|"));
        const QStringList keys = keysInFile(readFile(path));
        QCOMPARE(keys.count(QStringLiteral("Wro2")), 1);
        // Each second-edition key is written directly after its first-edition counterpart.
        QCOMPARE(keys.indexOf(QStringLiteral("Wro2")), keys.indexOf(QStringLiteral("Wro")) + 1);
        QCOMPARE(keys.indexOf(QStringLiteral("Sitem2")), keys.indexOf(QStringLiteral("Sitem")) + 1);
    }

    // Files found by fuzzing: what a file reads as must read the same after the program wrote it back
    // with a changed value, and a line of another group must survive (Qt's reader is the judge).
    void aSaveKeepsWhatWasRead_data()
    {
        // When otherKey is not empty, it names a key outside AppConfig in QSettings' group/key
        // form, and otherValue is what QSettings must still read for it after the save.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("otherKey");
        QTest::addColumn<QString>("otherValue");
        // Whichever of the two repeated values the reader takes, the reload after the save must
        // give the same one.
        QTest::newRow("repeated kept key")
            << QByteArray("[AppConfig]\nSitem2=3\nSitem2=4\n") << QString() << QString();
        // The second [AppConfig] header reopens the group after [x]; x/y must still read as 2
        // afterwards.
        QTest::newRow("kept key in a second group header")
            << QByteArray("[General]\na=1\n[AppConfig]\nOld=3\n[x]\ny=2\n[AppConfig]\nOld=4\n")
            << QStringLiteral("x/y") << QStringLiteral("2");
        QTest::newRow("quote in a header runs to the next quote")
            << QByteArray("[General\"\na=1\n[AppConfig]\nSitem2=3\nFanye=300\n") << QString() << QString();
        QTest::newRow("quoted value across lines")
            << QByteArray("[AppConfig]\nJpname=\"abc\nSitem2=9\nFanye=7\"\nQianMing=q\n") << QString()
            << QString();
        QTest::newRow("backslash carries a value to the next line")
            << QByteArray("[AppConfig]\nJpname=abc\\\nSitem2=9\nQianMing=q\n") << QString() << QString();
        QTest::newRow("kept key ends the file inside quotes")
            << QByteArray("[AppConfig]\nFanye=7\nSitem2=\"abc") << QString() << QString();
        QTest::newRow("kept key ends the file on a backslash")
            << QByteArray("[AppConfig]\nFanye=7\nSitem2=abc\\") << QString() << QString();
        QTest::newRow("kept key ends the file inside quotes on a backslash")
            << QByteArray("[AppConfig]\nFanye=7\nSitem2=\"abc\\") << QString() << QString();
        QTest::newRow("kept key ends on an escaped line break")
            << QByteArray("[AppConfig]\nSitem2=3\\\n\nFanye=7\n") << QString() << QString();
        QTest::newRow("blanks inside the header")
            << QByteArray("[ AppConfig ]\nSitem2=5\nFanye=7\n") << QString() << QString();
        QTest::newRow("header without its bracket") << QByteArray("[AppConfig]\nFanye=7\n[Other\nSitem2=8\n")
                                                    << QStringLiteral("Other/Sitem2") << QStringLiteral("8");
        QTest::newRow("keys before the first header")
            << QByteArray("a=1\n[AppConfig]\nFanye=7\n") << QStringLiteral("a") << QStringLiteral("1");
        // The explicit length keeps the bytes after the embedded NULs, where the plain
        // char-pointer constructor would stop.
        QTest::newRow("NUL bytes inside a kept key")
            << QByteArray("[AppConfig]\nSitem2=3\nSitem2\0\0\0\x0b=4\n[AppConfig]\nFanye=3\n", 54)
            << QString() << QString();
        // Per the row name, the percent escape spells a key that save writes itself, so the saved
        // file must not end up reading that key two different ways.
        QTest::newRow("escaped key of a written setting")
            << QByteArray("[AppConfig]\nFan%79e=5\nSitem2=1\n") << QString() << QString();
        // Only carriage returns end the lines here, with no '\n' anywhere in the file.
        QTest::newRow("carriage returns alone")
            << QByteArray("[AppConfig]\rSitem2=5\rFanye=7\r") << QString() << QString();
    }

    // Both Fanye and Jpname are changed, so save must rewrite keys inside each odd file. Reloading
    // into a fresh Settings then shows whether the rewrite shifted any other value.
    void aSaveKeepsWhatWasRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, otherKey);
        QFETCH(QString, otherValue);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeFile(path, file);
        Settings first;
        QVERIFY(first.load(path));
        first.Fanye = 321;
        first.Jpname = QStringLiteral("改");
        QVERIFY(first.save(path));
        Settings second;
        QVERIFY(second.load(path));
// Expands to one QCOMPARE per entry of MZ_SETTINGS_TABLE, ignoring the type and default arguments,
// so a key added to the table is compared here without editing this test. The #undef keeps the
// macro name from leaking.
#define MZ_SETTINGS_COMPARE(type, key, def) QCOMPARE(second.key, first.key);
        MZ_SETTINGS_TABLE(MZ_SETTINGS_COMPARE)
#undef MZ_SETTINGS_COMPARE
        if (!otherKey.isEmpty()) {
            // QSettings judges the foreign key, since Settings has no field for it.
            const QSettings qt(path, QSettings::IniFormat);
            QCOMPARE(qt.value(otherKey).toString(), otherValue);
        }
    }

    // A 5000-character value followed by a short one proves the file shrinks: no "kkkk" tail may
    // be left from the longer write.
    void saveReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        Settings values;
        values.Jpname = QString(5000, QLatin1Char('k'));
        QVERIFY(values.save(path));
        values.Jpname = QStringLiteral("短");
        QVERIFY(values.save(path));
        Settings read;
        QVERIFY(read.load(path));
        QCOMPARE(read.Jpname, QStringLiteral("短"));
        QVERIFY(!readFile(path).contains("kkkk"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")});
    }
};

// QTEST_GUILESS_MAIN gives the test a QCoreApplication-based main. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
