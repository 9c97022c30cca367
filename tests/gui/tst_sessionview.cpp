// What the main window shows of a session: the reference area following the typing, the result
// table under the settings, and the free-mode result handed to the chat group.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "fakes/fakewindowbridge.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/shell/contrast.h"
#include "platform/null/nullglobalhotkey.h"
#include "platform/null/nullkeysource.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace
{

// A desktop with one chat window that notes what the clipboard held when Ctrl+V was pressed.
class PasteRecordingBridge : public FakeWindowBridge
{
public:
    bool sendKey(int virtualKey, bool down) override
    {
        if (virtualKey == 0x11)
            controlDown_ = down;
        else if (virtualKey == 'V' && down && controlDown_)
            pasted << QGuiApplication::clipboard()->text();
        return FakeWindowBridge::sendKey(virtualKey, down);
    }
    QStringList pasted;

private:
    bool controlDown_ = false;
};

// A long text of distinct-looking lines: far more than the reference area shows at once.
QString longText()
{
    const QString verse =
        QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑是地上霜举头望明月低头思故乡");
    QString text;
    while (text.size() < 450)
        text += verse;
    return text.left(450);
}

void commit(QTextEdit *typing, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(typing, &event);
}

// Whether some pixel of the rectangle is close to colour (text is drawn antialiased).
bool paintsColour(const QImage &image, const QRect &rect, const QColor &colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                    qAbs(pixel.blue() - colour.blue()) <
                60)
                return true;
        }
    }
    return false;
}

// With MZ_EVIDENCE_DIR set, the window is kept as a picture for a person to look at.
void keepPicture(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("MZ_EVIDENCE_DIR");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name));
}

} // namespace

