/*
 * Drives the program's info, question, error, result and input dialogs through real clicks and
 * typing, and checks what they return and what they show. exec() blocks, so whenShown queues a
 * zero-delay timer before the blocking call. The timer's lambda then runs inside the dialog's own
 * event loop, finds the visible dialog and presses a named button through click(). initTestCase
 * moves the working directory into a temporary folder and sends https links to openUrl. The tests
 * share openedUrls and the global settings() object, and the upload test leaves Uploadcj false for
 * the tests after it.
 */
#include "core/app/settingsstore.h"
#include "gui/shell/frminputbox.h"
#include "gui/shell/frmmessagebox.h"
#include "gui/shell/frmmessagebox2.h"
#include "gui/shell/iconhelper.h"
#include "gui/shell/messageboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The program's own dialogs: looks, results and the persisted upload switch.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name as the https handler, so it must stay a slot with this
    // signature. It only records the URL for the link test to compare.
    void openUrl(const QUrl &url) { openedUrls << url; }

private:
    // Owned by the test object: removed with everything written into it when the test object goes.
    QTemporaryDir workDir;
    // The link test clears this just before its click, so only that click's URL is compared.
    QList<QUrl> openedUrls;

    // Runs `action` on the dialog that exec() shows next, once it is visible.
    static void whenShown(std::function<void(QDialog *)> action)
    {
        // A zero timeout fires only once control reaches an event loop. When whenShown is called
        // just before a blocking helper or exec(), that loop is the dialog's own, so the dialog is
        // already shown.
        QTimer::singleShot(0, [action] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // The first visible QDialog among the top-level widgets gets the action; no other
                // dialog may be visible at that moment.
                if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) {
                    action(dialog);
                    return;
                }
            }
            // QFAIL returns from the lambda, not from the test function. The failure is still
            // recorded against the running test.
            QFAIL("no dialog shown");
        });
    }
    // Finds any QAbstractButton subclass by object name under the dialog. QVERIFY here returns
    // only from click, not from the caller.
    static void click(QDialog *dialog, const char *name)
    {
        auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY(button);
        // Proves the style actually displays the button, for example btnCancel on a question box,
        // rather than merely containing it.
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        // Relative paths used during the tests now resolve inside the temporary folder.
        QDir::setCurrent(workDir.path());
        // Only the https scheme is redirected, which is the scheme of the link used in
        // linksInMessagesOpenTheBrowser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    }

    // kind picks the helper in the switch below: 0 info, 1 question, 2 error, anything else
    // result. btnMenu_Close is the title-bar close button.
    void helpersReturnOneForOkAndZeroOtherwise_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("expected");
        // Each row names a helper, the button clicked once its dialog appears, and the number
        // returned. For example, "question no" clicks btnCancel on showQuestionBox and expects 0.
        QTest::newRow("info ok") << 0 << QByteArray("btnOk") << 1;
        QTest::newRow("info title close") << 0 << QByteArray("btnMenu_Close") << 0;
        QTest::newRow("error ok") << 2 << QByteArray("btnOk") << 1;
        QTest::newRow("error title close") << 2 << QByteArray("btnMenu_Close") << 0;
        QTest::newRow("question yes") << 1 << QByteArray("btnOk") << 1;
        QTest::newRow("question no") << 1 << QByteArray("btnCancel") << 0;
        QTest::newRow("result yes") << 3 << QByteArray("btnOk") << 1;
        QTest::newRow("result no") << 3 << QByteArray("btnCancel") << 0;
    }
    void helpersReturnOneForOkAndZeroOtherwise()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, button);
        QFETCH(int, expected);
        // Must be queued before the helper runs, because the helper blocks until the click closes
        // its dialog.
        whenShown([button](QDialog *dialog) { click(dialog, button.constData()); });
        int result = -1;
        switch (kind) {
        case 0:
            result = showInfoBox(QStringLiteral("信息"));
            break;
        case 1:
            result = showQuestionBox(QStringLiteral("继续吗？"));
            break;
        case 2:
            result = showErrorBox(QStringLiteral("出错了"));
            break;
        default:
            result = showResultBox(QStringLiteral("速度100"));
        }
        QCOMPARE(result, expected);
    }

    // style is the number handed to setMessage. Each row gives the expected title, a picture name
    // that must occur in the icon label's style sheet, the OK text, and whether Cancel is visible.
    void stylesSetTitleIconAndButtons_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("okText");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("info") << 0 << QStringLiteral("提示") << QStringLiteral("info.png")
                              << QStringLiteral("确定(&O)") << false;
        QTest::newRow("question") << 1 << QStringLiteral("询问") << QStringLiteral("question.png")
                                  << QStringLiteral("是(&Y)") << true;
        QTest::newRow("error") << 2 << QStringLiteral("错误") << QStringLiteral("error.png")
                               << QStringLiteral("确定(&O)") << false;
    }
    void stylesSetTitleIconAndButtons()
    {
        QFETCH(int, style);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QString, okText);
        QFETCH(bool, cancelShown);
        frmMessageBox box;
        box.setMessage(QStringLiteral("正文"), style);
        // show() rather than exec(), so no click is needed. Child isVisible() only reports true
        // once the box itself is shown.
        box.show();
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lab_Title"))->text(), title);
        QCOMPARE(box.windowTitle(), title);
        // The icon is set through the label's style sheet, so only a substring of that sheet is
        // checked.
        QVERIFY(box.findChild<QLabel *>(QStringLiteral("labIcoMain"))->styleSheet().contains(icon));
        QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), okText);
        QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisible(), cancelShown);
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("labInfo"))->text(), QStringLiteral("正文"));
    }

    void boxesAreFramelessOnTopCentredAndSkinnable()
    {
        frmMessageBox box;
        // Skin sheets select the program's windows with the [Form="true"] selector, which matches
        // this dynamic property.
        QCOMPARE(box.property("Form").toBool(), true);
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        // Checked before show(), so the box is centred on the primary screen at construction.
        // Integer halves are used: a 1920-wide screen and a 400-wide box give x = 960 - 200 = 760.
        QCOMPARE(box.pos(),
                 QPoint(desktop.width() / 2 - box.width() / 2, desktop.height() / 2 - box.height() / 2));
        // The title-bar glyphs are drawn with the icon font.
        auto *close = box.findChild<QPushButton *>(QStringLiteral("btnMenu_Close"));
        QCOMPARE(close->text(), QString(QChar(0xF00D)));
        // The glyph draws only if the button uses the family that IconHelper registered.
        QCOMPARE(close->font().family(), IconHelper::instance()->family());
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("lab_Ico"))->text(), QString(QChar(0xF00A)));
        // The icon font must really be registered with the font database, not just named.
        QVERIFY(QFontDatabase().families().contains(IconHelper::instance()->family()));
    }

    void dragMovesTheBoxWithTheMouse()
    {
        frmMessageBox box;
        box.setMessage(QStringLiteral("拖动"), 0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QPoint start = box.pos();
        // Press at (5,40) and then move to (45,70): the box must shift by the same offset, 40
        // right and 30 down.
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 40));
        // The move event is built by hand so that its buttons mask holds the left button during
        // the drag. Its global position is mapped from the box.
        QMouseEvent move(QEvent::MouseMove, QPointF(45, 70), QPointF(box.mapToGlobal(QPoint(45, 70))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &move);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(45, 70));
        QCOMPARE(box.pos(), start + QPoint(40, 30));
    }

    void linksInMessagesOpenTheBrowser()
    {
        frmMessageBox box;
        box.setMessage(QStringLiteral("<a href=\"https://example.org/x\">下载</a>"), 0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *info = box.findChild<QLabel *>(QStringLiteral("labInfo"));
        // With openExternalLinks, a clicked link goes to QDesktopServices, which calls the https
        // handler set in initTestCase.
        QVERIFY(info->openExternalLinks());
        openedUrls.clear();
        // The link is the whole text, drawn at the left edge of the label, centred vertically.
        const QPoint onLink(info->fontMetrics().horizontalAdvance(QStringLiteral("下载")) / 2,
                            info->height() / 2);
        // Half the rendered link width from the left edge, at mid height, lands on the link text.
        QTest::mouseClick(info, Qt::LeftButton, Qt::NoModifier, onLink);
        QCOMPARE(openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});
    }

    void resultDialogRemembersTheUploadSwitch()
    {
        // Starting ticked means the click below must turn the switch off.
        settings().Uploadcj = true;
        whenShown([](QDialog *dialog) {
            auto *check = dialog->findChild<QCheckBox *>(QStringLiteral("checkBox"));
            QVERIFY(check->isVisible());
            QCOMPARE(check->text(), QStringLiteral("上传成绩"));
            QVERIFY(check->isChecked());
            QCOMPARE(dialog->size(), QSize(500, 200));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("成绩（是否发送成绩？）"));
            // The click lands near the left edge, on the indicator, at half the box height.
            QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(4, check->height() / 2));
            // Leaving with Cancel still stores the switch: the helper returns 0, yet Uploadcj
            // reads false afterwards.
            click(dialog, "btnCancel");
        });
        QCOMPARE(showResultBox(QStringLiteral("第1段 速度100")), 0);
        QCOMPARE(settings().Uploadcj, false);

        // Saved at once: a later start reads it back.
        Settings reread;
        // A fresh Settings loaded from the store's path shows that the change reached the file,
        // not only the in-memory copy.
        QVERIFY(reread.load(SettingsStore::path()));
        QCOMPARE(reread.Uploadcj, false);

        // The next result dialog starts unticked.
        whenShown([](QDialog *dialog) {
            QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("checkBox"))->isChecked());
            click(dialog, "btnOk");
        });
        // Ok returns 1 even with the switch unticked.
        QCOMPARE(showResultBox(QStringLiteral("第2段")), 1);
    }

    void otherMessageBox2StylesHideCancelAndCheck_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        // These rows use styles 2 to 4 of frmMessageBox2. Each must set its title and keep both
        // Cancel and the check box hidden.
        QTest::newRow("download") << 2 << QStringLiteral("下载地址");
        QTest::newRow("about") << 3 << QStringLiteral("关于墨竹跟打器");
        QTest::newRow("notice") << 4 << QStringLiteral("提示");
    }
    void otherMessageBox2StylesHideCancelAndCheck()
    {
        QFETCH(int, style);
        QFETCH(QString, title);
        frmMessageBox2 box;
        box.setMessage(QStringLiteral("内容"), style);
        box.show();
        QCOMPARE(box.windowTitle(), title);
        QVERIFY(!box.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isVisible());
        QVERIFY(!box.findChild<QCheckBox *>(QStringLiteral("checkBox"))->isVisible());
    }

    void inputBoxKeepsTheValueOnlyOnOk()
    {
        {
            // The inner block ends the first box's lifetime, so the second check starts with a new
            // object.
            frmInputBox box;
            box.setMessage(QStringLiteral("比例格式：6:2:2"));
            whenShown([](QDialog *dialog) {
                QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
                         QStringLiteral("否(&N)"));
                QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtValue")),
                                 QStringLiteral("5:3:2"));
                click(dialog, "btnCancel");
            });
            QCOMPARE(box.exec(), 0);
            // Text typed before Cancel is discarded, so value() stays empty.
            QCOMPARE(box.value(), QString());
        }
        frmInputBox box;
        box.setMessage(QStringLiteral("标题"));
        // The window title stays fixed whatever prompt setMessage receives.
        QCOMPARE(box.windowTitle(), QStringLiteral("输入框"));
        whenShown([](QDialog *dialog) {
            // Chinese arrives from the input method as a commit.
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("唐诗"));
            // A commit goes through inputMethodEvent rather than key events, but it must still
            // land in the field and in value().
            QApplication::sendEvent(dialog->findChild<QLineEdit *>(QStringLiteral("txtValue")), &commit);
            click(dialog, "btnOk");
        });
        QCOMPARE(box.exec(), 1);
        QCOMPARE(box.value(), QStringLiteral("唐诗"));
    }
};

// QTEST_MAIN builds a main that creates the application object and runs the private slots in
// declaration order. Order matters here because the tests share settings() and openedUrls.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
