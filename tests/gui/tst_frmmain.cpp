#include "core/app/settingsstore.h"
#include "gui/main/frmmain.h"
#include "gui/shell/iconhelper.h"
#include "platform/platform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// The main window's frame: placement from the settings, title bar, dragging, maximising.
class TestFrmMain : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();

    static QPushButton *button(frmMain &window, const char *name)
    {
        return window.findChild<QPushButton *>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
    }
    void init() { settings() = Settings(); }

    void placesItselfFromTheSettings()
    {
        settings().X = 30;
        settings().Y = 40;
        settings().Width = 700;
        settings().Height = 500;
        frmMain window(*platform);
        QCOMPARE(window.pos(), QPoint(30, 40));
        QCOMPARE(window.size(), QSize(700, 500));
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
        frmMain window(*platform);
        QCOMPARE(window.pos(), QPoint(QGuiApplication::primaryScreen()->availableGeometry().left(), 0));
        QCOMPARE(window.size(), QSize(685, 475));
    }

    void titleBarGlyphs()
    {
        frmMain window(*platform);
        QCOMPARE(button(window, "btnMenu_Close")->text(), QString(QChar(0xF00D)));
        QCOMPARE(button(window, "btnMenu_Max")->text(), QString(QChar(0xF096)));
        QCOMPARE(button(window, "btnMenu_Min")->text(), QString(QChar(0xF068)));
        QCOMPARE(button(window, "btnMenu_Min")->font().family(), IconHelper::instance()->family());
        QVERIFY(button(window, "btnMenu")->isHidden());
    }

    void metricStripFollowsShowcj()
    {
        settings().Showcj = false;
        frmMain window(*platform);
        window.show();
        QVERIFY(!button(window, "speedBtn")->isVisible());
        QCOMPARE(button(window, "theoreticalCodeLengthBtn")->text(), QStringLiteral("理论码长:"));
    }

    void maximiseTogglesAndIsRemembered()
    {
        frmMain window(*platform);
        window.show();
        const QRect normal = window.geometry();
        QTest::mouseClick(button(window, "btnMenu_Max"), Qt::LeftButton);
        QVERIFY(window.isMaximised());
        QCOMPARE(window.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QCOMPARE(button(window, "btnMenu_Max")->text(), QString(QChar(0xF079)));
        QCOMPARE(button(window, "btnMenu_Max")->toolTip(), QStringLiteral("还原"));
        Settings stored;
        QVERIFY(stored.load(SettingsStore::path()));
        QVERIFY(stored.FullScreenFlag);

        // A double click on the title label toggles back.
        QTest::mouseDClick(window.findChild<QLabel *>(QStringLiteral("lab_Title")), Qt::LeftButton);
        QVERIFY(!window.isMaximised());
        QCOMPARE(window.geometry(), normal);
        QCOMPARE(button(window, "btnMenu_Max")->toolTip(), QStringLiteral("最大化"));
        QVERIFY(stored.load(SettingsStore::path()));
        QVERIFY(!stored.FullScreenFlag);
    }

    void startsMaximisedWhenItEndedSo()
    {
        settings().FullScreenFlag = true;
        frmMain window(*platform);
        QVERIFY(window.isMaximised());
    }

    void draggingMovesStoresAndReports()
    {
        frmMain window(*platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy moved(&window, &frmMain::zbgb);
        const QPoint start = window.pos();
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(260, 23), QPointF(window.mapToGlobal(QPoint(260, 23))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(260, 23));

        const QPoint expected = start + QPoint(60, 20);
        QCOMPARE(window.pos(), expected);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(0).toInt(), expected.x());
        QCOMPARE(moved.first().at(1).toInt(), expected.y());
        Settings stored;
        QVERIFY(stored.load(SettingsStore::path()));
        QCOMPARE(QPoint(stored.X, stored.Y), expected);
    }

    void escapeDoesNotCloseTheWindow()
    {
        frmMain window(*platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void bossKeyHidesAndShows()
    {
        frmMain window(*platform);
        window.show();
        window.activated();
        QVERIFY(!window.isVisible());
        window.activated();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    }

    void closeOnlyHidesTheWindow()
    {
        frmMain window(*platform);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button(window, "btnMenu_Close"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // The loop would end 3 s later; the window object itself is still there to finish its work.
        QVERIFY(window.isWindowReady());
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
