/*
 * Checks how SkinSheet reads a skin file's bytes and how SkinCatalog names and finds skins. On the
 * SkinSheet side it covers the text up to the first NUL, decoded as Latin-1, the palette colour
 * cut from the first line, and the flags for painted text areas and tables. On the SkinCatalog
 * side it covers mapping menu labels to file stems, listing user .css files and resolving a stem
 * to a sheet path. Every case builds its input in memory or in its own temporary folder, so no
 * state is shared and the order of the slots does not matter.
 */
#include "core/app/skincatalog.h"
#include "core/app/skinsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What start-up takes from a skin file, and where it looks for one.
class TestSkinSheet : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw sheet bytes with the expected colour. The expected value is the seven
    // characters after "QPalette{background:", or fewer when the bytes run out first.
    void paletteColourIsTheSliceOfTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("colour");
        QTest::newRow("classic") << QByteArray("QPalette{background:#CFD4D8;}\n#frmMain{}")
                                 << QStringLiteral("#CFD4D8");
        // The first line has no newline and goes on with more rules, yet only the seven colour
        // characters are taken.
        QTest::newRow("flat line goes on")
            << QByteArray("QPalette{background:#1F2026;}*{outline:0px;color:#D7E2E9;}")
            << QStringLiteral("#1F2026");
        // The bytes stop three characters into the colour, so the slice is clipped to "#1F" rather
        // than failing.
        QTest::newRow("short sheet") << QByteArray("QPalette{background:#1F") << QStringLiteral("#1F");
        // Nine bytes end before the 20-character prefix is even passed, so the colour is empty.
        QTest::newRow("tiny sheet") << QByteArray("QWidget{}") << QString();
    }
    void paletteColourIsTheSliceOfTheFirstLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, colour);
        QCOMPARE(SkinSheet::fromBytes(bytes).paletteColorName(), colour);
    }

    void textEndsAtTheFirstNulAndIsLatin1()
    {
        // The length 30 covers the whole literal, including the single byte 0xE9, which is not
        // valid UTF-8. The NUL and a QTextEdit rule are appended after it so the sheet holds bytes
        // past the first NUL.
        const QByteArray bytes =
            QByteArray("QLabel{color:#000;} /* caf\xe9 */", 30) + '\0' + "QTextEdit{background-color:red}";
        const SkinSheet sheet = SkinSheet::fromBytes(bytes);
        // The expected text turns byte 0xE9 into U+00E9, which shows the bytes are decoded as
        // Latin-1 and cut before the NUL.
        QCOMPARE(sheet.text(), QStringLiteral("QLabel{color:#000;} /* caf\u00e9 */"));
        QVERIFY(!sheet.stylesTextAreas()); // only after the NUL
    }

    void notesWhichAreasTheSkinPaints()
    {
        const SkinSheet both =
            SkinSheet::fromBytes("QTextEdit{background-color:#fff;}QTableView{background-color:#eee;}");
        QVERIFY(both.stylesTextAreas());
        QVERIFY(both.stylesTable());
        // With spaces around the brace and colon, neither flag is set, so detection depends on the
        // compact spelling.
        const SkinSheet spaced = SkinSheet::fromBytes("QTextEdit { background-color: #fff; }");
        QVERIFY(!spaced.stylesTextAreas());
        QVERIFY(!spaced.stylesTable());
    }

    void catalogueHoldsTwentyFourSkins()
    {
        // The catalogue has 24 entries, and exactly seven stems in this order count as the classic
        // skins.
        QCOMPARE(SkinCatalog::builtIn().size(), 24);
        QCOMPARE(SkinCatalog::classicStems(),
                 (QStringList{QStringLiteral("white"), QStringLiteral("silverywhite"),
                              QStringLiteral("black"), QStringLiteral("brown"), QStringLiteral("blue"),
                              QStringLiteral("lightblue"), QStringLiteral("gray")}));
        // Each built-in entry is a pair of menu label and file stem, and entry 16 pins the
        // catalogue order.
        QCOMPARE(SkinCatalog::builtIn().at(16),
                 qMakePair(QStringLiteral("PS黑色"), QStringLiteral("psblack")));
        QCOMPARE(SkinCatalog::builtInStems().last(), QStringLiteral("silvery"));
    }

    void menuListsEveryBuiltInSkinOnceAndMapsLabelsToStems()
    {
        // The menu gives the same 24 labels, starting and ending with the labels checked below.
        QStringList labels = SkinCatalog::menuLabels();
        QCOMPARE(labels.size(), 24);
        QCOMPARE(labels.first(), QStringLiteral("黑色"));
        QCOMPARE(labels.last(), QStringLiteral("视频黑"));
        QStringList catalogue;
        for (const auto &skin : SkinCatalog::builtIn())
            catalogue << skin.first;
        // Sorting both lists compares them as collections, so the menu order may differ from the
        // catalogue order while every label still appears as often as it does there.
        labels.sort();
        catalogue.sort();
        QCOMPARE(labels, catalogue);
        QCOMPARE(SkinCatalog::stemForText(QStringLiteral("深灰色")), QStringLiteral("darkgray"));
        // Text that is not a built-in label comes back unchanged, which lets a user skin's name
        // act as its own stem.
        QCOMPARE(SkinCatalog::stemForText(QStringLiteral("我的")), QStringLiteral("我的"));
        // labelOf is the reverse mapping, from stem to menu label.
        QCOMPARE(SkinCatalog::labelOf(QStringLiteral("psblack")), QStringLiteral("PS黑色"));
    }

    void userSkinsAreTheCssFilesOfTheSkinFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("skin")));
        for (const char *name :
             {"b.css", "A.css", "white.css", "白色.css", "x.css.css", "note.txt", "c.CSS"}) {
            QFile file(dir.filePath(QStringLiteral("skin/") + QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A directory whose name ends in ".css" must not be offered as a skin.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("skin/folder.css")));
        // A built-in stem is not listed twice; a built-in label is listed (and selects the built-in skin);
        // every ".css" goes; "c.CSS" would name a file that is never read, so it is not offered.
        QStringList names = SkinCatalog::userSkins(dir.path());
        // "x.css.css" becomes "x" and "white" is dropped, while "白色" stays because it is a label,
        // not a stem.
        QCOMPARE(names, QStringList({"A", "b", "x", "白色"}));
        // A skin folder that does not exist gives an empty list, not an error.
        QCOMPARE(SkinCatalog::userSkins(dir.filePath(QStringLiteral("missing"))), QStringList());
    }

    // Built-in stems resolve to the resource path ":/qss/<stem>.css", and other stems resolve to
    // "<base>/skin/<stem>.css". A stem that is empty, absolute, contains a backslash or climbs
    // with ".." gets an empty path.
    void sheetPaths_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("path");
        QTest::newRow("built in") << QStringLiteral("silverywhite")
                                  << QStringLiteral(":/qss/silverywhite.css");
        QTest::newRow("user skin") << QStringLiteral("我的") << QStringLiteral("/opt/mz/skin/我的.css");
        QTest::newRow("parent folder") << QStringLiteral("../../etc/x") << QString();
        QTest::newRow("dots only") << QStringLiteral("..") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QString();
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void sheetPaths()
    {
        QFETCH(QString, stem);
        QFETCH(QString, path);
        // "/opt/mz" is only a path string. The user-skin row expects a path even though no such
        // file exists.
        QCOMPARE(SkinCatalog::sheetPath(stem, QStringLiteral("/opt/mz")), path);
    }
};

// The test runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSkinSheet)
#include "tst_skinsheet.moc"