class TestSessionView : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;

    static QTextEdit *edit(frmMain &window, const char *name)
    {
        return window.findChild<QTextEdit *>(QLatin1String(name));
    }
    static QTableView *table(frmMain &window)
    {
        return window.findChild<QTableView *>(QStringLiteral("tableView"));
    }
    // The rectangle of the next character to type, in the reference area's viewport.
    static QRect nextCharacterRect(frmMain &window)
    {
        QTextEdit *reference = edit(window, "textEdit");
        QTextCursor next(reference->document());
        next.setPosition(edit(window, "textEdit2")->toPlainText().size());
        return reference->cursorRect(next);
    }
    // Types the text of the reference page from the typing position on, count characters.
    static void typeOn(frmMain &window, int count)
    {
        QTextEdit *typing = edit(window, "textEdit2");
        const QString reference = edit(window, "textEdit")->toPlainText();
        for (int i = 0; i < count; ++i)
            commit(typing, reference.mid(typing->toPlainText().size(), 1));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
    }
    void init()
    {
        settings() = Settings();
        // No popup: the completion sends at once.
        settings().TanChuang = false;
    }

    void referenceAreaFollowsTheTyping()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.session()->loadText(1, QStringLiteral("长文"), longText());
        QTextEdit *reference = edit(window, "textEdit");
        QScrollBar *bar = reference->verticalScrollBar();
        const QRect viewport = reference->viewport()->rect();
        QVERIFY2(bar->maximum() > 0, "the page must be taller than the reference area");
        QCOMPARE(bar->value(), 0);
        edit(window, "textEdit2")->setFocus();

        // Line by line through the page: the character to type next stays in sight.
        int typed = 0;
        while (typed < 400) {
            typeOn(window, 20);
            typed += 20;
            QVERIFY2(viewport.contains(nextCharacterRect(window)),
                     qPrintable(QStringLiteral("at %1 characters").arg(typed)));
        }
        QVERIFY(bar->value() > 0);
        keepPicture(window, QStringLiteral("view-reference-follows-typing.png"));

        // A repaint of the page (phrase marks, the comparison of the next key) keeps the place.
        const int scrolled = bar->value();
        window.session()->richSlot();
        QCOMPARE(bar->value(), scrolled);
        typeOn(window, 1);
        QVERIFY(bar->value() >= scrolled);
        QVERIFY(viewport.contains(nextCharacterRect(window)));
    }

    void resultTableIsReadOnlyRowsWithoutGrid()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *view = table(window);
        QVERIFY(view);
        QVERIFY(!view->showGrid());
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!view->verticalHeader()->isVisible());
        for (int column = 0; column < 15; ++column)
            QCOMPARE(view->columnWidth(column), 90);

        // A click on one cell selects its whole row.
        window.session()->resultTable().setRow(0, {"1", "2", "3", "4", "5"});
        const QModelIndex cell = view->model()->index(0, 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
        QVERIFY(view->selectionModel()->isRowSelected(0, QModelIndex()));
    }

    void resultColumnsFollowTheSettings()
    {
        frmMain window(*platform, *records);
        window.show();
        QTableView *view = table(window);
        QVERIFY(!view->isColumnHidden(0));

        // The settings dialog switched 速度, 回改 and 错字 off and reported back.
        settings().Sudu = false;
        settings().Huigai = false;
        settings().Cuozi = false;
        bool codeTableChanged = false;
        window.settingRecv(codeTableChanged);
        for (int column = 0; column < 15; ++column)
            QCOMPARE(view->isColumnHidden(column), column == 0 || column == 5 || column == 14);
        QVERIFY(view->horizontalHeader()->isSectionHidden(0));

        // Emptying the table keeps the columns as they were switched.
        window.session()->resultTable().removeAllRows();
        QVERIFY(view->isColumnHidden(5));

        settings().Sudu = true;
        window.settingRecv(codeTableChanged);
        QVERIFY(!view->isColumnHidden(0));
        QVERIFY(view->isColumnHidden(5));
    }

    void finishedRowIsColouredAndWidened()
    {
        frmMain window(*platform, *records);
        window.resize(900, 475);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.session()->loadText(3, QStringLiteral("春晓"), QStringLiteral("春眠不觉晓"));
        QTextEdit *typing = edit(window, "textEdit2");
        typing->setFocus();
        // One wrong character: the 速度 text becomes "penalised/unpenalised", too long for 90.
        for (const char *piece : {"春", "眠", "布", "觉", "晓"})
            commit(typing, piece);
        QTRY_VERIFY_WITH_TIMEOUT(window.session()->isFinished(), 5000);
        QTableView *view = table(window);
        QTRY_COMPARE(view->columnWidth(0), 130);
        for (int column = 1; column < 15; ++column)
            QCOMPARE(view->columnWidth(column), 86);

        // Typed within a moment, the speed stands far above every threshold: the cell is coloured,
        // and the view hands the delegate a brush of that colour, fitted to read on the table, which
        // it paints.
        const QString name = window.session()->resultTable().cellColour(0, 0);
        QVERIFY2(!name.isEmpty(), "the speed cell has a colour");
        const QModelIndex speed = view->model()->index(0, 0);
        const QColor ink = Contrast::lookOn(QColor(name), {view->palette().color(QPalette::Base)}).ink;
        QCOMPARE(view->model()->data(speed, Qt::ForegroundRole).value<QBrush>().color(), ink);
        QVERIFY(Contrast::ratio(ink, view->palette().color(QPalette::Base)) >= Contrast::kReadable);
        QCOMPARE(view->model()->data(view->model()->index(0, 3), Qt::ForegroundRole), QVariant());
        view->clearSelection();
        const QImage picture = view->viewport()->grab().toImage();
        QVERIFY(paintsColour(picture, view->visualRect(speed), ink));
        // 字数 keeps the view's own colour.
        QVERIFY(!paintsColour(picture, view->visualRect(view->model()->index(0, 3)), ink));

        // The same row after the settings dialog switched two columns off.
        settings().Huigai = false;
        settings().Tuige = false;
        bool codeTableChanged = false;
        window.settingRecv(codeTableChanged);
        QVERIFY(view->isColumnHidden(5) && view->isColumnHidden(6));
        keepPicture(window, QStringLiteral("view-result-table-after-settings.png"));
    }

    void freeModeResultReachesTheChatGroup()
    {
        auto bridge = std::make_unique<PasteRecordingBridge>();
        PasteRecordingBridge &desktop = *bridge;
        desktop.addWindow(QStringLiteral("跟打群"));
        Platform withGroup(std::make_unique<NullKeySource>(), std::move(bridge),
                           std::make_unique<NullGlobalHotkey>(), false);
        settings().Gdhq = QStringLiteral("不处理");
        frmMain window(withGroup, *records);
        window.show();
        QAction *group = nullptr;
        for (QAction *action : window.menus()->menu(QStringLiteral("换群"))->actions()) {
            if (action->text() == QStringLiteral("跟打群"))
                group = action;
        }
        QVERIFY(group);
        group->trigger();

        // The result of an earlier session is still on the clipboard.
        const QString earlier = QStringLiteral("第1段 速度926.37 击键12.00 码长1.20 墨竹跟打器v1.68");
        QGuiApplication::clipboard()->setText(earlier);
        window.runCommand(QStringLiteral("zySlot"));
        QTextEdit *typing = edit(window, "textEdit2");
        typing->setFocus();
        for (const char *piece : {"随", "意", "打", "字"})
            commit(typing, piece);
        // The popup shows the free-mode line; "是" sends it.
        QString shown;
        QTimer::singleShot(0, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QDialog *>(widget);
                if (box && box->isVisible() && box->isModal()) {
                    shown = box->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
                    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
                }
            }
        });
        window.runCommand(QStringLiteral("pauseSlot"));
        QVERIFY2(shown.endsWith(QStringLiteral(" 自由模式")), qPrintable(shown));

        QCOMPARE(desktop.pasted.size(), 1);
        const QString sent = desktop.pasted.first();
        QVERIFY2(sent.endsWith(QStringLiteral(" 自由模式")), qPrintable(sent));
        QCOMPARE(sent, window.session()->longLine());
        QVERIFY(sent != earlier);
    }
};

QTEST_MAIN(TestSessionView)
#include "tst_sessionview.moc"
