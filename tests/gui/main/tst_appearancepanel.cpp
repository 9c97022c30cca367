// Skins, the appearance entries and the blind-mode colours, on a panel built without the main window.
#include "core/app/datafolder.h"
#include "core/app/menutree.h"
#include "core/app/settingsstore.h"
#include "core/app/skincatalog.h"
#include "core/session/typingsession.h"
#include "gui/main/appearancedialogs.h"
#include "gui/main/appearancepanel.h"
#include "gui/main/resulttableview.h"
#include "gui/shell/contrast.h"
#include "gui/shell/skinloader.h"
#include "panelrig.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <QTextBlock>

namespace
{

// Answers the panel's dialog requests with whatever the test put in `colour` and `font`, and
// records what was asked: the number of colour requests, the font offered first, and each error
// text. The fixture resets it in init so no answer leaks between tests.
class FakeAppearanceDialogs : public AppearanceDialogs
{
public:
    QString chooseColour(QWidget *) override
    {
        ++colourDialogs;
        return colour;
    }
    // Saves the font the panel offered before it returns `font`. A nullopt answer acts as a
    // dismissed dialog: fontIsChosenFromTheShownFontAndKept expects Font1 to stay empty after one.
    std::optional<QFont> chooseFont(const QFont &initial, QWidget *) override
    {
        fontShownFirst = initial;
        return font;
    }
    void showError(const QString &text) override { errors << text; }

    // An empty string here is treated by colourEntries as a cancelled colour dialog, which must
    // leave the style sheets untouched.
    QString colour;
    std::optional<QFont> font;
    QFont fontShownFirst;
    int colourDialogs = 0;
    QStringList errors;
};

// Shortens Contrast::ratio for the readability checks, which all require at least 4.5.
double contrast(const QColor &a, const QColor &b)
{
    return Contrast::ratio(a, b);
}

/// What an area shows: its background (a corner of the viewport) and the colour of the strongest
/// contrast to it, which is the text colour when there is text.
struct Shown {
    QColor background;
    QColor ink;
    double ratio = 1;
    int colours = 0;
};

// Takes the background from pixel (1, 1) of the viewport grab. It then scans every pixel, keeps
// the colour that contrasts most with that background, and counts the distinct RGB values. A grab
// of one colour gives colours 1 and leaves ink at the background, since no pixel beats the
// starting ratio of 1.
Shown shown(QTextEdit *area)
{
    const QImage image = area->viewport()->grab().toImage();
    Shown result;
    result.background = image.pixelColor(1, 1);
    result.ink = result.background;
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            seen.insert(colour.rgb());
            const double ratio = contrast(colour, result.background);
            if (ratio > result.ratio) {
                result.ratio = ratio;
                result.ink = colour;
            }
        }
    }
    // The blind-mode test relies on this count: 1 means nothing but the background was drawn, so
    // any text is painted in the background colour.
    result.colours = seen.size();
    return result;
}

/// The strongest ink on the title line and how well it reads on what is behind it: each row of the
/// grab is measured against that row's own background (its last pixel; the text sits at the left),
/// or, for text on a band of its own, against `band`.
struct TitleInk {
    QColor ink;
    double ratio = 0;
    bool bandShown = false;
};

// Grabs the window rather than the label itself, over the label's rectangle mapped into window
// coordinates, so whatever the title bar paints behind the label is part of the image.
TitleInk titleInk(QWidget *window, QLabel *title, const QColor &band = QColor())
{
    const QImage image = window->grab(QRect(title->mapTo(window, QPoint(0, 0)), title->size())).toImage();
    TitleInk result;
    // Starts at 1, so a pixel becomes the ink only if it contrasts with its row's background. If
    // none does, ink stays an invalid QColor.
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y) {
        // With no band, each row is judged against its own right-most pixel. A gradient bar
        // therefore gets a different background per row.
        const QColor background = band.isValid() ? band : image.pixelColor(image.width() - 1, y);
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Set only when some pixel exactly equals the band colour, which shows the band was
            // actually painted.
            result.bandShown = result.bandShown || (band.isValid() && colour == band);
            const double ratio = Contrast::ratio(colour, background);
            if (ratio > strongest) {
                strongest = ratio;
                result.ink = colour;
            }
        }
    }
    // With a band the text sits on one known colour, so the best contrast found is the ratio
    // reported.
    if (band.isValid()) {
        result.ratio = strongest;
        return result;
    }
    // The ink has to read on every row of the bar that text is drawn on, not only where it was found.
    result.ratio = 21;
    // Starts high and is lowered by the worst row. A row counts as inked when any pixel differs
    // from its right-most pixel, and the chosen ink is then measured against that row's
    // background.
    for (int y = 0; y < image.height(); ++y) {
        const QColor background = image.pixelColor(image.width() - 1, y);
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixelColor(x, y) != background;
        if (inked)
            result.ratio = std::min(result.ratio, Contrast::ratio(result.ink, background));
    }
    return result;
}

