// The radical drill window: its frame, its boxes, answering a set by keys, the saved caption and the
// picture that cannot be read.
#include "core/app/settings.h"
#include "gui/codetable/zigen.h"

#include "fakes/fakerandom.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives the radical drill window over a temporary folder of generated pictures, one per radical,
// grouped by edition and set under 字根. open builds RadicalDrill::Services from settings_, a save
// counter, the fake random source and that folder, then shows the window. The tests type keys or
// send input method commits into lineEdit, then read the labels, the picture shown and the
// settings the window writes, such as collected mistakes, saved progress and the chosen edition
// and set. Each picture's file name starts with the key that answers it, so a test derives the
// right key from the current name.
class TestZigen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void isAFramelessSkinnedModalWindowOfFixedSize();
    void boxesListEditionsAndContents();
    void answersAWholeSetByKeys();
    void inputMethodCommitsAreJudgedToo();
    void savingShowsTheCaptionForAMoment();
    void resumingDisablesTheShuffle();
    void choosingAnEditionLoadsItsSets();
    void hintFollowsTheCheckBox();
    void anUnreadablePictureShowsItsKey();
    void emptyCollectionShowsBareLabels();
    void eachMenuChoiceOpensANewWindow();

private:
    void picture(const QString &relative, QColor colour);
    std::unique_ptr<zigen> open();
    template <class T> static T *child(const zigen &window, const char *name)
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    static QString labelText(const zigen &window, const char *name)
    {
        return child<QLabel>(window, name)->text();
    }
    // The image the picture label shows, or a null image when it shows none.
    static QImage shownImage(const zigen &window)
    {
        const QPixmap pixmap = child<QLabel>(window, "label")->pixmap(Qt::ReturnByValue);
        return pixmap.isNull() ? QImage() : pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString root_;
    // Reset in init. Tests set fields before open to choose the starting edition, set or saved
    // progress.
    Settings settings_;
    int saves_ = 0;
    // Not reset in init, so its state carries from test to test.
    FakeRandom random_;
};

void TestZigen::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->filePath(QStringLiteral("字根"));
    settings_ = Settings();
    saves_ = 0;
    // Edition 86 gets three radicals in 全部字根 and one in 横区, and 98 gets one. Distinct colours let
    // the image comparisons tell the pictures apart.
    picture(QStringLiteral("86/全部字根/g王.png"), Qt::red);
    picture(QStringLiteral("86/全部字根/f土.png"), Qt::green);
    picture(QStringLiteral("86/全部字根/d大.png"), Qt::blue);
    picture(QStringLiteral("86/横区/g王.png"), Qt::red);
    picture(QStringLiteral("98/全部字根/s木.png"), Qt::yellow);
}

void TestZigen::picture(const QString &relative, QColor colour)
{
    const QString path = root_ + QLatin1Char('/') + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Solid 40x40 RGB32 images, matching the format shownImage converts to, so comparing with the
    // file loaded back is exact.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

std::unique_ptr<zigen> TestZigen::open()
{
    auto window = std::make_unique<zigen>(RadicalDrill::Services{settings_,
                                                                 [this] {
                                                                     ++saves_;
                                                                     return true;
                                                                 },
                                                                 random_, root_});
    window->show();
    return window;
}

void TestZigen::isAFramelessSkinnedModalWindowOfFixedSize()
{
    auto window = open();
    QCOMPARE(window->property("Form").toBool(), true);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->size(), QSize(795, 335));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->windowTitle(), QStringLiteral("字根练习"));
    QCOMPARE(child<QPushButton>(*window, "pushButton")->text(), QStringLiteral("下一个"));
    QCOMPARE(child<QPushButton>(*window, "pushButton_2")->text(), QStringLiteral("乱序"));
    QCOMPARE(child<QPushButton>(*window, "pushButton_3")->text(), QStringLiteral("保存进度"));
    QCOMPARE(child<QCheckBox>(*window, "checkBox")->text(), QStringLiteral("编码提示:"));
    QCOMPARE(child<QPushButton>(*window, "btnMenu_Min")->toolTip(), QStringLiteral("最小化"));
    QCOMPARE(child<QPushButton>(*window, "btnMenu_Max")->toolTip(), QStringLiteral("最大化"));
    QCOMPARE(child<QPushButton>(*window, "btnMenu_Close")->toolTip(), QStringLiteral("关闭"));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("widget_title")));
    auto *maximise = child<QPushButton>(*window, "btnMenu_Max");
    // Each click toggles the tooltip, 还原 when maximised and 最大化 otherwise.
    QTest::mouseClick(maximise, Qt::LeftButton);
    QCOMPARE(maximise->toolTip(), QStringLiteral("还原"));
    QTest::mouseClick(maximise, Qt::LeftButton);
    QCOMPARE(maximise->toolTip(), QStringLiteral("最大化"));
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](const QLabel *label) { return label->text() == QStringLiteral("练习版本:"); }));
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](const QLabel *label) { return label->text() == QStringLiteral("练习内容:"); }));
}

