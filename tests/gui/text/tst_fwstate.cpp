// The publishing status window: its figures, its place beside the main window and its stop button.
#include "core/app/settingsstore.h"
#include "gui/text/fwstate.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// Looks up a line edit by object name and returns its text; a missing field yields a marker
// string, so the comparison fails and shows which field is absent instead of dereferencing a null
// pointer.
QString field(Fwstate &window, const char *name)
{
    auto *edit = window.findChild<QLineEdit *>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("<no field>");
}

} // namespace

class tst_Fwstate : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from default settings, because Fwstate reads the main window's stored X and
    // Y from settings() and one test's values would otherwise carry into the next.
    void init() { settings() = Settings(); }

    void frame()
    {
        settings().X = 400;
        settings().Y = 30;
        // Fwstate::exists() is static, so it must be false here: any window from an earlier test
        // has to be gone before this one is built.
        QVERIFY(!Fwstate::exists());
        auto *window = new Fwstate;
        QVERIFY(Fwstate::exists());
        QCOMPARE(window->windowTitle(), QStringLiteral("发文状态"));
        QCOMPARE(window->size(), QSize(294, 475));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        // The window stands to the left of the stored point, one window width away: x = 400 - 294
        // = 106, while y stays 30.
        QCOMPARE(window->pos(), QPoint(400 - 294, 30));
        QCOMPARE(window->findChild<QGroupBox *>()->title(), QStringLiteral("当前发文"));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->toolTip(),
                 QStringLiteral("关闭"));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("button"))->text(),
                 QStringLiteral("停止发文"));
        const QList<QLineEdit *> fields = window->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 6);
        for (const QLineEdit *edit : fields)
            QVERIFY(edit->isReadOnly());

        // Closing destroys the window and clears the flag.
        QPointer<Fwstate> guard(window);
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!Fwstate::exists());
    }

    void figures_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("published");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("percent");
        // The remaining count is length minus published, and the percentage is published / length
        // with two decimals: 250 - 200 = 50 and 200 / 250 = 80.00%. In the last row, 1 / 3 rounds
        // to 33.33%.
        QTest::newRow("segment 2 of 250") << 250 << 200 << "50"
                                          << "80.00%";
        // After the start-over the published text is one segment again.
        QTest::newRow("start-over") << 250 << 100 << "150"
                                    << "40.00%";
        QTest::newRow("last segment") << 250 << 250 << "0"
                                      << "100.00%";
        QTest::newRow("thirds") << 3 << 1 << "2"
                                << "33.33%";
    }

    void figures()
    {
        QFETCH(int, length);
        QFETCH(int, published);
        QFETCH(QString, remaining);
        QFETCH(QString, percent);
        Fwstate window;
        // The article repeats a single character, so every count in the fields comes only from the
        // lengths of the whole text and of its published prefix.
        const QString article(length, QChar(0x6587));
        // recvstate takes the title, the segment label, the whole text and the published part, in
        // that order.
        window.recvstate(QStringLiteral("春晓"), QStringLiteral("第2段"), article, article.left(published));
        QCOMPARE(field(window, "titleEdit"), QStringLiteral("春晓"));
        QCOMPARE(field(window, "segmentEdit"), QStringLiteral("第2段"));
        QCOMPARE(field(window, "totalEdit"), QString::number(length));
        QCOMPARE(field(window, "publishedEdit"), QString::number(published));
        QCOMPARE(field(window, "remainingEdit"), remaining);
        QCOMPARE(field(window, "progressEdit"), percent);
    }

    void customContentShowsTheProgressName()
    {
        settings().Zdname = QStringLiteral("红楼梦");
        Fwstate window;
        // The title "自定义内容" is not shown as it is: the title field shows settings().Zdname in its
        // place.
        window.recvstate(QStringLiteral("自定义内容"), QStringLiteral("第1段"), QStringLiteral("abc"),
                         QStringLiteral("a"));
        QCOMPARE(field(window, "titleEdit"), QStringLiteral("红楼梦"));
    }

    void followsTheStoredPosition()
    {
        settings().X = 500;
        settings().Y = 100;
        Fwstate window;
        settings().X = 700;
        settings().Y = 120;
        // The position is read again from the settings when recvzbgb is called. The result is 700
        // - 294 = 406 and 120, not the values stored at construction and not the two arguments
        // passed here.
        window.recvzbgb(1, 2);
        QCOMPARE(window.pos(), QPoint(700 - 294, 120));
    }

    void standsWhereThereIsRoom_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("expected");
        // The window goes left of the main window when main.left - 294 stays on the desktop; 294 -
        // 294 = 0 just fits. Otherwise it goes to the right of the main window: 0 + 685 = 685, and
        // 100 + 600 = 700.
        QTest::newRow("room on the left") << QRect(700, 120, 685, 475) << QPoint(700 - 294, 120);
        QTest::newRow("exactly enough room") << QRect(294, 0, 685, 475) << QPoint(0, 0);
        QTest::newRow("at the left edge") << QRect(0, 0, 685, 475) << QPoint(685, 0);
        QTest::newRow("partly off the left edge") << QRect(100, 50, 600, 400) << QPoint(700, 50);
        // A main window as wide as the desktop leaves no room on either side: it stays on the desktop.
        QTest::newRow("maximised main window") << QRect(0, 0, 1920, 1040) << QPoint(1920 - 294, 0);
        // Neither side fits: 200 - 294 < 0 and 1800 + 294 > 1920. So x is held at 1920 - 294, and
        // y = 900 is pulled up to 1040 - 475 so that the window's bottom stays on the desktop.
        QTest::newRow("main window near the right edge")
            << QRect(200, 900, 1600, 475) << QPoint(1920 - 294, 1040 - 475);
    }

    void standsWhereThereIsRoom()
    {
        QFETCH(QRect, main);
        QFETCH(QPoint, expected);
        // The desktop rectangle is passed in, so the expected points do not depend on the screen
        // of the machine running the test.
        QCOMPARE(Fwstate::placeBeside(main, QRect(0, 0, 1920, 1040)), expected);
    }

    void stopButtonAsksToStopAndCloses()
    {
        auto *window = new Fwstate;
        QPointer<Fwstate> guard(window);
        QSignalSpy stop(window, &Fwstate::stopRequested);
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("button"))->click();
        // One click emits stopRequested exactly once. The window then goes away like a close, and
        // the static flag clears with it.
        QCOMPARE(stop.count(), 1);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!Fwstate::exists());
    }
};

QTEST_MAIN(tst_Fwstate)
#include "tst_fwstate.moc"