// Needs red to lead both other channels by more than 40. For example #FF3030 passes (255 > 48 +
// 40), while #808080 and #FF8080 fail.
bool looksRed(const QColor &colour)
{
    return colour.red() > colour.green() + 40 && colour.red() > colour.blue() + 40;
}

} // namespace

// Runs each test on a fresh PanelRig and a hand-built window: a title bar with its label, two text
// areas and a result table. The panel is built over these, and every test drives it through the
// same menu actions a user would trigger.
class TestAppearancePanel : public QObject
{
    Q_OBJECT

    QTemporaryDir dataDir;
    // Rebuilt in init and destroyed in cleanup. The widgets below are children of its window, so
    // they die with it.
    std::unique_ptr<PanelRig> rig;
    // The panel is given this object, so replies set here reach the panel.
    FakeAppearanceDialogs dialogs;
    // Each pointer is set in init and is only valid until cleanup resets the rig.
    QWidget *titleBar = nullptr;
    QLabel *title = nullptr;
    QTextEdit *reference = nullptr;
    QTextEdit *typing = nullptr;
    ResultTableView *table = nullptr;
    AppearancePanel *panel = nullptr;

    // Settings of the rig's session, where the panel saves choices such as Style, the colour keys
    // and Font1.
    Settings &values() { return rig->session.settings; }

    // Returns the first menu action bound to `command` whose text matches `text`, or the first one
    // at all when `text` is empty. Returns nullptr when none exists.
    QAction *entry(const QString &command, const QString &text = QString())
    {
        for (QAction *action : rig->menus.actions(command)) {
            if (text.isEmpty() || action->text() == text)
                return action;
        }
        return nullptr;
    }

    // If the label has no menu entry, QVERIFY2 records the failure and returns from this helper
    // only, not from the calling test.
    void chooseSkin(const QString &label)
    {
        QAction *action = entry(QStringLiteral("skinActionClick"), label);
        QVERIFY2(action, qPrintable(label));
        action->trigger();
    }