void TestZigen::boxesListEditionsAndContents()
{
    auto window = open();
    auto *editions = child<QComboBox>(*window, "comboBox_2");
    auto *contents = child<QComboBox>(*window, "comboBox");
    QStringList editionItems;
    for (int i = 0; i < editions->count(); ++i)
        editionItems << editions->itemText(i);
    QCOMPARE(editionItems, (QStringList{"86", "98"}));
    QCOMPARE(editions->currentText(), QStringLiteral("86"));
    QStringList contentItems;
    for (int i = 0; i < contents->count(); ++i)
        contentItems << contents->itemText(i);
    QCOMPARE(contentItems, (QStringList{"全部字根", "横区", "错字收集", "上次进度"}));
    QCOMPARE(contents->currentText(), QStringLiteral("全部字根"));
}

void TestZigen::answersAWholeSetByKeys()
{
    auto window = open();
    auto *keys = child<QLineEdit>(*window, "lineEdit");
    // Three pictures in 全部字根 give a count of 3.
    QCOMPARE(labelText(*window, "zglabel"), QStringLiteral("字根数:3个"));
    QStringList seen;
    // The order comes from the random source, so the loop reads current() instead of assuming an
    // order and checks the sorted names at the end.
    for (int i = 1; i <= 3; ++i) {
        const QString name = window->drill().current();
        const QString key = name.left(1);
        seen << name;
        QCOMPARE(shownImage(*window), QImage(root_ + QStringLiteral("/86/全部字根/") + name));
        QCOMPARE(labelText(*window, "dqlabel"), QStringLiteral("当前字根:第%1个").arg(i));
        // Progress is i of 3 as a percentage with two decimals: 33.33, 66.67, then 100.00.
        QCOMPARE(labelText(*window, "jdlabel"),
                 QStringLiteral("进度:") + QString::number(i * 100.0 / 3, 'f', 2) + QLatin1Char('%'));
        QCOMPARE(labelText(*window, "bmlabel"),
                 QStringLiteral(" <font color='red';><b>%1</b></font>").arg(key));
        // A wrong key twice: the radical stays and is collected once.
        const Qt::Key wrong = key == QLatin1String("a") ? Qt::Key_B : Qt::Key_A;
        QTest::keyClick(keys, wrong);
        QTest::keyClick(keys, wrong);
        QCOMPARE(window->drill().current(), name);
        // After two misses the collection holds the name once, followed by |.
        QCOMPARE(settings_.Wro, name + QLatin1Char('|'));
        // The right key moves on and takes it out of the collection.
        QTest::keyClick(keys, key.at(0).toLatin1());
        QCOMPARE(settings_.Wro, QString());
        QVERIFY(keys->text().isEmpty());
    }
    seen.sort();
    QCOMPARE(seen, (QStringList{"d大.png", "f土.png", "g王.png"}));
    // After the last, the first again.
    QCOMPARE(labelText(*window, "dqlabel"), QStringLiteral("当前字根:第1个"));
    QCOMPARE(labelText(*window, "jdlabel"), QStringLiteral("进度:33.33%"));
    // Six saves in all over three rounds of miss, miss, right key.
    QCOMPARE(saves_, 6);
}

