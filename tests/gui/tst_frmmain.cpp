/*
 * Drives the main window, built on a null platform and on typing records kept in an INI file
 * inside a temporary directory. That directory is also made the current directory, so relative
 * files such as the code tables land there. Every test resets the shared settings, builds its own
 * frmMain, and works it through mouse and key events, input-method commits, menu actions and
 * runCommand. It then checks the geometry, labels, session state and the settings saved to
 * SettingsStore::path(). Modal boxes are answered from a zero timer that whenShown sets up before
 * the blocking call.
 */
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/shell/iconhelper.h"
#include "gui/shell/skinloader.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

// The main window's frame: placement from the settings, title bar, dragging, maximising.
class TestFrmMain : public QObject
{
    Q_OBJECT

private:
    // The temporary directory holds the records file and serves as the working directory for the
    // whole run.
    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    // recordStore is declared before records, so it is destroyed after it; the TypingRecords built
    // on the store never outlives it.
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;

    // Runs `action` on the dialog that a modal call shows next.
    static void whenShown(std::function<void(QDialog *)> action)
    {
        // A zero timer fires from inside the modal box's own event loop, after the box is shown.
        // That is why whenShown has to be called before the call that opens the box. Only the
        // first visible modal dialog found is handed to the action.
        QTimer::singleShot(0, [action] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(w);
                if (dialog && dialog->isVisible() && dialog->isModal()) {
                    action(dialog);
                    return;
                }
            }
            QFAIL("no dialog shown");
        });
    }
    static QStringList texts(const QList<QAction *> &actions)
    {
        QStringList list;
        for (const QAction *action : actions)
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }

    static bool hasLabel(const frmMain &window, const QString &text)
    {
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(),
                           [&text](const QLabel *label) { return label->text() == text; });
    }

    static QPushButton *button(frmMain &window, const char *name)
    {
        return window.findChild<QPushButton *>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        // Relative paths used by the window and by the tests, such as the code table folder, now
        // resolve inside the temporary directory.
        QDir::setCurrent(workDir.path());
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
    }
    void init() { settings() = Settings(); }

    void placesItselfFromTheSettings()
    {
        settings().X = 30;
        settings().Y = 40;
        settings().Width = 700;
        settings().Height = 500;
        frmMain window(*platform, *records);
        QCOMPARE(window.pos(), QPoint(30, 40));
        QCOMPARE(window.size(), QSize(700, 500));
        // The minimum size is 584 by 335 whatever size the settings ask for; the stored 700 by 500
        // is larger, so it is kept.
        QCOMPARE(window.minimumSize(), QSize(584, 335));
        QCOMPARE(window.windowTitle(), QStringLiteral("墨竹跟打器v1.68 "));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lab_Title"))->text(),
                 QStringLiteral("墨竹跟打器"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.isWindowReady());
        QVERIFY(window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->isReadOnly());
    }

    void withoutStoredPositionStartsAtTheTopLeft()
    {
        frmMain window(*platform, *records);
        // With the defaults from init(), x is the left edge of the primary screen's available
        // area, y is 0, and the first-start size is 685 by 475.
        QCOMPARE(window.pos(), QPoint(QGuiApplication::primaryScreen()->availableGeometry().left(), 0));
        QCOMPARE(window.size(), QSize(685, 475));
    }

    void titleBarGlyphs()
    {
        frmMain window(*platform, *records);
        QCOMPARE(button(window, "btnMenu_Close")->text(), QString(QChar(0xF00D)));
        QCOMPARE(button(window, "btnMenu_Max")->text(), QString(QChar(0xF096)));
        QCOMPARE(button(window, "btnMenu_Min")->text(), QString(QChar(0xF068)));
        // The title-bar buttons show glyphs from the icon font, so their font family has to be the
        // one IconHelper loaded.
        QCOMPARE(button(window, "btnMenu_Min")->font().family(), IconHelper::instance()->family());
        QVERIFY(button(window, "btnMenu")->isHidden());
    }

    void metricStripFollowsShowcj()
    {
        settings().Showcj = false;
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(!button(window, "speedBtn")->isVisible());
        // With Showcj off, the speed button is hidden, while the code-length button still carries
        // its label.
        QCOMPARE(button(window, "theoreticalCodeLengthBtn")->text(), QStringLiteral("理论码长:"));
    }

    void maximiseTogglesAndIsRemembered()
    {
        frmMain window(*platform, *records);
        window.show();
        // The normal geometry is taken before maximising, so that restoring can be checked against
        // it exactly.
        const QRect normal = window.geometry();
        QTest::mouseClick(button(window, "btnMenu_Max"), Qt::LeftButton);
        QVERIFY(window.isMaximised());
        QCOMPARE(window.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QCOMPARE(button(window, "btnMenu_Max")->text(), QString(QChar(0xF079)));
        QCOMPARE(button(window, "btnMenu_Max")->toolTip(), QStringLiteral("还原"));
        Settings stored;
        // Maximising writes the settings file at once: a fresh Settings loaded from
        // SettingsStore::path() already has FullScreenFlag set.
        QVERIFY(stored.load(SettingsStore::path()));
        QVERIFY(stored.FullScreenFlag);

        // A double click on the title label toggles back.
        QTest::mouseDClick(window.findChild<QLabel *>(QStringLiteral("lab_Title")), Qt::LeftButton);
        QVERIFY(!window.isMaximised());
        QCOMPARE(window.geometry(), normal);
        QCOMPARE(button(window, "btnMenu_Max")->toolTip(), QStringLiteral("最大化"));
        // The same Settings object is loaded again, so the flag now read reflects the second,
        // restoring write.
        QVERIFY(stored.load(SettingsStore::path()));
        QVERIFY(!stored.FullScreenFlag);
    }

    void startsMaximisedWhenItEndedSo()
    {
        settings().FullScreenFlag = true;
        frmMain window(*platform, *records);
        QVERIFY(window.isMaximised());
    }

    void draggingMovesStoresAndReports()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy moved(&window, &frmMain::zbgb);
        const QPoint start = window.pos();
        // The press lands 3 pixels below the top, on the title strip. The move is built by hand so
        // that its buttons() carry the held left button.
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(260, 23), QPointF(window.mapToGlobal(QPoint(260, 23))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(260, 23));

        // The window moves by the pointer's travel: 260 - 200 = 60 and 23 - 3 = 20.
        const QPoint expected = start + QPoint(60, 20);
        QCOMPARE(window.pos(), expected);
        // A single drag emits zbgb once with the new x and y, and the same point is saved as the
        // stored X and Y.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(0).toInt(), expected.x());
        QCOMPARE(moved.first().at(1).toInt(), expected.y());
        Settings stored;
        QVERIFY(stored.load(SettingsStore::path()));
        QCOMPARE(QPoint(stored.X, stored.Y), expected);
    }

    void escapeDoesNotCloseTheWindow()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void bossKeyHidesAndShows()
    {
        frmMain window(*platform, *records);
        window.show();
        // activated() toggles the window: the first call hides it, and the second shows it again,
        // not minimised.
        window.activated();
        QVERIFY(!window.isVisible());
        window.activated();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void menusAreBuiltFromTheTree()
    {
        frmMain window(*platform, *records);
        const QStringList bar = texts(window.findChild<QMenuBar *>()->actions());
        QCOMPARE(bar.first(), QStringLiteral("菜单"));
        // The menu tree ends with "复位"; the account entries stand at the right end.
        QCOMPARE(bar.mid(17), QStringList({"复位", "登录", "注册", "签到"}));
        QVERIFY(!window.findChild<QMenuBar *>()->actions().last()->isVisible()); // no stored token
        // The group menu is filled at start with its fixed entries (no chat windows here).
        QCOMPARE(texts(window.menus()->menu(QStringLiteral("换群"))->actions()),
                 QStringList({"刷新", "潜水", "墨竹中文网", "-"}));
        // The mode entries are exclusive, the stored mode checked.
        const QList<QAction *> modes = window.menus()->menu(QStringLiteral("模式"))->actions();
        // Triggering the third mode entry unchecks the first, so the modes behave as one exclusive
        // group.
        QVERIFY(modes.at(0)->isChecked());
        modes.at(2)->trigger();
        QVERIFY(!modes.at(0)->isChecked());
    }

    void everyEntryRunsItsCommandOrSaysItIsNotBuilt()
    {
        frmMain window(*platform, *records);
        const QString notBuilt = MenuEntry::notBuiltToolTip();
        QStringList disabled;
        // Each command name is checked. If any of its actions is enabled, the window must
        // implement the command. If all of them are disabled, every action must carry the
        // not-built tooltip, and the name is collected.
        for (const QString &command : window.menus()->commands()) {
            if (command.isEmpty())
                continue; // 老板键 only shows its key
            const QList<QAction *> actions = window.menus()->actions(command);
            if (std::any_of(actions.begin(), actions.end(), [](QAction *a) { return a->isEnabled(); })) {
                QVERIFY2(window.hasCommand(command), qPrintable(command));
                continue;
            }
            disabled << command;
            for (const QAction *action : actions)
                QCOMPARE(action->toolTip(), notBuilt);
        }
        // Every command of the menus is built: none is left disabled as "not yet".
        QCOMPARE(disabled, QStringList());
        // The skin menu offers the built-in skins, the current one checked, and the market.
        QMenu *skins = window.menus()->menu(QStringLiteral("皮肤"));
        QVERIFY(skins->menuAction()->isEnabled());
        const QList<QAction *> skinEntries = skins->actions();
        // There are 26 skin entries: the skins, then a separator at index 24, then the market
        // entry. Index 6 is checked because init() restored the default skin.
        QCOMPARE(skinEntries.size(), 26);
        QCOMPARE(skinEntries.at(6)->text(), QStringLiteral("银白色"));
        QVERIFY(skinEntries.at(6)->isChecked());
        QVERIFY(skinEntries.at(24)->isSeparator());
        QCOMPARE(skinEntries.last()->text(), QStringLiteral("前往皮肤市场"));
        // The help pages work.
        for (const char *command : {"qqSlot", "tbSlot", "tutorialSlot"}) {
            QVERIFY(window.hasCommand(QLatin1String(command)));
            QVERIFY(window.menus()->actions(QLatin1String(command)).value(0)->isEnabled());
        }
    }

    void listeningModeRefusedWhileLoggedOut()
    {
        frmMain window(*platform, *records);
        QMenu *modeMenu = window.menus()->menu(QStringLiteral("模式"));
        const QList<QAction *> modes = modeMenu->actions();
        QCOMPARE(modes.at(3)->text(), QStringLiteral("\t听打模式"));
        QVERIFY(modes.at(3)->isEnabled());
        // Clicked in the open menu as a user would: the error box, and the check stays where it was.
        QSignalSpy chosen(window.menus(), &MenuBuilder::commandChosen);
        QString shownError;
        // The menu is opened and clicked like a user would. The refusal box opens during the
        // click, so the timer that reads and rejects it is armed first.
        modeMenu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(modeMenu));
        // The box is modal: it is answered from the event loop it runs.
        QTimer::singleShot(0, [&shownError] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(w);
                if (dialog && dialog->isVisible() && dialog->isModal()) {
                    shownError = dialog->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
                    dialog->reject();
                }
            }
        });
        QTest::mouseClick(modeMenu, Qt::LeftButton, {}, modeMenu->actionGeometry(modes.at(3)).center());
        QTRY_COMPARE(shownError, QStringLiteral("听打模式必须在登录状态下进行！"));
        // The choice is still reported once through commandChosen, but the mode is refused: the
        // check stays on the first entry and the session keeps TypeAlong.
        QCOMPARE(chosen.count(), 1);
        QVERIFY(modes.at(0)->isChecked());
        QVERIFY(!modes.at(3)->isChecked());
        QCOMPARE(window.session()->mode(), int(TypingSession::TypeAlong));
        QCOMPARE(modeMenu->title(), QStringLiteral("模式"));
        // 盲打模式 still follows its click.
        modeMenu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(modeMenu));
        QTest::mouseClick(modeMenu, Qt::LeftButton, {}, modeMenu->actionGeometry(modes.at(2)).center());
        QCOMPARE(chosen.count(), 2);
        QVERIFY(modes.at(2)->isChecked());
        QCOMPARE(window.session()->mode(), int(TypingSession::Blind));
        modeMenu->close();
        // The context menu (the one without a title) holds the same mode menu.
        const QList<QMenu *> menus = window.findChildren<QMenu *>();
        QVERIFY(std::any_of(menus.begin(), menus.end(), [modeMenu](const QMenu *menu) {
            return menu->title().isEmpty() && menu->actions().contains(modeMenu->menuAction());
        }));
    }

    void groupLabelFollowsTheChosenGroup_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("label");
        // Lurking shows its text alone; every other group follows "QQ群: ".
        QTest::newRow("lurk") << QStringLiteral("潜水") << QStringLiteral("墨竹潜水中……");
        QTest::newRow("web group") << QStringLiteral("墨竹中文网")
                                   << QStringLiteral("QQ群: <font color='red';>墨竹中文网</font>");
    }

    void groupLabelFollowsTheChosenGroup()
    {
        QFETCH(QString, entry);
        QFETCH(QString, label);
        settings().Gdhq = QStringLiteral("不处理");
        frmMain window(*platform, *records);
        QVERIFY(hasLabel(window, QStringLiteral("QQ群: ")));
        QAction *choice = nullptr;
        // The last entry whose text matches is the one triggered.
        for (QAction *action : window.menus()->menu(QStringLiteral("换群"))->actions()) {
            if (action->text() == entry)
                choice = action;
        }
        QVERIFY(choice);
        choice->trigger();
        QVERIFY2(hasLabel(window, label), qPrintable(label));
        QVERIFY(!hasLabel(window, QStringLiteral("QQ群: ")));
    }

    void shortcutsReachTheirCommands()
    {
        frmMain window(*platform, *records);
        window.show();
        window.activateWindow();
        // The window has to be active for the F5 key click to reach its shortcut, which arrives as
        // changeGroupSlot through commandChosen.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy chosen(window.menus(), &MenuBuilder::commandChosen);
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("changeGroupSlot"));
        // The boss entry only shows its key.
        QVERIFY(texts(window.menus()->menu(QStringLiteral("快捷键列表"))->actions())
                    .contains(QStringLiteral("老板键\tALT+Q")));
        // When a command appears in several menus, its last action carries the Ctrl+S shortcut.
        QCOMPARE(window.menus()->actions(QStringLiteral("saveSlot")).last()->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+S")));
    }

    void returnInTheTypingAreaRunsItsCommandAndNeverBreaksALine()
    {
        settings().Kjzt = QStringLiteral("F6");
        // Return is the key stored in Kjlb. Pressed in the typing area, it runs its command, which
        // hides the window, and neither Return nor Enter puts a line break into the text.
        settings().Kjlb = QStringLiteral("Return");
        frmMain window(*platform, *records);
        window.show();
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        QTest::keyClick(typing, Qt::Key_Return);
        QVERIFY(!window.isVisible()); // the boss toggle ran
        QCOMPARE(typing->toPlainText(), QString());
        QTest::keyClick(typing, Qt::Key_Enter);
        QCOMPARE(typing->toPlainText(), QString());
    }

    void ratioAnswerIsStoredOrRefused()
    {
        frmMain window(*platform, *records);
        // The box is answered with full-width colons, and they are still accepted: 5, 3 and 2 are
        // stored as Dheight, Gheight and Theight.
        whenShown([](QDialog *box) {
            QCOMPARE(box->findChild<QLabel *>(QStringLiteral("labInfo"))->text(),
                     QStringLiteral("比例格式：6:2:2，重启软件生效"));
            box->findChild<QLineEdit *>(QStringLiteral("txtValue"))->setText(QStringLiteral("5：3：2"));
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        window.stretchFactorSlot();
        QCOMPARE(settings().Dheight, 5);
        QCOMPARE(settings().Gheight, 3);
        QCOMPARE(settings().Theight, 2);

        QString shownError;
        whenShown([&shownError](QDialog *box) {
            box->findChild<QLineEdit *>(QStringLiteral("txtValue"))->setText(QStringLiteral("6:2"));
            // The error box comes up next, once the input box has closed.
            QTimer::singleShot(0, [&shownError] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    auto *dialog = qobject_cast<QDialog *>(w);
                    if (dialog && dialog->isVisible() && dialog->isModal()) {
                        shownError = dialog->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
                        dialog->reject();
                    }
                }
            });
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        window.stretchFactorSlot();
        QCOMPARE(shownError, QStringLiteral("比例格式不正确！"));
        // A ratio with two parts is refused with an error, so the 3 stored by the first round
        // stays.
        QCOMPARE(settings().Gheight, 3);
    }

    void resetRestoresTheFirstStartSize()
    {
        frmMain window(*platform, *records);
        window.resize(900, 700);
        // fuwSlot puts the window back to 685 by 475 and stores that width in the settings.
        window.fuwSlot();
        QCOMPARE(window.size(), QSize(685, 475));
        QCOMPARE(settings().Width, 685);
    }

    void startsWithTheShortcutIntroduction()
    {
        frmMain window(*platform, *records);
        window.show();
        // Installed texts lose their blanks (Quchu) and get full-width punctuation (Tihuan).
        QCOMPARE(window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(),
                 QStringLiteral("F3重打F4载文F5换群CTRL+L乱序回车暂停F8暂停/结束（自由模式）"));
        QCOMPARE(window.session()->currentText().title, QStringLiteral("快捷键介绍"));
        QCOMPARE(window.session()->mode(), int(TypingSession::TypeAlong));
        // The record label of the status bar shows the loaded records.
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [this](const QLabel *label) { return label->text() == records->labelText(); }));
    }

    void typingIsComparedAndColoured()
    {
        frmMain window(*platform, *records);
        window.show();
        // loadText takes the segment number, the title and the text.
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不觉晓"));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        typing->setFocus();
        // The first commit of a session only starts it; the next ones are compared.
        for (const QString &piece :
             {QStringLiteral("春"), QStringLiteral("眠"), QStringLiteral("不"), QStringLiteral("对")}) {
            // Each character arrives as an input-method commit, the way an input method delivers
            // it. 对 does not match 觉, so the reference area must show the wrong-character colour
            // Wc.
            QInputMethodEvent commit;
            commit.setCommitString(piece);
            QApplication::sendEvent(typing, &commit);
        }
        // The session's position follows the length of the typed text.
        QCOMPARE(window.session()->position(), typing->toPlainText().size());
        QVERIFY(window.findChild<QTextEdit *>(QStringLiteral("textEdit"))
                    ->toHtml()
                    .contains(settings().Wc, Qt::CaseInsensitive));
        QVERIFY(window.session()->liveWrongCount() >= 1);
    }

    void typingAreaShowsTheCaretLineWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("first-start size") << QSize(685, 475) << QStringLiteral("6:2:2");
        QTest::newRow("smallest window") << QSize(584, 335) << QStringLiteral("6:2:2");
        // The smallest window with the 8:1:4 ratio gives the typing area its least height, and the
        // caret line still has to show in full there.
        QTest::newRow("typing area given least") << QSize(584, 335) << QStringLiteral("8:1:4");
    }
    void typingAreaShowsTheCaretLineWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QString, ratio);
        settings().Width = size.width();
        settings().Height = size.height();
        const QStringList parts = ratio.split(QLatin1Char(':'));
        settings().Dheight = parts.at(0).toInt();
        settings().Gheight = parts.at(1).toInt();
        settings().Theight = parts.at(2).toInt();
        frmMain window(*platform, *records);
        window.show();
        QCOMPARE(window.size(), size);
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        auto *reference = window.findChild<QTextEdit *>(QStringLiteral("textEdit"));
        QCOMPARE(typing->document()->defaultFont().pointSize(), 26);
        const QString text = QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少").repeated(3);
        window.session()->loadText(1, QStringLiteral("测试"), text);
        typing->setFocus();
        // The caret must lie wholly inside the viewport and be at least one line of the 26-point
        // font tall, so that no typed line is clipped.
        const int line = QFontMetrics(typing->document()->defaultFont()).height();
        // Typed a character at a time: the caret's line is whole after every one of them, on the first
        // line as on the later, wrapped ones.
        for (int i = 0; i < 30; ++i) {
            QInputMethodEvent commit;
            commit.setCommitString(text.mid(i, 1));
            QApplication::sendEvent(typing, &commit);
            const QRect caret = typing->cursorRect();
            QVERIFY2(caret.top() >= 0 && caret.bottom() < typing->viewport()->height(),
                     qPrintable(QStringLiteral("%1: caret %2..%3 in %4")
                                    .arg(i)
                                    .arg(caret.top())
                                    .arg(caret.bottom())
                                    .arg(typing->viewport()->height())));
            QVERIFY(caret.height() >= line);
            // Nor is the line at the top cut, here or in the reference area that follows: both scroll by
            // whole lines.
            for (QTextEdit *area : {typing, reference}) {
                // cursorForPosition at (4, 1) picks the text at the top-left of the viewport. A
                // non-negative top for its rectangle means the first visible line is not cut off.
                const QRect top = area->cursorRect(area->cursorForPosition(QPoint(4, 1)));
                QVERIFY2(top.top() >= 0, qPrintable(QStringLiteral("%1: %2's top line starts at %3")
                                                        .arg(i)
                                                        .arg(area->objectName())
                                                        .arg(top.top())));
            }
        }
        // The text did wrap: the later checks were made on a scrolled area.
        QVERIFY(typing->document()->size().height() > 2 * line);
    }

    // Scrolled back by the wheel, the area still starts with a whole line, and the wheel is not
    // held at a line; a text that fits shows no scroll bar.
    void typingAreaScrollsBackByWholeLines()
    {
        frmMain window(*platform, *records);
        window.show();
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        const QString text = QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少").repeated(4);
        window.session()->loadText(1, QStringLiteral("测试"), text);
        typing->setFocus();
        // Commits count characters of the text, starting at index from, one at a time.
        const auto type = [&](int from, int count) {
            for (int i = from; i < from + count; ++i) {
                QInputMethodEvent commit;
                commit.setCommitString(text.mid(i, 1));
                QApplication::sendEvent(typing, &commit);
            }
        };
        type(0, 3);
        // Three characters fit on one line, so no scroll bar appears yet.
        QVERIFY(!typing->verticalScrollBar()->isVisible());
        QSignalSpy edits(typing, &QTextEdit::textChanged);
        type(3, 60);
        // Scrolling changed nothing in the text: every change is a typed character.
        QCOMPARE(edits.count(), 60);
        QScrollBar *bar = typing->verticalScrollBar();
        QVERIFY(bar->value() > 0);
        const auto topLineStart = [&] {
            return typing->cursorRect(typing->cursorForPosition(QPoint(4, 1))).top();
        };
        // At most ten wheel steps are taken, stopping at the top. The final comparison to 0 proves
        // the area could be scrolled all the way back.
        for (int step = 0; step < 10 && bar->value() > 0; ++step) {
            const int before = bar->value();
            const QPoint at = typing->viewport()->rect().center();
            // The delta of 40 is a third of a standard wheel notch of 120. Each step must still
            // move the bar, so snapping to whole lines does not swallow small wheel steps.
            QWheelEvent wheel(at, typing->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 40), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(typing->viewport(), &wheel);
            QVERIFY2(bar->value() < before,
                     qPrintable(QStringLiteral("step %1 stayed at %2").arg(step).arg(before)));
            QVERIFY2(topLineStart() >= 0,
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(topLineStart())));
        }
        QCOMPARE(bar->value(), 0);
    }

    void aChosenSkinDressesTheWindowAndIsSaved()
    {
        frmMain window(*platform, *records);
        window.show();
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        QCOMPARE(typing->document()->defaultFont().pointSize(), 26);
        for (QAction *action : window.menus()->menu(QStringLiteral("皮肤"))->actions()) {
            if (action->text() == QStringLiteral("深黑色"))
                action->trigger();
        }
        QCOMPARE(settings().Style, QStringLiteral("darkblack"));
        // The skin has to reach both the typing area's style sheet and the pixels actually drawn,
        // and the choice is also written to the settings file.
        QCOMPARE(typing->styleSheet(), QStringLiteral("QTextEdit{background-color:#1F2026;}"));
        const QImage shown = typing->viewport()->grab().toImage();
        QCOMPARE(shown.pixelColor(1, 1), QColor(QStringLiteral("#1F2026")));
        Settings saved;
        QVERIFY(saved.load(SettingsStore::path()));
        QCOMPARE(saved.Style, QStringLiteral("darkblack"));
        // The next window starts in the skin start-up installed, with the panel colour read from it.
        SkinLoader::apply(QStringLiteral("silverywhite"));
    }

    void typedColourIsUsedAtOnce()
    {
        frmMain window(*platform, *records);
        window.show();
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不觉晓"));
        // The colour dialog opens as a modal box. It is answered before runCommand blocks, and the
        // chosen colour is stored in Rc as its lower-case name.
        whenShown([](QDialog *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            QVERIFY(colours);
            QCOMPARE(colours->windowTitle(), QStringLiteral("颜色"));
            colours->setCurrentColor(QColor(QStringLiteral("#3366aa")));
            colours->accept();
        });
        window.runCommand(QStringLiteral("rcSlot"));
        QCOMPARE(settings().Rc, QStringLiteral("#3366aa"));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        for (const QString &piece : {QStringLiteral("春"), QStringLiteral("眠")}) {
            QInputMethodEvent commit;
            commit.setCommitString(piece);
            QApplication::sendEvent(typing, &commit);
        }
        // Typing after the change colours the reference text with the new colour at once, without
        // rebuilding the window.
        QVERIFY(window.findChild<QTextEdit *>(QStringLiteral("textEdit"))
                    ->toHtml()
                    .contains(QLatin1String("#3366aa")));
    }

    void blindModeHidesWhatIsTyped()
    {
        frmMain window(*platform, *records);
        window.show();
        window.runCommand(QStringLiteral("mdSlot"));
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不觉晓"));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        for (const QString &piece : {QStringLiteral("春"), QStringLiteral("眠"), QStringLiteral("对")}) {
            QInputMethodEvent commit;
            commit.setCommitString(piece);
            QApplication::sendEvent(typing, &commit);
        }
        QCOMPARE(typing->toPlainText(), QStringLiteral("春眠对"));
        // Nothing but the background shows, and the reference shows no error yet.
        // The cursor is drawn inverting what lies under it and stays visible: it shows where typing goes on.
        const QImage shown = typing->viewport()->grab().toImage();
        // The cursor rectangle is widened by one pixel on each side, so the inverted cursor stroke
        // is left out of the comparison with the background pixel.
        const QRect cursor = typing->cursorRect().adjusted(-1, -1, 1, 1);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!cursor.contains(x, y))
                    QCOMPARE(shown.pixel(x, y), shown.pixel(0, 0));
        QVERIFY(!window.findChild<QTextEdit *>(QStringLiteral("textEdit"))
                     ->toHtml()
                     .contains(settings().Wc, Qt::CaseInsensitive));
        // Back in type-along mode the text shows.
        window.runCommand(QStringLiteral("gdSlot"));
        // Setting the text directly leaves the session out: this only checks that type-along mode
        // draws the ink again.
        typing->setPlainText(QStringLiteral("春眠"));
        const QImage visible = typing->viewport()->grab().toImage();
        bool inked = false;
        for (int y = 0; y < visible.height() && !inked; ++y)
            for (int x = 0; x < visible.width() && !inked; ++x)
                inked = visible.pixel(x, y) != visible.pixel(0, 0);
        QVERIFY(inked);
    }

    void textsArriveFromTheClipboard()
    {
        frmMain window(*platform, *records);
        window.show();
        // The clipboard holds a title line, the body, and a dashed closing line that carries the
        // segment number. sdzwSlot splits them into title, body and segment 12.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("静夜思\n床前明月光，疑是地上霜。\n-----第12段-余20字"));
        window.runCommand(QStringLiteral("sdzwSlot"));
        QCOMPARE(window.session()->currentText().title, QStringLiteral("静夜思"));
        QCOMPARE(window.session()->currentText().segment, 12);
        QCOMPARE(window.session()->currentText().fullText, QStringLiteral("床前明月光，疑是地上霜。"));
        QVERIFY(window.findChild<QTextEdit *>(QStringLiteral("textEdit"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("床前明月光")));
        // The count of the status bar follows the new text before any keystroke.
        QVERIFY(hasLabel(window, QStringLiteral("总字数: 12")));

        // The raw clipboard: title "剪切板", the label reads 第1段 while the number stays.
        QGuiApplication::clipboard()->setText(QStringLiteral("举头望明月"));
        window.runCommand(QStringLiteral("getClipboard"));
        QCOMPARE(window.session()->currentText().title, QStringLiteral("剪切板"));
        // The raw clipboard text is loaded with the title 剪切板, and its segment label reads 第1段.
        QCOMPARE(window.session()->currentText().segmentLabel(), QStringLiteral("第1段"));
        QCOMPARE(window.session()->currentText().fullText, QStringLiteral("举头望明月"));
        QVERIFY(hasLabel(window, QStringLiteral("总字数: 5")));
        QVERIFY(hasLabel(window, QStringLiteral("标题: 剪切板")));

        // Free mode names no text; the count is what has been typed.
        window.runCommand(QStringLiteral("zySlot"));
        // In free mode the title label is emptied, and switching back with gdSlot brings the
        // clipboard title back.
        QVERIFY(hasLabel(window, QStringLiteral("标题: ")));
        QVERIFY(!hasLabel(window, QStringLiteral("标题: 剪切板")));
        window.runCommand(QStringLiteral("gdSlot"));
        QVERIFY(hasLabel(window, QStringLiteral("标题: 剪切板")));
    }

    void codeHintsComeFromTheUsersTable()
    {
        QDir().mkpath(QStringLiteral("编码文件"));
        QFile table(QStringLiteral("编码文件/86.txt"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        // The code table is tab-separated text, one entry per line, read from 编码文件/86.txt under
        // the working directory. It is written before the window is built, and BianMa2 turns the
        // hints on.
        table.write(QStringLiteral("春\tdw\n眠\thna\n春眠\tdwhn\n").toUtf8());
        table.close();
        settings().BianMa2 = true;
        frmMain window(*platform, *records);
        window.show();
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不觉晓"));
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        const bool hinted = std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
            return label->text().contains(QLatin1String("dw"));
        });
        QVERIFY(hinted);
        // The table is removed so that windows built by later tests do not pick up these codes.
        QFile::remove(QStringLiteral("编码文件/86.txt"));
    }

    void diagnosisLineFollowsASessionAndTheMenuOpensTheWindow()
    {
        QDir().mkpath(QStringLiteral("编码文件"));
        QFile table(QStringLiteral("编码文件/86.txt"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(QStringLiteral("春\tdw\n眠\thna\n春眠\tdwhn\n不\ti\n").toUtf8());
        table.close();
        frmMain window(*platform, *records);
        window.show();
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("春眠不"));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        typing->setFocus();
        // focusIn starts the key monitoring that counts each keystroke toward the code-length
        // figures.
        window.session()->focusIn();
        // The null platform has no key source: the keys are fed as the X11 hook delivers them.
        const QList<QPair<QList<int>, QString>> steps = {{{'D', 'W'}, QStringLiteral("春")},
                                                         {{'H', 'N', 'A'}, QStringLiteral("眠")},
                                                         {{'I'}, QStringLiteral("不")}};
        for (const auto &step : steps) {
            for (int vk : step.first)
                window.session()->keyMonitor().onGlobalKeyDown(vk);
            QInputMethodEvent commit;
            commit.setCommitString(step.second);
            QApplication::sendEvent(typing, &commit);
        }
        QTRY_VERIFY(window.session()->isFinished());
        // 春眠 typed as two characters (5 keys) where dwhn takes 4: 0.33 per character lost.
        auto *line = window.findChild<QLabel *>(QStringLiteral("diagnosisLine"));
        QVERIFY(line);
        // QTRY_COMPARE waits for the label, since it may change only after the finished session is
        // processed.
        QTRY_COMPARE(line->text(), QStringLiteral("码长损失 0.33：逐字 0.33"));
        QVERIFY(line->isVisible());

        window.menus()->actions(QStringLiteral("diagnosisSlot")).value(0)->trigger();
        auto *diagnosis = window.findChild<QDialog *>(QStringLiteral("DiagnosisWindow"));
        QVERIFY(diagnosis);
        QVERIFY(diagnosis->isVisible());
        auto *words = diagnosis->findChild<QTableWidget *>(QStringLiteral("wordTable"));
        // Only the word 春眠 was typed below its shortest code, so the table holds one row, and its
        // fifth column shows the code dwhn.
        QCOMPARE(words->rowCount(), 1);
        QCOMPARE(words->item(0, 0)->text(), QStringLiteral("春眠"));
        QCOMPARE(words->item(0, 4)->text(), QStringLiteral("dwhn"));
        diagnosis->close();
        QFile::remove(QStringLiteral("编码文件/86.txt"));
    }

    void closeOnlyHidesTheWindow()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The close button only hides the main window; the object stays ready to finish its work.
        QTest::mouseClick(button(window, "btnMenu_Close"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // The loop would end 3 s later; the window object itself is still there to finish its work.
        QVERIFY(window.isWindowReady());
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
