// The code lookup window: its tables, the lookup in both result forms, the clipboard buttons.
#include "core/app/datafolder.h"
#include "core/codetable/codetablecache.h"
#include "gui/codetable/bmcx.h"

#include "fakes/fakeclipboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// Builds the code lookup window over a temporary folder of code tables and drives it through its
// text boxes, check box, buttons and table chooser, found by object name. init gives each test a
// fresh folder, while the table cache and the fake clipboard are members that live for the whole
// run. The search helper performs a lookup in three steps: it puts the text into txt1, chooses the
// result form with checkBox, then clicks search, and the test reads the result from txt2. The last
// test instead opens the window through showNew, which finds its tables in the working folder
// recorded by DataFolder::capture.
class TestBmcx : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsTablesAndOpensFirst();
    void searchShowsChosenForm();
    void choosingAnotherTableChangesCodes();
    void emptyTextClearsResult();
    void pasteAndCopyUseClipboard();
    void isModalAndFrameless();
    void titleDoubleClickTogglesMaximised();
    void menuWindowReadsTheDataFolder();

private:
    void write(const QString &name, const QByteArray &content);
    std::unique_ptr<bmcx> open();
    static void search(bmcx &window, const QString &text, bool wordsAndCodes);

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    CodeTableCache cache_;
    FakeClipboard clipboard_;
};

void TestBmcx::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Tables live in a subfolder named 编码文件 inside the temporary folder.
    folder_ = dir_->filePath(QStringLiteral("编码文件"));
    QVERIFY(QDir().mkpath(folder_));
    // Each table line holds a character or word, a tab, then its code. 86.rcc is written so the
    // listing test can show that it is not offered as a table.
    write(QStringLiteral("86.txt"), "工\ta\n人\tw\n");
    write(QStringLiteral("98.txt"), "工人\tww\n");
    write(QStringLiteral("86.rcc"), "not a table");
}

void TestBmcx::write(const QString &name, const QByteArray &content)
{
    QFile file(folder_ + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

std::unique_ptr<bmcx> TestBmcx::open()
{
    // The same folder is passed for both path arguments.
    return std::make_unique<bmcx>(cache_, clipboard_, folder_, folder_);
}

void TestBmcx::search(bmcx &window, const QString &text, bool wordsAndCodes)
{
    window.findChild<QTextEdit *>(QStringLiteral("txt1"))->setPlainText(text);
    window.findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(wordsAndCodes);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("search")), Qt::LeftButton);
}

void TestBmcx::listsTablesAndOpensFirst()
{
    auto window = open();
    auto *box = window->findChild<QComboBox *>(QStringLiteral("mabiao"));
    // Two entries, not three: 86.rcc is left out, and the .txt files are listed 86 before 98.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QStringLiteral("86.txt"));
    QCOMPARE(box->itemText(1), QStringLiteral("98.txt"));
    search(*window, QStringLiteral("工人"), false);
    // Without choosing a table, the first one, 86.txt, is used. With the form box off only codes
    // appear, each followed by a space: 工 gives a and 人 gives w, hence "a w ".
    QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("txt2"))->toPlainText(), QStringLiteral("a w "));
}

void TestBmcx::searchShowsChosenForm()
{
    auto window = open();
    search(*window, QStringLiteral("工人。"), true);
    // In words-and-codes form each character is followed by its code and a space. 。 has no entry
    // and is passed through bare, with no space after it.
    QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("txt2"))->toPlainText(),
             QStringLiteral("工a 人w 。"));
}

void TestBmcx::choosingAnotherTableChangesCodes()
{
    auto window = open();
    auto *box = window->findChild<QComboBox *>(QStringLiteral("mabiao"));
    // setCurrentIndex does not emit activated, so the test emits it itself.
    box->setCurrentIndex(1);
    emit box->activated(1);
    search(*window, QStringLiteral("工人"), false);
    // 98.txt maps only the word 工人, and the lookup of 工人 yields the single code ww.
    QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("txt2"))->toPlainText(), QStringLiteral("ww "));
}

void TestBmcx::emptyTextClearsResult()
{
    auto window = open();
    search(*window, QStringLiteral("工"), false);
    QVERIFY(!window->findChild<QTextEdit *>(QStringLiteral("txt2"))->toPlainText().isEmpty());
    // An empty query clears the earlier result rather than leaving it.
    search(*window, QString(), false);
    QVERIFY(window->findChild<QTextEdit *>(QStringLiteral("txt2"))->toPlainText().isEmpty());
}

void TestBmcx::pasteAndCopyUseClipboard()
{
    auto window = open();
    // The window was given the fake clipboard, so paste and copy here never reach the system
    // clipboard.
    clipboard_.setText(QStringLiteral("人工"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("paste")), Qt::LeftButton);
    QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("txt1"))->toPlainText(), QStringLiteral("人工"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("search")), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("copy")), Qt::LeftButton);
    // 人工 gives w then a, each with a trailing space, and copy puts exactly the result text on the
    // clipboard.
    QCOMPARE(clipboard_.text(), QStringLiteral("w a "));
}

void TestBmcx::isModalAndFrameless()
{
    auto window = open();
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->property("Form").toBool(), true);
    QCOMPARE(window->windowTitle(), QStringLiteral("编码查询"));
}

void TestBmcx::titleDoubleClickTogglesMaximised()
{
    auto window = open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *max = window->findChild<QPushButton *>(QStringLiteral("btnMenu_Max"));
    QCOMPARE(max->toolTip(), QStringLiteral("最大化"));
    QTest::mouseDClick(window->findChild<QWidget *>(QStringLiteral("widget_title")), Qt::LeftButton);
    // QTRY waits because the maximised state may settle only after the window system answers. The
    // maximise button's tooltip follows the state both ways.
    QTRY_VERIFY(window->isMaximized());
    QCOMPARE(max->toolTip(), QStringLiteral("还原"));
    QTest::mouseClick(max, Qt::LeftButton);
    QTRY_VERIFY(!window->isMaximized());
    QCOMPARE(max->toolTip(), QStringLiteral("最大化"));
}

void TestBmcx::menuWindowReadsTheDataFolder()
{
    // The program runs in its data folder; the executable lies elsewhere.
    const QString startDir = QDir::currentPath();
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("编码文件")));
    QFile table(data.filePath(QStringLiteral("编码文件/x.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("工\ta\n人\tw\n");
    table.close();
    // Ensures the data folder differs from the executable's folder; if they were the same, reading
    // from either would pass.
    QVERIFY(QDir(data.path()).absolutePath() != QCoreApplication::applicationDirPath());
    QVERIFY(QDir::setCurrent(data.path()));
    // capture is called after the working folder has changed, and the window must then list x.txt
    // from the temporary folder.
    DataFolder::capture();
    // showNew returns the window already visible. The QPointer lets the end of the test see that
    // closing deleted it.
    QPointer<bmcx> window = bmcx::showNew(cache_, clipboard_, nullptr);
    auto *box = window->findChild<QComboBox *>(QStringLiteral("mabiao"));
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), QStringLiteral("x.txt"));
    QVERIFY(window->isVisible());
    search(*window, QStringLiteral("人工"), false);
    QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("txt2"))->toPlainText(), QStringLiteral("w a "));
    // The working folder is process-wide, so it is restored before the window is closed.
    QVERIFY(QDir::setCurrent(startDir));
    window->close();
    QTRY_VERIFY(!window);
}

QTEST_MAIN(TestBmcx)
#include "tst_bmcx.moc"