void TestZigen::inputMethodCommitsAreJudgedToo()
{
    auto window = open();
    auto *keys = child<QLineEdit>(*window, "lineEdit");
    const QString first = window->drill().current();
    QInputMethodEvent commit;
    commit.setCommitString(first.left(1));
    QCoreApplication::sendEvent(keys, &commit);
    // A committed letter counts like a key press: the counter moves to 第2个 and the box is emptied.
    QCOMPARE(labelText(*window, "dqlabel"), QStringLiteral("当前字根:第2个"));
    QVERIFY(keys->text().isEmpty());
}

void TestZigen::savingShowsTheCaptionForAMoment()
{
    auto window = open();
    QTest::mouseClick(child<QPushButton>(*window, "pushButton"), Qt::LeftButton);
    auto *save = child<QPushButton>(*window, "pushButton_3");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(save->text(), QStringLiteral("保存成功"));
    // After one press of 下一个, Snum is 2. Sitem is the current order joined by |, with a trailing
    // |.
    QCOMPARE(settings_.Sitem, window->drill().items().join(QLatin1Char('|')) + QLatin1Char('|'));
    QCOMPARE(settings_.Spra, QStringLiteral("全部字根"));
    QCOMPARE(settings_.Snum, 2);
    QCOMPARE(saves_, 1);
    // The caption reverts on its own within five seconds, so QTRY waits with the event loop
    // running.
    QTRY_COMPARE_WITH_TIMEOUT(save->text(), QStringLiteral("保存进度"), 5000);
}

void TestZigen::resumingDisablesTheShuffle()
{
    settings_.Pra = QStringLiteral("上次进度");
    // The saved order places d大.png third, and the window opens on it as 第3个.
    settings_.Sitem = QStringLiteral("f土.png|g王.png|d大.png|");
    settings_.Spra = QStringLiteral("全部字根");
    settings_.Snum = 2;
    auto window = open();
    QVERIFY(!child<QPushButton>(*window, "pushButton_2")->isEnabled());
    QCOMPARE(child<QComboBox>(*window, "comboBox")->currentText(), QStringLiteral("上次进度"));
    QCOMPARE(shownImage(*window), QImage(root_ + QStringLiteral("/86/全部字根/d大.png")));
    QCOMPARE(labelText(*window, "dqlabel"), QStringLiteral("当前字根:第3个"));
    // Choosing a set turns the shuffle back on.
    auto *contents = child<QComboBox>(*window, "comboBox");
    contents->setCurrentIndex(1);
    emit contents->activated(1);
    // Choosing a set stores it in Pra and re-enables the shuffle. 横区 holds one radical.
    QCOMPARE(settings_.Pra, QStringLiteral("横区"));
    QVERIFY(child<QPushButton>(*window, "pushButton_2")->isEnabled());
    QCOMPARE(labelText(*window, "zglabel"), QStringLiteral("字根数:1个"));
}

