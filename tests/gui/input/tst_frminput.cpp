// The input-method panel as a user meets it: opened from the main window, typing codes into the
// typing area and feeding the session; its keyboard, styles, menu and placement; its settings dialog.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "gui/input/frminput.h"
#include "gui/input/inputpanel.h"
#include "gui/input/inputsetting.h"
#include "gui/main/frmmain.h"
#include "platform/platform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace
{

void writeTable(const QString &path, const QByteArray &bytes)
{
    // Creates the mb folder when needed; the relative path resolves against the work directory
    // made current in initTestCase.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString label(QWidget *panel, const char *name)
{
    // The label is dereferenced unchecked, so it must exist under that object name.
    return panel->findChild<QLabel *>(QLatin1String(name))->text();
}

QPushButton *button(QWidget *panel, const QString &name)
{
    // May return null; the checks of the btnOther1–22 buttons depend on this.
    return panel->findChild<QPushButton *>(name);
}

} // namespace

class TestFrmInput : public QObject
{
    Q_OBJECT

private:
    // Made the current directory, so the tables under mb/ and the saved CONFIG/settings.ini are
    // created inside it.
    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    // Declared before records, so it is destroyed after the TypingRecords object that holds a
    // reference to it.
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;

    /// Opens the input method from the main window's menu command and waits for its table.
    frmInput *openInputMethod(frmMain &window)
    {
        // The "inputSlot" command creates the panel; the helper then waits up to 10 seconds for
        // the table to load and returns null on timeout, so the caller's QVERIFY fails.
        window.runCommand(QStringLiteral("inputSlot"));
        frmInput *panel = window.findChild<InputPanel *>()->panel();
        if (panel && !QTest::qWaitFor([panel] { return !panel->isLoading(); }, 10000))
            return nullptr;
        return panel;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
        // One "code<TAB>text" entry per line. The codes beginning with "a" give the three
        // candidates 工, 式 and 工工工工; "g" gives 一 and 王; "b" gives 了.
        writeTable(QStringLiteral("mb/测试.txt"),
                   QStringLiteral("a\t工\naa\t式\naaaa\t工工工工\ng\t一\ngg\t王\nb\t了\n").toUtf8());
        // A second table with a single entry, used by the tests that switch tables.
        writeTable(QStringLiteral("mb/另一.txt"), QStringLiteral("a\t甲\n").toUtf8());
    }

    void init()
    {
        // Settings go back to their defaults before each test, and the 测试 table is chosen.
        settings() = Settings();
        settings().Mabiao = QStringLiteral("测试");
    }

    void typedCodesReachTheSessionAsCommits()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("工式工工工工一了一了一了"));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        typing->setFocus();
        frmInput *panel = openInputMethod(window);
        QVERIFY(panel && !panel->isLoading());
        QTRY_VERIFY(panel->isVisible());
        // The panel aims at the widget that had the focus when it opened.
        QCOMPARE(panel->target(), typing);

        QTest::keyClicks(typing, QStringLiteral("a"));
        QCOMPARE(label(panel, "labPY"), QStringLiteral("a"));
        // Candidates are labelled "number.text" in the order they appear in the table; a fourth
        // label stays empty because "a" matches only three entries.
        QCOMPARE(label(panel, "labCh1"), QStringLiteral("1.工"));
        QCOMPARE(label(panel, "labCh3"), QStringLiteral("3.工工工工"));
        QCOMPARE(label(panel, "labCh4"), QString());
        QVERIFY(typing->toPlainText().isEmpty()); // the code stays in the panel
        QTest::keyClick(typing, Qt::Key_Space);
        // Space commits candidate 1 (工) and "2" picks 式; "aaaa" needs no key, because it has a
        // single candidate at the four-key auto-commit length read from the default settings.
        QTest::keyClicks(typing, QStringLiteral("a2aaaa"));
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式工工工工"));
        // A wrong candidate, taken back with Backspace on an empty code: one revision.
        QTest::keyClicks(typing, QStringLiteral("b "));
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式工工工工了"));
        QTest::keyClick(typing, Qt::Key_Backspace);
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式工工工工"));
        // A candidate clicked on the panel.
        QTest::keyClicks(typing, QStringLiteral("g"));
        QTest::mouseClick(panel->findChild<QLabel *>(QStringLiteral("labCh1")), Qt::LeftButton);
        // Clicking the first candidate label commits 一 for the code "g".
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式工工工工一"));

        const KeyCounters &counters = window.session()->keyMonitor().counters();
        QCOMPARE(counters.selections, 1);
        QCOMPARE(counters.committedBackspaces, 1);
        // The session's position follows the committed text: seven characters.
        QCOMPARE(window.session()->position(), typing->toPlainText().size());
        // The key hook would count digits as selections: the panel counts them itself now.
        QVERIFY(!window.session()->keyMonitor().systemInputMethod());

        // Space on an empty code is a space in the typing area; 退出 switches the input method off.
        QTest::keyClick(typing, Qt::Key_Space);
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式工工工工一 "));
        // Exiting hides the panel and hands key counting back to the session's key hook, so "a"
        // then goes straight into the typing area.
        panel->slotExitActionTrigger();
        QVERIFY(!panel->isVisible());
        QVERIFY(window.session()->keyMonitor().systemInputMethod());
        QTest::keyClicks(typing, QStringLiteral("a"));
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式工工工工一 a"));
    }

    void focusElsewhereHidesThePanelAndResetsTheMode()
    {
        frmMain window(*platform, *records);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        typing->setFocus();
        frmInput *panel = openInputMethod(window);
        QTRY_VERIFY(panel->isVisible());
        // Placed below the typing area's left edge.
        QCOMPARE(panel->pos(), typing->mapToGlobal(QPoint(0, typing->height() + 1)));
        QTest::mouseClick(button(panel, QStringLiteral("btnType")), Qt::LeftButton);
        // btnType moves the mode from 中文 to 小写, and labInfo names the new mode.
        QCOMPARE(label(panel, "labInfo"), QStringLiteral("中文输入法--小写"));
        // The offscreen platform may have activated the panel with the click.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focusing the other text area hides the panel, clears its target and sets the mode back
        // to 中文.
        window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->setFocus();
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!panel->target());
        QCOMPARE(label(panel, "labInfo"), QStringLiteral("中文输入法--中文"));
        typing->setFocus();
        QTRY_VERIFY(panel->isVisible());
        // 关闭 on the panel hides it; a click in the window shows it again.
        QTest::mouseClick(button(panel, QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(typing->viewport(), Qt::LeftButton);
        // Closing only hides the panel; a click in the typing area brings it back.
        QVERIFY(panel->isVisible());
    }

    void placementFollowsPositionAndStyle_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("style");
        QTest::newRow("below the typing area") << "跟随光标"
                                               << "control";
        QTest::newRow("centred") << "跟随光标"
                                 << "center";
        QTest::newRow("along the bottom") << "跟随光标"
                                          << "bottom";
        QTest::newRow("where it was dragged") << "固定位置"
                                              << "control";
    }

    void placementFollowsPositionAndStyle()
    {
        QFETCH(QString, position);
        QFETCH(QString, style);
        settings().Position = position;
        QWidget window;
        auto *typing = new QTextEdit(&window);
        typing->setObjectName(QStringLiteral("textEdit2"));
        typing->setGeometry(20, 30, 300, 100);
        window.show();
        frmInput panel;
        panel.setPositionStyle(style);
        // Moved first, so that the fixed-position row can check that the panel stays at (7, 9).
        panel.move(7, 9);
        // Called directly with the old and new focus widgets, as on a change of application focus.
        panel.focusChanged(nullptr, typing);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.target(), typing);
        const QRect screen = typing->screen()->geometry();
        if (position == QStringLiteral("固定位置"))
            QCOMPARE(panel.pos(), QPoint(7, 9));
        else if (style == QLatin1String("control"))
            QCOMPARE(panel.pos(), typing->mapToGlobal(QPoint(0, 101)));
        else if (style == QLatin1String("center"))
            QCOMPARE(panel.geometry().center(), screen.center());
        else
            QCOMPARE(panel.geometry(), QRect(screen.left(), screen.bottom() - 209, screen.width(), 210));
        // Another widget taking the focus hides the panel and forgets the target.
        auto *other = new QLineEdit(&window);
        panel.focusChanged(typing, other);
        QVERIFY(!panel.isVisible());
        QVERIFY(!panel.target());
    }

    void openingAtStartFollowsOpensrf_data()
    {
        QTest::addColumn<bool>("opensrf");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void openingAtStartFollowsOpensrf()
    {
        QFETCH(bool, opensrf);
        settings().Opensrf = opensrf;
        frmMain window(*platform, *records);
        frmInput *panel = window.findChild<InputPanel *>()->panel();
        // The main window creates the panel at start only when Opensrf is set; the panel then
        // starts hidden but not switched off.
        QCOMPARE(panel != nullptr, opensrf);
        if (panel) {
            QVERIFY(!panel->isVisible());
            QVERIFY(!panel->isSwitchedOff());
        }
        // 打开自带输入法 is a working entry of the menu.
        QVERIFY(window.hasCommand(QStringLiteral("inputSlot")));
    }

    void aMissingTableIsNamedInTheTitle()
    {
        settings().Mabiao = QStringLiteral("没有的表");
        frmMain window(*platform, *records);
        window.show();
        frmInput *panel = openInputMethod(window);
        QVERIFY(panel);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QTextEdit *>(QStringLiteral("textEdit2"))->setFocus();
        auto *title = window.findChild<QLabel *>(QStringLiteral("lab_Title"));
        // The title names the path of the missing table, relative to the work directory.
        QTRY_VERIFY(title->text().contains(QStringLiteral("mb/没有的表.txt")));
        // Loading finished without a table, so the engine has none.
        QVERIFY(!panel->engine().table());
    }

    void panelLayoutCaptionsAndProperties()
    {
        frmInput panel;
        QCOMPARE(panel.objectName(), QStringLiteral("frmInput"));
        QCOMPARE(panel.windowTitle(), QStringLiteral("输入法"));
        QCOMPARE(panel.size(), QSize(610, 210));
        QVERIFY(panel.windowFlags() & Qt::Tool);
        QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(panel.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(panel.property("Form").toBool(), true);
        QCOMPARE(panel.trayIcon()->toolTip(), QStringLiteral("墨竹输入法"));
        int letters = 0, digits = 0, punctuation = 0, others = 0;
        for (QPushButton *b : panel.findChildren<QPushButton *>()) {
            letters += b->property("btnLetter").toBool();
            digits += b->property("btnNum").toBool();
            punctuation += b->property("btnFuhao").toBool();
            others += b->property("btnOther").toBool();
        }
        // Buttons are counted by their boolean properties: 26 letters, 11 digits, 6 punctuation
        // and 16 others.
        QCOMPARE(QList<int>({letters, digits, punctuation, others}), QList<int>({26, 11, 6, 16}));
        for (int i = 1; i <= 22; ++i)
            QVERIFY(button(&panel, QStringLiteral("btnOther%1").arg(i)));
        for (int i = 1; i <= 10; ++i)
            QVERIFY(
                panel.findChild<QLabel *>(QStringLiteral("labCh%1").arg(i))->property("labVideo").toBool());
        QCOMPARE(button(&panel, QStringLiteral("btnDelete"))->text(), QStringLiteral("←"));
        QCOMPARE(button(&panel, QStringLiteral("btnSpace"))->text(), QStringLiteral("空格"));
        // The ampersand key shows its sign, not a mnemonic mark.
        QCOMPARE(button(&panel, QStringLiteral("btnOther21"))->text(), QStringLiteral("&&"));
        // The mode key cycles 小写, 大写, 中文 and relabels the keys.
        const QStringList symbols = {"；", "‘", "？", "！", "（", "）", "，", "。", "、"};
        const QStringList plain = {";", "'", "?", "!", "(", ")", ",", ".", "\\"};
        auto captions = [&panel] {
            QStringList list;
            for (int i = 1; i <= 9; ++i)
                list << button(&panel, QStringLiteral("btnOther%1").arg(i))->text();
            return list;
        };
        QCOMPARE(button(&panel, QStringLiteral("btnType"))->text(), QStringLiteral("中文"));
        QCOMPARE(captions(), symbols);
        // The mode key cycles 中文 → 小写 → 大写, showing full-width signs, then ASCII signs, then
        // capital letters.
        QTest::mouseClick(button(&panel, QStringLiteral("btnType")), Qt::LeftButton);
        QCOMPARE(button(&panel, QStringLiteral("btnType"))->text(), QStringLiteral("小写"));
        QCOMPARE(captions(), plain);
        QTest::mouseClick(button(&panel, QStringLiteral("btnType")), Qt::LeftButton);
        QCOMPARE(button(&panel, QStringLiteral("btnType"))->text(), QStringLiteral("大写"));
        QCOMPARE(button(&panel, QStringLiteral("btnq"))->text(), QStringLiteral("Q"));
        QCOMPARE(label(&panel, "labInfo"), QStringLiteral("中文输入法--大写"));
    }

    void colourStylesBuildTheStyleSheet()
    {
        frmInput panel;
        // The style sheet is only built when applyStyle is called, using the font size and colour
        // style set before it.
        panel.setFontSize(10);
        panel.setColorStyle(QStringLiteral("淡蓝色"));
        panel.applyStyle();
        const QString sheet = panel.styleSheet();
        QVERIFY(sheet.startsWith(
            QStringLiteral("QWidget#frmInput{background:qlineargradient(spread:pad,x1:0,y1:0,"
                           "x2:0,y2:1,stop:0 #DEF0FE,stop:1 #C0DEF6);}QPushButton{padding:"
                           "5px;border-radius:3px;}")));
        QVERIFY(sheet.contains(QStringLiteral("QLabel,QPushButton{font-size:10pt;color:#386487;}")));
        QVERIFY(
            sheet.endsWith(QStringLiteral("QPushButton{border:1px solid #C0DCF2;}QLineEdit{border:1px solid "
                                          "#C0DCF2;border-radius:5px;padding:2px;background:none;selection-"
                                          "background-color:#C0DEF6;selection-color:#DEF0FE;}")));
        panel.setColorStyle(QStringLiteral("没有这个"));
        panel.applyStyle();
        // An unknown colour name leaves the previous sheet unchanged.
        QCOMPARE(panel.styleSheet(), sheet);
        panel.setColorStyle(QStringLiteral("白色"));
        panel.applyStyle();
        QVERIFY(panel.styleSheet().contains(QStringLiteral("QPushButton{border:1px solid #DCDCDC;;}")));
    }

    void contextMenuListsTheTablesAndSwitchesTable()
    {
        frmInput panel;
        // init loads the table in the background; the menu's tables are checked only after loading
        // has finished.
        panel.init();
        QTRY_VERIFY(!panel.isLoading());
        QMenu *menu = panel.menu();
        QStringList top;
        for (QAction *a : menu->actions())
            top << a->text();
        QCOMPARE(top, QStringList({"输入法设置", "输入法", "退出"}));
        QMenu *tables = menu->actions().at(1)->menu();
        QStringList names;
        for (QAction *a : tables->actions())
            names << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        // Each table name from mb/ appears with a leading tab, and the current table is checked.
        QCOMPARE(names, QStringList({"\t另一", "\t测试*"}));
        QSignalSpy loaded(&panel, &frmInput::tableLoaded);
        tables->actions().at(0)->trigger();
        // Choosing a table stores it in the settings at once; the reload finishes later and
        // reports the table's path through tableLoaded.
        QCOMPARE(settings().Mabiao, QStringLiteral("另一"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.at(0).at(0).toString(), QStringLiteral("mb/另一.txt"));
        panel.engine().setCode(QStringLiteral("a"));
        QCOMPARE(panel.engine().pageTexts(), QStringList({"甲"}));
    }

    void aLargeTableLoadsWhileTheWindowKeepsWorking()
    {
        // About 20 MB: read and indexed on a worker thread.
        QByteArray bytes;
        const QByteArray line = QStringLiteral("abcd\t工工工工工工\n").toUtf8();
        bytes.reserve(20 * 1024 * 1024);
        // Only whole lines are appended, so the size is an exact multiple of the line length.
        while (bytes.size() < 20 * 1024 * 1024)
            bytes += line;
        writeTable(QStringLiteral("mb/大表.txt"), bytes);
        settings().Mabiao = QStringLiteral("大表");
        frmInput panel;
        int ticks = 0;
        QTimer timer;
        // A zero-interval timer fires only while the event loop runs, so ticks above zero show the
        // window kept working during the load.
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(0);
        panel.init();
        QVERIFY(panel.isLoading()); // init returned before the table was read
        QTRY_VERIFY_WITH_TIMEOUT(!panel.isLoading(), 60000);
        QVERIFY(ticks > 0);
        panel.engine().setCode(QStringLiteral("abc"));
        // Every line's code "abcd" begins with "abc", so the candidate count equals the number of
        // lines, bytes.size() / line.size().
        QCOMPARE(panel.engine().candidateCount(), bytes.size() / line.size());
        // Removed so that later tests find only the two small tables under mb/.
        QFile::remove(QStringLiteral("mb/大表.txt"));
    }

    void settingsDialogStoresOnlyOnOk()
    {
        settings().Zdmc = QStringLiteral("3");
        settings().Fyxc = false;
        const Settings before = settings();
        {
            Inputsetting dialog;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("输入法设置"));
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnJiben"))->text(),
                     QStringLiteral("【基本设置】→"));
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("zdmc"))->text(), QStringLiteral("3"));
            // btnMoren resets the fields to their defaults (zdmc becomes 4) but only in the
            // dialog; closing without OK leaves the settings as before.
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnMoren")), Qt::LeftButton);
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("zdmc"))->text(), QStringLiteral("4"));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnGaoji")), Qt::LeftButton);
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnGaoji"))->text(),
                     QStringLiteral("【高级设置】→"));
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnJiben"))->text(),
                     QStringLiteral("基本设置"));
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("mabiao"))->currentText(),
                     QStringLiteral("测试"));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        }
        QCOMPARE(settings().Zdmc, before.Zdmc);
        QCOMPARE(settings().Fyxc, false);
        {
            Inputsetting dialog;
            dialog.show();
            dialog.findChild<QLineEdit *>(QStringLiteral("qpmc"))->setText(QStringLiteral("x"));
            // Escape closes the dialog without storing the typed value.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(settings().Qpmc, before.Qpmc);
    }

    void okStoresAndTheOpenPanelReloadsItsTable()
    {
        frmInput panel;
        panel.init();
        QTRY_VERIFY(!panel.isLoading());
        Inputsetting dialog;
        // OK emits input; frmInput::inputRecv reloads the table and the engine options from the
        // stored settings.
        connect(&dialog, &Inputsetting::input, &panel, &frmInput::inputRecv);
        dialog.findChild<QComboBox *>(QStringLiteral("mabiao"))->setCurrentText(QStringLiteral("另一"));
        dialog.findChild<QComboBox *>(QStringLiteral("hxnum"))->setCurrentText(QStringLiteral("5"));
        // Code lengths that are no whole numbers are stored as typed, said so, and read as 4.
        dialog.findChild<QLineEdit *>(QStringLiteral("zdmc"))->setText(QStringLiteral("四"));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("labMessage"))
                    ->text()
                    .contains(QStringLiteral("候选唯一自动上屏码长")));
        QSignalSpy loaded(&panel, &frmInput::tableLoaded);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QCOMPARE(settings().Mabiao, QStringLiteral("另一"));
        QCOMPARE(settings().Hxnum, QStringLiteral("5"));
        QCOMPARE(settings().Zdmc, QStringLiteral("四"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.at(0).at(0).toString(), QStringLiteral("mb/另一.txt"));
        QCOMPARE(panel.engine().options().pageSize, 5);
        QCOMPARE(panel.engine().options().uniqueCommitLength, 4);
        // The saved file holds the values too.
        QFile saved(QStringLiteral("CONFIG/settings.ini"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The values are written to CONFIG/settings.ini under the work directory, not only held in
        // memory.
        QVERIFY(saved.readAll().contains("Hxnum=5"));
    }
};

QTEST_MAIN(TestFrmInput)
#include "tst_frminput.moc"
