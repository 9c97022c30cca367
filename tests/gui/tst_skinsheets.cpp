// The built-in skins: each sheet is in the resources, parses without a warning, finds its pictures,
// and the flat ones carry the colour block of their row.
#include "core/app/skincatalog.h"
#include "core/app/skinsheet.h"
#include "gui/shell/guiresources.h"
#include "gui/shell/skinloader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{

// A function-local static lets collect, installed as a plain function pointer, reach the list.
// Each check clears it before use.
QStringList &warnings()
{
    static QStringList list;
    return list;
}

// Installed only around applying a sheet or showing the gallery. Anything above info level counts,
// apart from the offscreen plugin's notices.
void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform says what it cannot do with windows; everything else counts.
    if (type != QtDebugMsg && type != QtInfoMsg &&
        !message.startsWith(QLatin1String("This plugin does not support")))
        warnings() << message;
}

// Reads a built-in sheet from the resource tree. A stem without a resource yields an empty array,
// which the tests reject.
QByteArray resource(const QString &stem)
{
    QFile file(QStringLiteral(":/qss/") + stem + QStringLiteral(".css"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

/// A window with one of every kind of widget the program's windows use, shown and painted, so
/// that every rule of the sheet is matched and every picture it names is loaded.
void showGallery()
{
    // A stack dialog destroys every widget parented to it on return, so each call starts from new
    // widgets.
    QDialog dialog;
    // Carries the same property as the program's windows, so [Form="true"] rules match.
    dialog.setProperty("Form", true);
    auto *layout = new QVBoxLayout(&dialog);
    auto *title = new QWidget(&dialog);
    // The object names copy the title bar's, so the #widget_title and #btnMenu_Close rules apply.
    title->setObjectName(QStringLiteral("widget_title"));
    layout->addWidget(title);
    auto *close = new QPushButton(QStringLiteral("x"), title);
    close->setObjectName(QStringLiteral("btnMenu_Close"));
    layout->addWidget(new QLabel(QStringLiteral("标签"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("按钮"), &dialog));
    layout->addWidget(new QLineEdit(QStringLiteral("输入"), &dialog));
    layout->addWidget(new QTextEdit(QStringLiteral("文字"), &dialog));
    auto *combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
    layout->addWidget(combo);
    layout->addWidget(new QSpinBox(&dialog));
    layout->addWidget(new QDoubleSpinBox(&dialog));
    // All four checked/enabled combinations, for both a check box and a radio button, so the
    // checked, unchecked and disabled rules and their pictures are used.
    for (bool checked : {false, true}) {
        for (bool enabled : {false, true}) {
            auto *box = new QCheckBox(QStringLiteral("选项"), &dialog);
            box->setChecked(checked);
            box->setEnabled(enabled);
            layout->addWidget(box);
            auto *radio = new QRadioButton(QStringLiteral("单选"), &dialog);
            // Radio buttons sharing a parent are exclusive by default. Checking one would then
            // uncheck the others and lose the checked states.
            radio->setAutoExclusive(false);
            radio->setChecked(checked);
            radio->setEnabled(enabled);
            layout->addWidget(radio);
        }
    }
    auto *group = new QGroupBox(QStringLiteral("分组"), &dialog);
    layout->addWidget(group);
    auto *tabs = new QTabWidget(&dialog);
    // Parentless pages are reparented by addTab into the tab widget, which the dialog then owns.
    tabs->addTab(new QWidget, QStringLiteral("页一"));
    tabs->addTab(new QWidget, QStringLiteral("页二"));
    layout->addWidget(tabs);
    auto *table = new QTableWidget(3, 3, &dialog);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("速度"), QStringLiteral("击键"), QStringLiteral("码长")});
    layout->addWidget(table);
    auto *progress = new QProgressBar(&dialog);
    progress->setValue(40);
    layout->addWidget(progress);
    layout->addWidget(new QScrollBar(Qt::Vertical, &dialog));
    layout->addWidget(new QSlider(Qt::Horizontal, &dialog));
    dialog.show();
    // grab() renders at once, so the sheet is polished and its pictures loaded without waiting for
    // an event loop to paint.
    dialog.grab();
    QMenu menu;
    menu.addAction(QStringLiteral("菜单"))->setCheckable(true);
    menu.actions().first()->setChecked(true);
    menu.addSeparator();
    // A menu is its own top-level popup rather than a child of the dialog, so it is shown and
    // rendered separately to match the menu rules.
    menu.show();
    menu.grab();
}

} // namespace

class TestSkinSheets : public QObject
{
    Q_OBJECT

private slots:
    // The ":/qss/" resources must be registered before resource() or SkinLoader reads them.
    void initTestCase() { GuiResources::ensureLoaded(); }

    void everySkinParsesWithoutAWarning_data()
    {
        QTest::addColumn<QString>("stem");
        for (const QString &stem : SkinCatalog::builtInStems())
            QTest::newRow(qPrintable(stem)) << stem;
    }
    void everySkinParsesWithoutAWarning()
    {
        QFETCH(QString, stem);
        QVERIFY(!resource(stem).isEmpty());
        warnings().clear();
        // The previous handler is restored right after, so messages from other steps reach the
        // normal output.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        QVERIFY(SkinLoader::apply(stem));
        // Parse warnings appear when widgets are styled, not on apply alone, hence the gallery.
        showGallery();
        qInstallMessageHandler(previous);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join('\n')));
        // The first line gives the palette.
        const SkinSheet sheet = SkinSheet::fromBytes(resource(stem));
        QVERIFY(sheet.text().startsWith(QLatin1String("QPalette{background:#")));
        // Applying the skin sets the application palette's Button colour from the palette colour
        // on the sheet's first line.
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(sheet.paletteColorName()));
        QVERIFY(!sheet.stylesTextAreas());
        QVERIFY(!sheet.stylesTable());
    }

    void aBrokenSheetIsNoticed()
    {
        // The check above can fail: a sheet Qt cannot parse warns.
        warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        // The last rule never closes its brace, so Qt warns while styling the gallery.
        qApp->setStyleSheet(QStringLiteral("QPalette{background:#FFFFFF;}QPushButton{color:red"));
        showGallery();
        qInstallMessageHandler(previous);
        // Clearing the application sheet keeps the broken one from styling later tests.
        qApp->setStyleSheet(QString());
        QVERIFY(!warnings().isEmpty());
    }

    // The same rows, one per built-in stem.
    void everyPictureASheetNamesIsThere_data() { everySkinParsesWithoutAWarning_data(); }
    void everyPictureASheetNamesIsThere()
    {
        QFETCH(QString, stem);
        const QString text = QString::fromLatin1(resource(stem));
        // Classic skins share one folder, psblack and flatwhite each have their own, and all the
        // others use common.
        const QString folder = SkinCatalog::isClassic(stem)         ? QStringLiteral("classic")
                               : stem == QLatin1String("psblack")   ? QStringLiteral("psblack")
                               : stem == QLatin1String("flatwhite") ? QStringLiteral("flatwhite")
                                                                    : QStringLiteral("common");
        // Captures everything between "url(" and the next ")". A quoted path keeps its quotes and
        // so fails the prefix check below.
        static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
        int pictures = 0;
        // pictures is incremented after each loop body, so it ends as the number of url() matches.
        for (auto it = url.globalMatch(text); it.hasNext(); ++pictures) {
            const QString path = it.next().captured(1);
            QVERIFY2(path.startsWith(QStringLiteral(":/qss/") + folder + QLatin1Char('/')), qPrintable(path));
            // A QImage built from a resource path is null when the file is missing or cannot be
            // decoded.
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
        // At least ten pictures, so a sheet, or a pattern, that matches nothing cannot pass the
        // loop vacuously.
        QVERIFY(pictures >= 10);
    }

    void flatSkinsCarryTheirColourBlock_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QStringList>("colours");
        // Each row pairs a flat skin's stem with eight colours in the order of labels below: the
        // text colour first, the panel colour second.
        const QList<QPair<const char *, QStringList>> rows = {
            {"darkblack",
             {"#D7E2E9", "#1F2026", "#111214", "#242629", "#141518", "#007DC4", "#0074BF", "#00BB9E"}},
            {"videoblack",
             {"#FAF6F7", "#44494F", "#32363F", "#40444D", "#343841", "#5DA2CB", "#478CB6", "#00FFFF"}},
            {"yellow",
             {"#54626F", "#FFF0BC", "#F7AE13", "#FCDC97", "#FCDC97", "#F7AE13", "#F7AE13", "#C18100"}},
            {"softgreen",
             {"#000000", "#FFFAE8", "#B2B6B9", "#FFFEFA", "#FFFAE8", "#EBEBEB", "#EBEBEB", "#00BB9E"}},
            {"lightgray",
             {"#6F6F6F", "#F0F0F0", "#D4D0C8", "#EEEEEE", "#E5E5E5", "#FCFCFC", "#F7F7F7", "#00BB9E"}},
            {"blackblue",
             {"#4894C6", "#1B3149", "#0F1F2F", "#243D5B", "#243D5B", "#265687", "#265687", "#00BB9E"}},
            {"darkblue",
             {"#7AAFE3", "#0E1A32", "#132743", "#133050", "#133050", "#033967", "#033967", "#00BB9E"}},
            {"flatwhite",
             {"#57595B", "#FFFFFF", "#B6B6B6", "#E4E4E4", "#E4E4E4", "#F6F6F6", "#F6F6F6", "#00BB9E"}},
            {"darkgray",
             {"#5D5C6C", "#EBECF0", "#A9ACB5", "#D8D9DE", "#C8C8D0", "#EFF0F4", "#DDE0E7", "#00BB9E"}},
            {"psblack",
             {"#DCDCDC", "#444444", "#242424", "#484848", "#383838", "#646464", "#525252", "#00BB9E"}},
            {"lightblack",
             {"#E7ECF0", "#616F76", "#738393", "#667481", "#566373", "#778899", "#708090", "#00BB9E"}},
            {"pureblack",
             {"#F0F0F0", "#464646", "#353535", "#4D4D4D", "#292929", "#636363", "#575757", "#00BB9E"}},
            {"flatblack",
             {"#BEC0C2", "#2E2F30", "#67696B", "#404244", "#404244", "#262829", "#262829", "#00BB9E"}},
            {"purple",
             {"#9290C6", "#23253E", "#1A1E30", "#2D2E4D", "#2D2E4D", "#413E6A", "#413E6A", "#75548B"}},
            {"flatblue",
             {"#386487", "#EAF7FF", "#C0DCF2", "#DEF0FE", "#DEF0FE", "#C0DEF5", "#C0DEF5", "#00BB9E"}},
            {"lightbrown",
             {"#000000", "#D7DBE4", "#667481", "#566373", "#778899", "#708090", "#C2CCD8", "#00BB9E"}},
            {"silvery",
             {"#000000", "#F5F5F5", "#B2B6B9", "#E1E4E6", "#CCD3D9", "#F2F3F4", "#E7E9EB", "#00BB9E"}},
        };
        for (const auto &row : rows)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
    }
    void flatSkinsCarryTheirColourBlock()
    {
        QFETCH(QString, stem);
        QFETCH(QStringList, colours);
        const QByteArray bytes = resource(stem);
        const QString text = QString::fromLatin1(bytes);
        // The first line: palette colour = panel colour, then the text colour as the foreground.
        QVERIFY(text.startsWith(QStringLiteral("QPalette{background:%1;}*{outline:0px;color:%2;}\r\n")
                                    .arg(colours.at(1), colours.at(0))));
        const QStringList labels = {"TextColor",      "PanelColor",     "BorderColor",  "NormalColorStart",
                                    "NormalColorEnd", "DarkColorStart", "DarkColorEnd", "HighColor"};
        QString block;
        for (int i = 0; i < 8; ++i)
            block += QStringLiteral("/*%1:%2*/\r\n").arg(labels.at(i), colours.at(i));
        QVERIFY(text.endsWith(block));
        // CR LF throughout.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        // SkinSheet must read the PanelColor entry back from the block, which is the row's second
        // colour.
        QCOMPARE(SkinSheet::blockPanelColour(text), colours.at(1));
        // A flat skin must not also be listed as classic.
        QVERIFY(!SkinCatalog::isClassic(stem));
    }

    void classicSkinsHaveNoColourBlockAndStyleTheFrame_data()
    {
        QTest::addColumn<QString>("stem");
        for (const QString &stem : SkinCatalog::classicStems())
            QTest::newRow(qPrintable(stem)) << stem;
    }
    void classicSkinsHaveNoColourBlockAndStyleTheFrame()
    {
        QFETCH(QString, stem);
        const QString text = QString::fromLatin1(resource(stem));
        // The block's first label must never occur in a classic sheet.
        QVERIFY(!text.contains(QLatin1String("TextColor:")));
        // Only the gradient text minus its last character has to occur in the sheet.
        QVERIFY(text.contains(SkinCatalog::titleGradient(stem).chopped(1)));
        // A plain substring search: each frame selector must appear somewhere in the sheet text.
        for (const char *selector :
             {"#frmMain", "[Form=\"true\"]", "#widget_title", "#lab_Ico", "#lab_Title", "#btnMenu",
              "#btnMenu_Min", "#btnMenu_Max", "#btnMenu_Close", "#frmInput"})
            QVERIFY2(text.contains(QLatin1String(selector)), selector);
    }
};

// Runs the private slots in order. initTestCase loads the resources first.
QTEST_MAIN(TestSkinSheets)
#include "tst_skinsheets.moc"