void TestZigen::choosingAnEditionLoadsItsSets()
{
    settings_.Pra = QStringLiteral("横区");
    auto window = open();
    // The window must be active for the focus check below to mean anything.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *keys = child<QLineEdit>(*window, "lineEdit");
    auto *editions = child<QComboBox>(*window, "comboBox_2");
    // Focus is put on the edition box first, so the later check shows the window moved it back to
    // the keys.
    editions->setFocus();
    editions->setCurrentIndex(1);
    emit editions->activated(1);
    QCOMPARE(settings_.Zgver, QStringLiteral("98"));
    auto *contents = child<QComboBox>(*window, "comboBox");
    // Only 全部字根 exists under 98, so the list has three items instead of four.
    QCOMPARE(contents->count(), 3);
    // 98 has no 横区: the first of its contents is practised.
    QCOMPARE(settings_.Pra, QStringLiteral("全部字根"));
    QCOMPARE(shownImage(*window), QImage(root_ + QStringLiteral("/98/全部字根/s木.png")));
    // The keys go to the drill again, not to the box just used.
    QCOMPARE(QApplication::focusWidget(), keys);
    QTest::keyClick(keys, Qt::Key_A);
    // A miss in edition 98 is collected in Wro2, leaving Wro for 86 untouched.
    QCOMPARE(settings_.Wro2, QStringLiteral("s木.png|"));
    QCOMPARE(settings_.Wro, QString());
}

void TestZigen::hintFollowsTheCheckBox()
{
    settings_.Bm = false;
    auto window = open();
    auto *hint = child<QCheckBox>(*window, "checkBox");
    // With Bm false the hint box starts unchecked and bmlabel is empty. Clicking it sets Bm, saves
    // once and shows the expected key.
    QVERIFY(!hint->isChecked());
    QCOMPARE(labelText(*window, "bmlabel"), QString());
    QTest::mouseClick(hint, Qt::LeftButton);
    QVERIFY(settings_.Bm);
    QCOMPARE(saves_, 1);
    QVERIFY(labelText(*window, "bmlabel").contains(window->drill().expectedKey()));
}

void TestZigen::anUnreadablePictureShowsItsKey()
{
    // The file holds text, not an image. With g王.png removed it is the only entry in 横区, so the
    // label shows the key letter k from its name instead of a picture.
    QFile broken(root_ + QStringLiteral("/86/横区/k口.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    QVERIFY(QFile::remove(root_ + QStringLiteral("/86/横区/g王.png")));
    settings_.Pra = QStringLiteral("横区");
    auto window = open();
    QVERIFY(shownImage(*window).isNull());
    QCOMPARE(labelText(*window, "label"), QStringLiteral("k"));
}

void TestZigen::emptyCollectionShowsBareLabels()
{
    settings_.Pra = QStringLiteral("错字收集");
    auto window = open();
    // The mistake collection is empty, so the labels show their prefixes with no numbers. A key
    // press collects nothing and 下一个 does not move.
    QCOMPARE(labelText(*window, "zglabel"), QStringLiteral("字根数:"));
    QCOMPARE(labelText(*window, "dqlabel"), QStringLiteral("当前字根:"));
    QCOMPARE(labelText(*window, "jdlabel"), QStringLiteral("进度:"));
    QCOMPARE(labelText(*window, "bmlabel"), QString());
    QVERIFY(shownImage(*window).isNull());
    QTest::keyClick(child<QLineEdit>(*window, "lineEdit"), Qt::Key_G);
    QCOMPARE(settings_.Wro, QString());
    QTest::mouseClick(child<QPushButton>(*window, "pushButton"), Qt::LeftButton);
    QCOMPARE(labelText(*window, "dqlabel"), QStringLiteral("当前字根:"));
}

void TestZigen::eachMenuChoiceOpensANewWindow()
{
    const auto save = [this] {
        ++saves_;
        return true;
    };
    // Two calls with the same arguments give two distinct visible windows. Each is set to delete
    // itself on close, which the final QTRY waits for.
    QPointer<zigen> first = zigen::showNew(settings_, save, random_, nullptr);
    QPointer<zigen> second = zigen::showNew(settings_, save, random_, nullptr);
    QVERIFY(first && second);
    QVERIFY(first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
    first->close();
    second->close();
    QTRY_VERIFY(!first && !second);
}

QTEST_MAIN(TestZigen)
#include "tst_zigen.moc"
