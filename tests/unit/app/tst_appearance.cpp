/*
 * Checks how Appearance turns a Settings object and a loaded skin sheet into style-sheet strings
 * for the text areas, the table, the blind cover and the title bar, and how it reads the panel
 * colour from a skin's trailing comment block. Each test builds a Settings, hands it to an
 * Appearance, then changes fields or calls skinLoaded, and the later queries reflect those
 * changes, so the settings are read when asked rather than fixed at construction. The static
 * backgroundPicture and windowSheet look under the captured DataFolder, and reset rewrites a
 * Settings to defaults while leaving Style alone.
 */
#include "core/app/appearance.h"
#include "core/app/datafolder.h"
#include "core/app/settings.h"
#include "core/app/skinsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The colour block as the built-in flat files end: eight comment lines, CR LF.
QString block(const QStringList &colours, const QString &end = QStringLiteral("\r\n"))
{
    static const QStringList labels = {
        "TextColor:",      "PanelColor:",     "BorderColor:",  "NormalColorStart:",
        "NormalColorEnd:", "DarkColorStart:", "DarkColorEnd:", "HighColor:"};
    QString text;
    for (int i = 0; i < labels.size(); ++i)
        text += QStringLiteral("/*") + labels.at(i) + colours.value(i) + QStringLiteral("*/") + end;
    return text;
}

// Eight colours in label order; the second, #EBECF0, is the panel colour that the rows holding a
// whole block expect back.
const QStringList kDarkGray = {"#5D5C6C", "#EBECF0", "#A9ACB5", "#D8D9DE",
                               "#C8C8D0", "#EFF0F4", "#DDE0E7", "#00BB9E"};

} // namespace