    // Writes into the skin folder under the temporary data folder. The QFile closes when it goes
    // out of scope at the end of the helper.
    void writeUserSkin(const QString &name, const QByteArray &bytes)
    {
        QFile file(dataDir.filePath(QStringLiteral("skin/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // Runs once for the whole class. The temporary folder becomes the working folder before
    // DataFolder::capture is called, and the three user skins are written before any rig builds
    // the skin menu.
    void initTestCase()
    {
        QVERIFY(dataDir.isValid());
        QDir::setCurrent(dataDir.path());
        DataFolder::capture();
        QVERIFY(QDir(dataDir.path()).mkdir(QStringLiteral("skin")));
        // The explicit length 32 is the NUL plus the 31 characters of the rule after it. A
        // QByteArray built from a char pointer without a length would stop at the NUL, so this
        // keeps bytes after the NUL in the file. userSkinIsReadUpToItsNulAsLatin1 checks those
        // bytes never reach the style sheet.
        writeUserSkin(
            QStringLiteral("mine.css"),
            QByteArray(
                "QPalette{background:#102030;}*{outline:0px;color:#E0E0E0;}\r\n"
                "QLabel{qproperty-text:'caf\xe9 \xe4\xbd\xa0';}\r\n"
                "/*TextColor:#E0E0E0*/\r\n/*PanelColor:#102030*/\r\n/*BorderColor:#000000*/\r\n"
                "/*NormalColorStart:#000000*/\r\n/*NormalColorEnd:#000000*/\r\n"
                "/*DarkColorStart:#000000*/\r\n/*DarkColorEnd:#000000*/\r\n/*HighColor:#00BB9E*/\r\n") +
                QByteArray("\0QTextEdit{background-color:red}", 32));
        // The file name of this user skin is also the label of a built-in skin.
        // aBuiltInLabelAsFileNameSelectsTheBuiltInSkin relies on that clash.
        writeUserSkin(QStringLiteral("白色.css"), QByteArray("QPalette{background:#000000;}"));
        // aSkinThatCannotBeReadKeepsTheCurrentOne deletes this file and writes it back at its end,
        // because initTestCase does not run again.
        writeUserSkin(QStringLiteral("gone.css"), QByteArray("QPalette{background:#000000;}"));
    }

    // Resets the settings and applies the silverywhite skin before the rig is built, so every test
    // starts from the default appearance.
    void init()
    {
        settings() = Settings();
        SkinLoader::apply(QStringLiteral("silverywhite"));
        // The menus are built from default Settings, so the entry texts and check marks start at
        // their defaults.
        rig = std::make_unique<PanelRig>(MenuTree::menuBar(Settings(), 0));
        dialogs = FakeAppearanceDialogs();
        auto *layout = new QVBoxLayout(rig->window.get());
        titleBar = new QWidget(rig->window.get());
        titleBar->setObjectName(QStringLiteral("widget_title"));
        // Fixes the bar's height so the title grabs cover a known band.
        titleBar->setFixedHeight(30);
        title = new QLabel(QStringLiteral("墨竹跟打器"), titleBar);
        title->setObjectName(QStringLiteral("lab_Title"));
        (new QHBoxLayout(titleBar))->addWidget(title);
        // Zero margins let the label fill the bar. titleInk grabs exactly the label's rectangle,
        // and with zero margins that rectangle spans the bar's full height.
        titleBar->layout()->setContentsMargins(0, 0, 0, 0);
        reference = new QTextEdit(rig->window.get());
        typing = new QTextEdit(rig->window.get());
        // The table shows the session's own result table, so cells set in the session appear in
        // this view.
        table = new ResultTableView(rig->session.session->resultTable(), rig->window.get());
        for (QWidget *widget : {titleBar, static_cast<QWidget *>(reference), static_cast<QWidget *>(typing),
                                static_cast<QWidget *>(table)})
            layout->addWidget(widget);
        rig->window->setObjectName(QStringLiteral("frmMain"));
        // frmMain is the name the background-picture rule selects, as in
        // "#frmMain{background-image:...}" checked later.
        rig->window->resize(400, 500);
        // The window shows each installed text before the panel paints it.
        connect(rig->session.session.get(), &TypingSession::referenceTextSet, reference,
                &QTextEdit::setPlainText);
        // Built after the referenceTextSet connection above. Slots on one signal run in connection
        // order, so the area already holds the text when any handler the panel adds runs.
        panel = new AppearancePanel(*rig->context,
                                    {rig->window.get(), titleBar, reference, typing, table, title}, dialogs);
        // Fills rig->commands, which rig->run and the menu connection below look up by name.
        panel->registerCommands(rig->context->commands);
        // The menus run the commands as the main window runs them.
        connect(&rig->menus, &MenuBuilder::commandChosen, panel,
                [this](const QString &command, const QString &text) {
                    // A menu command the panel never registered fails here; the lookup in rig->run
                    // would otherwise call an empty handler.
                    QVERIFY2(rig->commands.contains(command), qPrintable(command));
                    rig->run(command, text);
                });
        // Paints the default appearance before the window is shown, which the default-colour
        // checks depend on.
        panel->applyAppearance();
        rig->window->show();
    }

    // Destroying the rig destroys its window and the child widgets. Only `panel` is cleared; the
    // other widget pointers are stale until the next init.
    void cleanup()
    {
        rig.reset();
        panel = nullptr;
    }

    // With no skin chosen, the panel colour is #FFFFFF and each area's style sheet carries it.
    void defaultsPaintTheAreasInThePanelColour()
    {
        QCOMPARE(panel->appearance().panelColour(), QStringLiteral("#FFFFFF"));
        QCOMPARE(reference->styleSheet(), QStringLiteral("QTextEdit{background-color:#FFFFFF;}"));
        QCOMPARE(typing->styleSheet(), QStringLiteral("QTextEdit{background-color:#FFFFFF;}"));
        QCOMPARE(table->styleSheet(), QStringLiteral("QTableView{background-color:#FFFFFF}"));
        // 26 pt unless the user chose a font; the documents keep it through a repaint.
        QCOMPARE(reference->document()->defaultFont().pointSize(), 26);
        QCOMPARE(typing->document()->defaultFont().pointSize(), 26);
        reference->setHtml(QStringLiteral("<span style='background-color:#ccc;'>春</span>眠"));
        QCOMPARE(QFontInfo(reference->document()->defaultFont()).pointSize(), 26);
        // A cursor taller than 26 pixels shows the rich text was still laid out at the large font,
        // not at a small default.
        QCOMPARE(reference->cursorRect().height() > 26, true);
    }

    // The menu lists the 24 built-in entries first. The user skins follow, named by file name
    // without ".css", then a separator ("-" here) and the market entry.
    void skinMenuListsBuiltInAndUserSkinsAndTheMarket()
    {
        QMenu *menu = rig->menus.menu(QStringLiteral("皮肤"));
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts.mid(0, 24), SkinCatalog::menuLabels());
        QCOMPARE(texts.mid(24), QStringList({"gone", "mine", "白色", "-", "前往皮肤市场"}));
        // One check mark, on the configured skin.
        int checked = 0;
        for (const QAction *action : menu->actions())
            checked += action->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        // Exactly one entry is checked, and it belongs to silverywhite, the skin applied in init.
        QVERIFY(entry(QStringLiteral("skinActionClick"), QStringLiteral("银白色"))->isChecked());
    }

    // The second window shows that the style sheet is set on the whole application, not only on
    // the panel's widgets.
    void choosingASkinAppliesItAtOnceAndIsSaved()
    {
        QWidget other; // another open window
        other.show();
        chooseSkin(QStringLiteral("深灰色"));
        QCOMPARE(values().Style, QStringLiteral("darkgray"));
        QCOMPARE(panel->appearance().panelColour(), QStringLiteral("#EBECF0"));
        QVERIFY(qApp->styleSheet().startsWith(QLatin1String("QPalette{background:#EBECF0;}")));
        QCOMPARE(other.palette().color(QPalette::Button), QColor(QStringLiteral("#EBECF0")));
        QCOMPARE(typing->styleSheet(), QStringLiteral("QTextEdit{background-color:#EBECF0;}"));
        // The darkgray skin clears the title bar's background, while the skin chosen next paints
        // it with a gradient.
        QCOMPARE(titleBar->styleSheet(), QStringLiteral("background:none"));
        QVERIFY(entry(QStringLiteral("skinActionClick"), QStringLiteral("深灰色"))->isChecked());
        chooseSkin(QStringLiteral("黑色"));
        QCOMPARE(panel->appearance().panelColour(), QStringLiteral("#FFFFFF"));
        QVERIFY(titleBar->styleSheet().contains(QLatin1String("stop:0 #4D4D4D,stop:1 #292929")));
    }

    // mine.css holds a rule after its NUL; the checks below prove the text after the NUL never
    // reaches the application's style sheet.
    void userSkinIsReadUpToItsNulAsLatin1()
    {
        chooseSkin(QStringLiteral("mine"));
        QCOMPARE(values().Style, QStringLiteral("mine"));
        QVERIFY(dialogs.errors.isEmpty());
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("caf\u00e9 \u00e4\u00bd\u00a0")));
        QVERIFY(!qApp->styleSheet().contains(QLatin1String("QTextEdit{background-color")));
        // The rule after the NUL would style text areas; the skin is read without it, so it is
        // reported as not styling them.
        QVERIFY(!panel->appearance().skinStylesTextAreas());
        QCOMPARE(panel->appearance().panelColour(), QStringLiteral("#102030"));
        // A user skin has no picture: the entries say so and change nothing.
        entry(QStringLiteral("backgroundImageSlot"))->trigger();
        QCOMPARE(rig->notices.last(),
                 QStringLiteral("该功能仅自带皮肤支持，自定义皮肤请通过编辑皮肤源文件方式实现"));
        QVERIFY(!values().OpenBackground);
    }

    // Two entries share one label: the built-in skin and the user file with that name. The user
    // skins are listed after the built-ins, so last() is the file's entry. Triggering it still
    // selects the built-in "white".
    void aBuiltInLabelAsFileNameSelectsTheBuiltInSkin()
    {
        chooseSkin(QStringLiteral("深灰色"));
        const QList<QAction *> whites = [this] {
            QList<QAction *> found;
            for (QAction *action : rig->menus.actions(QStringLiteral("skinActionClick")))
                if (action->text() == QStringLiteral("白色"))
                    found << action;
            return found;
        }();
        QCOMPARE(whites.size(), 2);
        whites.last()->trigger();
        QCOMPARE(values().Style, QStringLiteral("white"));
        QCOMPARE(panel->appearance().panelColour(), QStringLiteral("#FFFFFF"));
    }

    // Three texts that must not load: a file deleted after the menu was built, a path climbing out
    // through "..", and an absolute path into the skin folder.
    void aSkinThatCannotBeReadKeepsTheCurrentOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("deleted after start") << QStringLiteral("gone");
        QTest::newRow("parent folder") << QStringLiteral("../skin/mine");
        QTest::newRow("absolute") << dataDir.filePath(QStringLiteral("skin/mine"));
    }
    void aSkinThatCannotBeReadKeepsTheCurrentOne()
    {
        QFETCH(QString, text);
        chooseSkin(QStringLiteral("深灰色"));
        const QString sheet = qApp->styleSheet();
        // Removed after the rig's menu was built, so the "gone" entry still exists but its file no
        // longer does.
        QFile::remove(dataDir.filePath(QStringLiteral("skin/gone.css")));
        QAction *gone = entry(QStringLiteral("skinActionClick"), QStringLiteral("gone"));
        if (text == QLatin1String("gone"))
            gone->trigger();
        else
            rig->run(QStringLiteral("skinActionClick"), text);
        // The refusal is reported once, naming the text. The saved Style, the application's style
        // sheet, the panel colour and the check mark all stay on darkgray.
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors.first().contains(text));
        QCOMPARE(values().Style, QStringLiteral("darkgray"));
        QCOMPARE(qApp->styleSheet(), sheet);
        QCOMPARE(panel->appearance().panelColour(), QStringLiteral("#EBECF0"));
        QVERIFY(entry(QStringLiteral("skinActionClick"), QStringLiteral("深灰色"))->isChecked());
        QVERIFY(!gone->isChecked());
        // Restores the file for the later data rows and tests.
        writeUserSkin(QStringLiteral("gone.css"), QByteArray("QPalette{background:#000000;}"));
    }

    // The market entry only opens a page: the skin stays silverywhite and exactly one URL reaches
    // the opener.
    void marketOpensItsPageAndChangesNothing()
    {
        chooseSkin(QStringLiteral("前往皮肤市场"));
        QCOMPARE(rig->opened.size(), 1);
        QVERIFY(rig->opened.first().path().endsWith(QLatin1String("/Home/Resource/resourceList")));
        // No query part is expected, because the session has no logged-in user.
        QVERIFY(!rig->opened.first().hasQuery()); // not logged in
        QCOMPARE(values().Style, QStringLiteral("silverywhite"));
    }

    // customOnly marks the entries that are refused until custom priority is switched on. The last
    // two take effect without it.
    void colourEntries_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("customOnly");
        QTest::newRow("ztcd") << "ztcdSlot" << true;
        QTest::newRow("ztcg") << "ztcgSlot" << true;
        QTest::newRow("dbj") << "dbjSlot" << true;
        QTest::newRow("gbj") << "gbjSlot" << true;
        QTest::newRow("cbj") << "cbjSlot" << true;
        QTest::newRow("rc") << "rcSlot" << false;
        QTest::newRow("wc") << "wcSlot" << false;
    }
    // Each entry must change exactly one of the seven saved colour keys. The new colour must then
    // show in an area's style sheet, or, for the comparison colours, in the session's markup.
    void colourEntries()
    {
        QFETCH(QString, command);
        QFETCH(bool, customOnly);
        const Settings before = values();
        auto sheets = [this] {
            return QStringList({reference->styleSheet(), typing->styleSheet(), table->styleSheet()});
        };
        // Without custom priority the reserved entries refuse; a cancelled dialog changes nothing.
        dialogs.colour = QStringLiteral("#123456");
        entry(command)->trigger();
        QCOMPARE(dialogs.errors, customOnly ? QStringList({"请先开启自定义优先！"}) : QStringList());
        if (customOnly) {
            QCOMPARE(dialogs.colourDialogs, 0);
            // Turns custom priority on. The entry's text switches to the label that would turn it
            // off again.
            entry(QStringLiteral("stylePrioritySlot"))->trigger();
            QCOMPARE(entry(QStringLiteral("stylePrioritySlot"))->text(), QStringLiteral("开启系统优先"));
            // An empty answer acts as a cancelled dialog: the check below expects all three style
            // sheets unchanged.
            dialogs.colour = QString();
            const QStringList shown = sheets();
            entry(command)->trigger();
            QCOMPARE(sheets(), shown);
            dialogs.colour = QStringLiteral("#123456");
            entry(command)->trigger();
        }
        const QString keys[] = {values().Ztcd, values().Ztcg, values().Dbj, values().Gbj,
                                values().Tbj,  values().Rc,   values().Wc};
        const QString wasKeys[] = {before.Ztcd, before.Ztcg, before.Dbj, before.Gbj,
                                   before.Tbj,  before.Rc,   before.Wc};
        int changed = 0;
        // Counts the keys that differ from the snapshot taken before the entry ran; anything other
        // than 1 fails.
        for (int i = 0; i < 7; ++i)
            changed += keys[i] != wasKeys[i] ? 1 : 0;
        QCOMPARE(changed, 1);
        if (customOnly) {
            QVERIFY2(sheets().join(QString()).contains(QLatin1String("#123456")),
                     qPrintable(sheets().join('\n')));
        } else {
            // The comparison takes the colour at once.
            QSignalSpy markup(rig->session.session.get(), &TypingSession::referenceMarkupChanged);
            // Two commits make the session compare typed text and emit new reference markup, whose
            // last emission must carry the chosen colour.
            rig->session.commit(QStringLiteral("F"));
            rig->session.commit(QStringLiteral("x"));
            QVERIFY(!markup.isEmpty());
            QVERIFY(markup.last().first().toString().contains(QLatin1String("#123456")));
        }
    }

    // Commits that move the session past position 0 count as typing in progress. Custom priority
    // is then refused with an error and StylePriorityFlag stays false.
    void customPriorityIsRefusedDuringTyping()
    {
        rig->session.commit(QStringLiteral("F"));
        rig->session.commit(QStringLiteral("3"));
        QVERIFY(rig->session.session->position() > 0);
        entry(QStringLiteral("stylePrioritySlot"))->trigger();
        QCOMPARE(dialogs.errors, QStringList({"跟打过程中无法操作该功能！"}));
        QVERIFY(!values().StylePriorityFlag);
    }

    void fontIsChosenFromTheShownFontAndKept()
    {
        dialogs.font = std::nullopt;
        entry(QStringLiteral("fontSlot"))->trigger();
        // The dialog opens on the areas' current 26 pt font, not on a default font.
        QCOMPARE(dialogs.fontShownFirst.pointSize(), 26);
        QVERIFY(values().Font1.isEmpty());
        dialogs.font = QFont(QStringLiteral("DejaVu Sans"), 18);
        entry(QStringLiteral("fontSlot"))->trigger();
        QCOMPARE(typing->document()->defaultFont().pointSize(), 18);
        QCOMPARE(reference->document()->defaultFont().family(), QStringLiteral("DejaVu Sans"));
        // The chosen font is saved as QFont::toString, and a later skin change reapplies it.
        QCOMPARE(values().Font1, dialogs.font->toString());
        // A skin change keeps the chosen font.
        chooseSkin(QStringLiteral("紫色"));
        QCOMPARE(typing->document()->defaultFont().pointSize(), 18);
    }

    // Covers the picture switch and the full-window switch, both without and with a picture file,
    // then the reset entry.
    void backgroundPictureAndFullWindowMode()
    {
        QAction *picture = entry(QStringLiteral("backgroundImageSlot"));
        QAction *full = entry(QStringLiteral("fullScreenBackgroundSlot"));
        // Without a picture file: the notice, and the switch stays off.
        picture->trigger();
        QCOMPARE(rig->notices.last(),
                 QStringLiteral("将背景图片命名为background.jpg放置于跟打器同目录images文件夹下"));
        QVERIFY(!values().OpenBackground);
        // The full-window switch works alone but leaves the areas opaque.
        full->trigger();
        QVERIFY(values().FullScreenBackground);
        QCOMPARE(full->text(), QStringLiteral("关闭背景图全屏"));
        QCOMPARE(typing->styleSheet(), QStringLiteral("QTextEdit{background-color:#FFFFFF;}"));

        // The picture is a plain 8x8 dark green PNG in the images folder under the working folder.
        // The style sheet refers to that folder by the relative path ./images.
        QVERIFY(QDir(dataDir.path()).mkpath(QStringLiteral("images")));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(dataDir.filePath(QStringLiteral("images/background.png"))));
        picture->trigger();
        QVERIFY(values().OpenBackground);
        QCOMPARE(picture->text(), QStringLiteral("关闭背景图"));
        QCOMPARE(rig->window->styleSheet(),
                 QStringLiteral("#frmMain{background-image:url(./images/background.png)}"));
        QCOMPARE(titleBar->styleSheet(), QStringLiteral("background:none"));
        // With the picture on, the areas and the table become fully transparent, so the picture
        // shows through them.
        QCOMPARE(typing->styleSheet(),
                 QStringLiteral("QTextEdit{background-color: rgba(255, 255, 224, 0%);}"));
        QCOMPARE(table->styleSheet(),
                 QStringLiteral("QTableView{background-color: rgba(255, 255, 224, 0%);}"));
        // 外观重置 turns everything off again but keeps the skin.
        entry(QStringLiteral("resetAppearanceSlot"))->trigger();
        QVERIFY(!values().OpenBackground && !values().FullScreenBackground);
        QCOMPARE(picture->text(), QStringLiteral("打开背景图"));
        QCOMPARE(full->text(), QStringLiteral("开启背景图全屏"));
        QCOMPARE(rig->window->styleSheet(), QStringLiteral("#frmMain{background-image:none}"));
        QCOMPARE(typing->styleSheet(), QStringLiteral("QTextEdit{background-color:#FFFFFF;}"));
        QCOMPARE(values().Style, QStringLiteral("silverywhite"));
        // Deleted so later tests again find no picture.
        QFile::remove(dataDir.filePath(QStringLiteral("images/background.png")));
    }

    // The text typed in the session is fed into the area by hand, because this area is not tied to
    // the session.
    void blindModeHidesTheTypedTextUntilTheEnd()
    {
        TypingSession &session = *rig->session.session;
        session.mdSlot();
        session.loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不觉晓"));
        // The fourth character typed differs from the reference, so the session goes on without
        // finishing.
        rig->session.commitEach(QStringLiteral("春眠不对"));
        typing->setPlainText(rig->session.area.text());
        // Background and text share one colour, so the grab below finds only one distinct colour.
        QCOMPARE(typing->styleSheet(), QStringLiteral("background-color:#FFFFFF;color:#FFFFFF;"));
        Shown during = shown(typing);
        QCOMPARE(during.colours, 1);
        // A skin change during the session keeps the text hidden.
        chooseSkin(QStringLiteral("深黑色"));
        during = shown(typing);
        QCOMPARE(during.colours, 1);
        // The new skin's panel colour becomes the area's single colour, so the text is still
        // hidden after the skin change.
        QCOMPARE(during.background, QColor(QStringLiteral("#1F2026")));
        // The last character is typed: the session ends and the text shows again.
        rig->session.commit(QStringLiteral("晓"));
        // The clock tick after the last commit is what the test expects the session to need before
        // isFinished.
        rig->session.clock.tick();
        typing->setPlainText(rig->session.area.text());
        QVERIFY(session.isFinished());
        const Shown after = shown(typing);
        QVERIFY(after.colours > 1);
        QVERIFY(after.ratio >= 4.5);
        // A new round hides it again.
        session.resetSlot();
        typing->setPlainText(QStringLiteral("春"));
        QCOMPARE(shown(typing).colours, 1);
    }

    // Reads the background of the first fragment of the reference document. It returns an empty
    // string when the fragment has no background brush.
    void installedReferenceTextIsPaintedInTheAreaColour()
    {
        auto background = [this] {
            const QTextCharFormat format = reference->document()->begin().begin().fragment().charFormat();
            return format.background().style() == Qt::NoBrush ? QString()
                                                              : format.background().color().name();
        };
        TypingSession &session = *rig->session.session;
        session.loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不觉晓"));
        QCOMPARE(reference->toPlainText(), QStringLiteral("春眠不觉晓"));
        QCOMPARE(background(), QStringLiteral("#ffffff"));
        // Dbj is set directly and custom priority is switched on, so the next installed text takes
        // that colour instead of the panel colour.
        values().Dbj = QStringLiteral("#dbdbdb");
        entry(QStringLiteral("stylePrioritySlot"))->trigger();
        session.loadText(1, QStringLiteral("测试"), QStringLiteral("处处闻啼鸟"));
        QCOMPARE(background(), QStringLiteral("#dbdbdb"));
        // In full-window picture mode the picture shows through.
        values().OpenBackground = values().FullScreenBackground = true;
        session.loadText(1, QStringLiteral("测试"), QStringLiteral("夜来风雨声"));
        QCOMPARE(background(), QString());
    }

    void markedTextStaysReadable_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("typedInk");
        // A light skin's own text reads on the typed colour and keeps it; a dark skin's does not.
        QTest::newRow("light") << QStringLiteral("银白色") << QString();
        QTest::newRow("dark") << QStringLiteral("深黑色") << QStringLiteral("#000000");
    }
    void markedTextStaysReadable()
    {
        QFETCH(QString, skin);
        QFETCH(QString, typedInk);
        chooseSkin(skin);
        // Gives three fragments: the first character on #ccc, the second on #FF3030 inside it, and
        // the rest with no background.
        reference->setHtml(QStringLiteral("<span style='background-color:#ccc;float;'>春<span "
                                          "style='background-color:#FF3030;'>眠</span></span>不觉晓"));
        panel->keepMarkedTextReadable();
        QTextBlock block = reference->document()->begin();
        QStringList inks;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            inks << (format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name()
                                                                      : QString());
        }
        // Exactly three fragments are expected. Only the first fragment's ink depends on the skin,
        // as the data rows state.
        QCOMPARE(inks.size(), 3);
        QCOMPARE(inks.at(0), typedInk);
        QCOMPARE(inks.at(2), QString()); // untyped text keeps the area's colour
        const QColor text = reference->palette().color(QPalette::Text);
        // Each marked fragment's ink, or the palette's text colour where no ink is set, must reach
        // 4.5 against its own background.
        for (int i = 0; i < 2; ++i) {
            const QColor ink = inks.at(i).isEmpty() ? text : QColor(inks.at(i));
            QVERIFY(contrast(ink, QColor(i == 0 ? "#cccccc" : "#ff3030")) >= 4.5);
        }
    }

    // One row per built-in skin, named by its stem.
    void typingAreasAreReadableInEverySkin_data()
    {
        QTest::addColumn<QString>("stem");
        for (const auto &skin : SkinCatalog::builtIn())
            QTest::newRow(qPrintable(skin.second)) << skin.second;
    }
    void typingAreasAreReadableInEverySkin()
    {
        QFETCH(QString, stem);
        chooseSkin(SkinCatalog::labelOf(stem));
        QCOMPARE(values().Style, stem);
        reference->setPlainText(QStringLiteral("永和九年"));
        typing->setPlainText(QStringLiteral("永和九年"));
        const Shown ref = shown(reference);
        const Shown typed = shown(typing);
        qInfo("%s: reference %s on %s %.2f:1, typing %s on %s %.2f:1", qPrintable(stem),
              qPrintable(ref.ink.name()), qPrintable(ref.background.name()), ref.ratio,
              qPrintable(typed.ink.name()), qPrintable(typed.background.name()), typed.ratio);
        // The reference area's background must be exactly the panel colour of the chosen skin.
        QCOMPARE(ref.background, QColor(panel->appearance().panelColour()));
        QVERIFY2(ref.ratio >= 4.5, qPrintable(QString::number(ref.ratio)));
        QVERIFY2(typed.ratio >= 4.5, qPrintable(QString::number(typed.ratio)));
    }

    // Runs over the same built-in skins as the typing-area test.
    void titleLinksNoticesAndRedFiguresReadInEverySkin_data() { typingAreasAreReadableInEverySkin_data(); }
    void titleLinksNoticesAndRedFiguresReadInEverySkin()
    {
        QFETCH(QString, stem);
        chooseSkin(SkinCatalog::labelOf(stem));
        QCOMPARE(values().Style, stem);
        // A link alone on the title line: its ink (the underline is drawn solid) is the link colour.
        panel->showTitle(QStringLiteral("<a href='https://example.org/'>参与打字活动</a>"));
        const TitleInk link = titleInk(rig->window.get(), title);
        // A ratio under 1.1 means the ink found is practically the panel's own link colour. The
        // next check also requires it to be at least as blue as it is red.
        QVERIFY2(Contrast::ratio(link.ink, panel->titleLinkColour()) < 1.1, qPrintable(link.ink.name()));
        QVERIFY2(link.ink.blue() >= link.ink.red(), qPrintable(link.ink.name()));
        // A notice's red words.
        panel->showTitle(QStringLiteral("<font color='red';>一二三工王</font>"));
        // On a mid-tone bar the words sit on a band of their own, on which they are red.
        const QColor band = panel->titleAlertBand();
        const TitleInk notice = titleInk(rig->window.get(), title, band);
        QCOMPARE(notice.bandShown, band.isValid());
        QVERIFY2(looksRed(notice.ink), qPrintable(notice.ink.name()));

        // A speed figure the session marks red, as the result table paints it.
        ResultTable &results = rig->session.session->resultTable();
        // The figure is set red directly in the session's result table, as the session would mark
        // a speed.
        results.setCell(0, 0, QStringLiteral("45.67"));
        results.setCellColour(0, 0, QStringLiteral("red"));
        const QModelIndex cell = table->model()->index(0, 0);
        const QColor ink = table->model()->data(cell, Qt::ForegroundRole).value<QBrush>().color();
        const QVariant cellBand = table->model()->data(cell, Qt::BackgroundRole);
        const QImage shownTable = table->viewport()->grab().toImage();
        const QRect rect = table->visualRect(cell);
        // Samples one pixel inside the cell's corner. It must match the cell's own background role
        // if one is set, or the table's Base colour if not.
        const QColor behind = shownTable.pixelColor(rect.left() + 1, rect.top() + 1);
        if (cellBand.isValid())
            QCOMPARE(behind, cellBand.value<QBrush>().color());
        else
            QCOMPARE(behind, table->palette().color(QPalette::Base));
        const double red = Contrast::ratio(ink, behind);
        qInfo("%s: title link %s %.2f:1, notice %s%s %.2f:1, red figure %s on %s %.2f:1", qPrintable(stem),
              qPrintable(link.ink.name()), link.ratio, qPrintable(notice.ink.name()),
              qPrintable(band.isValid() ? QStringLiteral(" on ") + band.name() : QString()), notice.ratio,
              qPrintable(ink.name()), qPrintable(behind.name()), red);
        QVERIFY2(link.ratio >= 4.5, qPrintable(QString::number(link.ratio)));
        // Links elsewhere (dialogs, message boxes) take the application's link colour.
        const QPalette application = QApplication::palette();
        QVERIFY(Contrast::ratio(application.color(QPalette::Link), application.color(QPalette::Window)) >=
                4.5);
        QVERIFY(Contrast::ratio(application.color(QPalette::LinkVisited),
                                application.color(QPalette::Window)) >= 4.5);
        QVERIFY2(notice.ratio >= 4.5, qPrintable(QString::number(notice.ratio)));
        QVERIFY2(looksRed(ink), qPrintable(ink.name()));
        QVERIFY2(red >= 4.5, qPrintable(QString::number(red)));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot of the class in
// order, with init and cleanup around each test.
QTEST_MAIN(TestAppearancePanel)
#include "tst_appearancepanel.moc"