// How the work areas are painted from the loaded skin and the user's colours.
class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void panelColourComesFromTheColourBlock_data()
    {
        // stem is the skin name given to readPanelColor, text is the sheet body it parses, and
        // panel is the colour expected afterwards.
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("panel");
        // The QPalette background in this line is not taken as the panel colour: the row holding
        // only this line expects the earlier #123456.
        const QString head = QStringLiteral("QPalette{background:#EBECF0;}*{outline:0px;color:#5D5C6C;}\r\n");
        QTest::newRow("flat file") << "darkgray" << head + block(kDarkGray) << "#EBECF0";
        // For the stem white the panel colour is #FFFFFF even though the block says #EBECF0.
        QTest::newRow("classic is white whatever it holds")
            << "white" << head + block(kDarkGray) << "#FFFFFF";
        QTest::newRow("user skin with a block") << "mine" << head + block(kDarkGray) << "#EBECF0";
        // Without a block the colour primed by the test method stays.
        QTest::newRow("no block keeps the colour before") << "mine" << head << "#123456";
        // chopped(2) drops the final CR LF, and the last line is still parsed.
        QTest::newRow("last line without its end")
            << "mine" << head + block(kDarkGray).chopped(2) << "#EBECF0";
        // LF ends survive the clean-up: the final line break makes a ninth part.
        QTest::newRow("LF and a final line break") << "mine" << head + block(kDarkGray, "\n") << "#123456";
        // The replace removes the empty HighColor line that block writes for a seventh-colour
        // list, leaving seven lines; that is not enough, so the primed colour stays.
        QTest::newRow("seven colours")
            << "mine" << head + block(kDarkGray.mid(0, 7)).replace("/*HighColor:*/\r\n", "") << "#123456";
    }
    void panelColourComesFromTheColourBlock()
    {
        QFETCH(QString, stem);
        QFETCH(QString, text);
        QFETCH(QString, panel);
        Settings values;
        Appearance appearance(values);
        // Primes the panel colour to #123456 with a full block whose first two lines are swapped
        // in, so each row starts from a known value that is not the default; mid keeps the block
        // from the BorderColor line on.
        appearance.readPanelColor(QStringLiteral("mine"),
                                  QStringLiteral("/*TextColor:#000000*/\r\n/*PanelColor:#123456*/\r\n") +
                                      block(kDarkGray).mid(block(kDarkGray).indexOf("/*BorderColor")));
        QCOMPARE(appearance.panelColour(), QStringLiteral("#123456"));
        appearance.readPanelColor(stem, text);
        QCOMPARE(appearance.panelColour(), panel);
    }

    void skinFlagsFollowTheLoadedSheet()
    {
        Settings values;
        Appearance appearance(values);
        // Before any skin is loaded the panel colour is #FFFFFF.
        QCOMPARE(appearance.panelColour(), QStringLiteral("#FFFFFF"));
        // A sheet with a QTextEdit rule and no QTableView rule sets only the text-area flag.
        appearance.skinLoaded(
            QStringLiteral("mine"),
            SkinSheet::fromBytes("QPalette{background:#000000;}QTextEdit{background-color:red}"));
        QVERIFY(appearance.skinStylesTextAreas());
        QVERIFY(!appearance.skinStylesTable());
        // A second load replaces both flags rather than adding to them, and the stem white does
        // not block the table flag.
        appearance.skinLoaded(QStringLiteral("white"),
                              SkinSheet::fromBytes("QTableView{background-color:red}"));
        QVERIFY(!appearance.skinStylesTextAreas());
        QVERIFY(appearance.skinStylesTable());
    }

    void textAreaSheets_data()
    {
        // skinPaints adds a QTextEdit rule to the skin, picture turns on both background switches,
        // custom sets StylePriorityFlag; reference and typing are the expected sheets.
        QTest::addColumn<bool>("skinPaints");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("typing");
        // textAreaSheet returns an optional, and value_or maps an empty one to this marker.
        const QString none = QStringLiteral("(none)");
        // The reference area pairs Dbj with Ztcd and the typing area pairs Gbj with Ztcg.
        QTest::newRow("own colours") << false << false << true
                                     << "QTextEdit{background-color:#dbdbdb;color:#111111;}"
                                     << "QTextEdit{background-color:#eeeeee;color:#222222;}";
        // Without custom colours both areas take the panel colour read from the block.
        QTest::newRow("panel colour") << false << false << false << "QTextEdit{background-color:#EBECF0;}"
                                      << "QTextEdit{background-color:#EBECF0;}";
        // When the skin paints the areas only the user's text colour is set, and the background is
        // left to the skin.
        QTest::newRow("skin paints, own text") << true << false << true << "QTextEdit{color:#111111;}"
                                               << "QTextEdit{color:#222222;}";
        // Skin painting and no custom colours give no sheet at all.
        QTest::newRow("skin paints") << true << false << false << none << none;
        // With picture on, skinPaints changes nothing: both variants expect the same transparent
        // background.
        for (bool skinPaints : {false, true}) {
            const char *tag = skinPaints ? "skin paints" : "skin does not paint";
            QTest::addRow("picture, own text, %s", tag)
                << skinPaints << true << true
                << "QTextEdit{background-color: rgba(255, 255, 224, 0%);color:#111111;}"
                << "QTextEdit{background-color: rgba(255, 255, 224, 0%);color:#222222;}";
            QTest::addRow("picture, %s", tag)
                << skinPaints << true << false << "QTextEdit{background-color: rgba(255, 255, 224, 0%);}"
                << "QTextEdit{background-color: rgba(255, 255, 224, 0%);}";
        }
    }
    void textAreaSheets()
    {
        QFETCH(bool, skinPaints);
        QFETCH(bool, picture);
        QFETCH(bool, custom);
        QFETCH(QString, reference);
        QFETCH(QString, typing);
        Settings values;
        values.Ztcd = QStringLiteral("#111111");
        values.Ztcg = QStringLiteral("#222222");
        values.Dbj = QStringLiteral("#dbdbdb");
        values.Gbj = QStringLiteral("#eeeeee");
        values.OpenBackground = picture;
        values.FullScreenBackground = picture;
        values.StylePriorityFlag = custom;
        Appearance appearance(values);
        // The block is appended to the sheet so the panel colour becomes #EBECF0 for the row where
        // neither custom colours nor the skin apply.
        appearance.skinLoaded(
            QStringLiteral("darkgray"),
            SkinSheet::fromBytes(
                (skinPaints ? QByteArray("QTextEdit{background-color:red}\r\n") : QByteArray()) +
                block(kDarkGray).toLatin1()));
        QCOMPARE(appearance.textAreaSheet(Appearance::Area::Reference).value_or("(none)"), reference);
        QCOMPARE(appearance.textAreaSheet(Appearance::Area::Typing).value_or("(none)"), typing);
        // The reference text is given its background only where the area sheet sets one.
        QCOMPARE(appearance.referenceRepaintWanted(), !skinPaints && !picture);
        // Traced for the own-colours row: neither skinPaints nor picture is set and custom is, so
        // the expected background is Dbj, #dbdbdb.
        QCOMPARE(appearance.referenceTextBackground(), skinPaints || picture ? QString()
                                                       : custom              ? QStringLiteral("#dbdbdb")
                                                                             : QStringLiteral("#EBECF0"));
    }

    void pictureModeNeedsBothSwitches()
    {
        Settings values;
        Appearance appearance(values);
        // Set after construction; FullScreenBackground alone is not picture mode, so the typing
        // sheet still uses the default #FFFFFF.
        values.FullScreenBackground = true;
        QVERIFY(!appearance.pictureMode());
        QCOMPARE(*appearance.textAreaSheet(Appearance::Area::Typing),
                 QStringLiteral("QTextEdit{background-color:#FFFFFF;}"));
        // Once OpenBackground is also on, picture mode is reported.
        values.OpenBackground = true;
        QVERIFY(appearance.pictureMode());
    }

    void tableBlindAndTitleSheets()
    {
        Settings values;
        values.Tbj = QStringLiteral("#abcdef");
        values.Gbj = QStringLiteral("#fedcba");
        Appearance appearance(values);
        // By default the table and the blind both use #FFFFFF, and the blind uses one colour for
        // both background and text.
        QCOMPARE(appearance.tableSheet(), QStringLiteral("QTableView{background-color:#FFFFFF}"));
        QCOMPARE(appearance.blindSheet(), QStringLiteral("background-color:#FFFFFF;color:#FFFFFF;"));
        // With custom colours the table follows Tbj and the blind follows Gbj.
        values.StylePriorityFlag = true;
        QCOMPARE(appearance.tableSheet(), QStringLiteral("QTableView{background-color:#abcdef}"));
        QCOMPARE(appearance.blindSheet(), QStringLiteral("background-color:#fedcba;color:#fedcba;"));
        // A skin with its own QTableView rule makes the table transparent even with custom colours
        // on.
        appearance.skinLoaded(QStringLiteral("mine"),
                              SkinSheet::fromBytes("QTableView{background-color:#000}"));
        QCOMPARE(appearance.tableSheet(),
                 QStringLiteral("QTableView{background-color: rgba(255, 255, 224, 0%);}"));

        // The style black gets a vertical gradient, while darkgray and the user skin mine both get
        // none.
        values.Style = QStringLiteral("black");
        QCOMPARE(
            appearance.titleBarSheet(),
            QStringLiteral("background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #4D4D4D,stop:1 "
                           "#292929);"));
        QVERIFY(!appearance.userSkin());
        values.Style = QStringLiteral("darkgray");
        QCOMPARE(appearance.titleBarSheet(), QStringLiteral("background:none"));
        values.Style = QStringLiteral("mine");
        QCOMPARE(appearance.titleBarSheet(), QStringLiteral("background:none"));
        QVERIFY(appearance.userSkin());
    }

    void backgroundPicturePrefersTheJpg()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        // The temporary folder is made current and then captured, so backgroundPicture looks
        // inside it; with no images folder it returns an empty string.
        QDir::setCurrent(dir.path());
        DataFolder::capture();
        QCOMPARE(Appearance::backgroundPicture(), QString());
        QVERIFY(QDir().mkdir(QStringLiteral("images")));
        QFile png(QStringLiteral("images/background.png"));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.close();
        // The path comes back relative, with a ./ prefix.
        QCOMPARE(Appearance::backgroundPicture(), QStringLiteral("./images/background.png"));
        QCOMPARE(Appearance::windowSheet(Appearance::backgroundPicture()),
                 QStringLiteral("#frmMain{background-image:url(./images/background.png)}"));
        QFile jpg(QStringLiteral("images/background.jpg"));
        QVERIFY(jpg.open(QIODevice::WriteOnly));
        jpg.close();
        // With both files present the jpg is chosen.
        QCOMPARE(Appearance::backgroundPicture(), QStringLiteral("./images/background.jpg"));
        // An empty picture path gives background-image:none.
        QCOMPARE(Appearance::windowSheet(QString()), QStringLiteral("#frmMain{background-image:none}"));
        // Restores the working directory and captures it again so later tests see the original
        // folder.
        QDir::setCurrent(before);
        DataFolder::capture();
    }

    void resetKeepsTheSkin()
    {
        Settings values;
        // Style is set to a value that reset must keep.
        values.Style = QStringLiteral("purple");
        values.Font1 = QStringLiteral("Sans,12,-1,5,50,0,0,0,0,0");
        values.Ztcd = values.Ztcg = values.Dbj = values.Gbj = values.Tbj = values.Rc = values.Wc =
            values.Bjone = values.Bjtwo = values.Bmcolor = QStringLiteral("#010203");
        values.OpenBackground = values.FullScreenBackground = values.StylePriorityFlag = true;
        values.Dheight = values.Gheight = values.Theight = 1;
        // reset clears Font1, sets the ten colours to their listed defaults, turns the three
        // switches off and sets the heights to 6, 2 and 2.
        Appearance::reset(values);
        QCOMPARE(values.Style, QStringLiteral("purple"));
        QCOMPARE(values.Font1, QString());
        QCOMPARE(QStringList({values.Ztcd, values.Ztcg, values.Dbj, values.Gbj, values.Tbj, values.Rc,
                              values.Wc, values.Bjone, values.Bjtwo, values.Bmcolor}),
                 QStringList({"#000000", "#000000", "#f4f7fc", "#f4f7fc", "#f4f7fc", "#ccc", "#FF3030",
                              "#0000ff", "#FFC125", "#FF3030"}));
        QVERIFY(!values.OpenBackground && !values.FullScreenBackground && !values.StylePriorityFlag);
        QCOMPARE(QList<int>({values.Dheight, values.Gheight, values.Theight}), QList<int>({6, 2, 2}));
    }
};

QTEST_GUILESS_MAIN(TestAppearance)
#include "tst_appearance.moc"
