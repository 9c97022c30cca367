// The main window as the user handles it: its title bar, 复位, the publishing status window beside
// it, the group menu, the segment label, boxes and pages that cannot open, the day check's refresh.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/baseapi.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/online/webpages.h"
#include "core/session/typingsession.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "fakes/fakewindowbridge.h"
#include "gui/main/frmmain.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/menubuilder.h"
#include "gui/main/publishingpanel.h"
#include "gui/shell/frmmessagebox.h"
#include "gui/shell/pageopener.h"
#include "gui/text/fwstate.h"
#include "platform/null/nullglobalhotkey.h"
#include "platform/null/nullkeysource.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace
{

// This gives n distinct consecutive CJK ideographs starting at U+4E00; for example, article(250)
// is 250 characters long.
QString article(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(0x4E00 + i);
    return text;
}

// Runs action on the first visible top-level widget of type T as soon as one shows; polls, because
// the widget may open inside another modal loop.
template <typename T> void whenShown(std::function<void(T *)> action)
{
    // The timer has no parent. It deletes itself either once the widget is found or after 500
    // tries, which is about 5 seconds at 10 ms each.
    auto *timer = new QTimer;
    // The count sits behind a shared pointer because the lambda is not mutable and could not
    // change a captured int.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible()) {
                // deleteLater only takes effect later, so the timer is still valid for stop and
                // during the action.
                timer->deleteLater();
                timer->stop();
                action(found);
                return;
            }
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

QString boxCaption(QDialog *box)
{
    // The caption is read from the box's lab_Title label.
    return box->findChild<QLabel *>(QStringLiteral("lab_Title"))->text();
}

QString boxText(QDialog *box)
{
    // The message is read from the box's labInfo label.
    return box->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
}

} // namespace

class TestMainWindowShell : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;
    // This points into the FakeWindowBridge that platform takes ownership of, and stays valid
    // while platform lives.
    FakeWindowBridge *bridge = nullptr;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;
    // Held by pointer so that cleanup can destroy the window between tests.
    std::unique_ptr<frmMain> window;

    // Returns the first label whose text starts with the prefix, or null if none does.
    QLabel *labelStartingWith(const QString &prefix) const
    {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text().startsWith(prefix))
                return label;
        }
        return nullptr;
    }
    QPushButton *button(const char *name) const
    {
        return window->findChild<QPushButton *>(QLatin1String(name));
    }
    PublishingPanel *publishing() const { return window->findChild<PublishingPanel *>(); }
    void startPublication()
    {
        const QString text = article(250);
        // Feeds the publishing panel a 250-character text along with its first 100 characters; the
        // tests then expect its status window.
        publishing()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
    }
    void open()
    {
        window = std::make_unique<frmMain>(*platform, *records);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        auto windows = std::make_unique<FakeWindowBridge>();
        bridge = windows.get();
        // The fake bridge lists two groups in this order: 甲群, then 乙群.
        bridge->addWindow(QStringLiteral("甲群"));
        bridge->addWindow(QStringLiteral("乙群"));
        platform = std::make_unique<Platform>(std::make_unique<NullKeySource>(), std::move(windows),
                                              std::make_unique<NullGlobalHotkey>(), false);
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
    }

    void init()
    {
        // Global settings and online values are reset so that no state carries over between tests.
        settings() = Settings();
        onlineValues() = OnlineValues();
    }

    void cleanup()
    {
        // The window is destroyed first. QTRY then polls until no Fwstate status window remains,
        // and the network factory goes back to its default.
        window.reset();
        QTRY_VERIFY(!Fwstate::exists());
        BaseAPI::setManagerFactory({});
        settings() = Settings();
        onlineValues() = OnlineValues();
    }

    void theTitleBarDragsTheWindow()
    {
        open();
        QSignalSpy moved(window.get(), &frmMain::zbgb);
        auto *title = window->findChild<QLabel *>(QStringLiteral("lab_Title"));
        const QPoint start = window->pos();
        // Pressing at (20,5) and moving to (70,35) with the left button held moves the window by
        // (50,30).
        QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(70, 35), QPointF(title->mapToGlobal(QPoint(70, 35))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(title, &move);
        QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(70, 35));
        QCOMPARE(window->pos(), start + QPoint(50, 30));
        // The new position is also written to settings().X and Y, and zbgb is emitted once per
        // drag.
        QCOMPARE(QPoint(settings().X, settings().Y), window->pos());
        QCOMPARE(moved.count(), 1);
        // A move without the button held does not drag; a double click still maximises.
        QMouseEvent hover(QEvent::MouseMove, QPointF(90, 5), QPointF(title->mapToGlobal(QPoint(90, 5))),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(title, &hover);
        QCOMPARE(window->pos(), start + QPoint(50, 30));
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(window->isMaximised());
    }

    void resetLeavesTheMaximisedState()
    {
        open();
        QTest::mouseClick(button("btnMenu_Max"), Qt::LeftButton);
        QVERIFY(window->isMaximised());
        // fuwSlot brings the window back to 685×475 from the maximised state, and the stored
        // settings record that it is no longer full screen.
        window->runCommand(QStringLiteral("fuwSlot"));
        QVERIFY(!window->isMaximised());
        QCOMPARE(window->size(), QSize(685, 475));
        QCOMPARE(button("btnMenu_Max")->text(), QString(QChar(0xF096)));
        QCOMPARE(button("btnMenu_Max")->toolTip(), QStringLiteral("最大化"));
        Settings stored;
        QVERIFY(stored.load(SettingsStore::path()));
        QVERIFY(!stored.FullScreenFlag);
        // The next click maximises again instead of restoring.
        QTest::mouseClick(button("btnMenu_Max"), Qt::LeftButton);
        QVERIFY(window->isMaximised());
    }

    void theStatusWindowStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("fromMaximised");
        QTest::newRow("normal window") << false;
        QTest::newRow("publishing starts maximised") << true;
    }

    void theStatusWindowStaysOnTheScreen()
    {
        QFETCH(bool, fromMaximised);
        // No room on the left, and beside the window on the right lies the screen's edge.
        settings().X = 200;
        settings().Y = 20;
        open();
        if (fromMaximised)
            QTest::mouseClick(button("btnMenu_Max"), Qt::LeftButton);
        startPublication();
        Fwstate *status = publishing()->statusWindow();
        QVERIFY(status);
        // Started while the window is maximised, the status window stays hidden until the window
        // is restored.
        QCOMPARE(status->isVisible(), !fromMaximised);
        if (fromMaximised)
            QTest::mouseClick(button("btnMenu_Max"), Qt::LeftButton);
        QVERIFY(status->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The status window's whole frame must fit inside the available screen area.
        QVERIFY2(screen.contains(status->frameGeometry()), qPrintable(QStringLiteral("%1,%2 on %3x%4")
                                                                          .arg(status->x())
                                                                          .arg(status->y())
                                                                          .arg(screen.width())
                                                                          .arg(screen.height())));
    }

    void closingHidesTheStatusWindowToo()
    {
        open();
        startPublication();
        Fwstate *status = publishing()->statusWindow();
        QVERIFY(status->isVisible());
        // Closing with the close button hides the status window along with the main window.
        QTest::mouseClick(button("btnMenu_Close"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(!status->isVisible());
    }

    void changingTheGroupRebuildsTheGroupMenu()
    {
        // With this setting, no group is checked when the window opens.
        settings().Gdhq = QStringLiteral("不处理");
        open();
        QMenu *menu = window->menus()->menu(QStringLiteral("换群"));
        const auto checked = [menu] {
            QStringList names;
            for (QAction *action : menu->actions()) {
                if (action->isChecked())
                    names << action->text();
            }
            return names;
        };
        QVERIFY(checked().isEmpty());
        // A group added after the window opened appears only once changeGroupSlot rebuilds the
        // menu.
        bridge->addWindow(QStringLiteral("丙群"));
        window->runCommand(QStringLiteral("changeGroupSlot"));
        QVERIFY(labelStartingWith(QStringLiteral("QQ群: 乙群")));
        QStringList captions;
        for (QAction *action : menu->actions())
            captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
        // The menu holds three fixed entries, a separator, then the groups in the bridge's order.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("刷新"), QStringLiteral("潜水"), QStringLiteral("墨竹中文网"),
                              QStringLiteral("|"), QStringLiteral("甲群"), QStringLiteral("乙群"),
                              QStringLiteral("丙群")}));
        QCOMPARE(checked(), QStringList{QStringLiteral("乙群")});
        window->runCommand(QStringLiteral("changeGroupSlot"));
        QCOMPARE(checked(), QStringList{QStringLiteral("丙群")});
        // A choice from the menu moves the mark too.
        menu->actions().at(1)->trigger();
        QCOMPARE(checked(), QStringList{QStringLiteral("潜水")});
        QVERIFY(labelStartingWith(QStringLiteral("墨竹潜水中……")));
    }

    void theCompetitionMarkLeavesWithTheText()
    {
        open();
        QLabel *segment = labelStartingWith(QStringLiteral("段号: "));
        QVERIFY(segment);
        // The clipboard text's last line carries the segment number 9999 that sdzwSlot shows.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("赛文\n床前明月光，疑是地上霜。\n-----第9999段-余0字"));
        window->runCommand(QStringLiteral("sdzwSlot"));
        QCOMPARE(segment->text(), QStringLiteral("段号: 第9999段"));
        QCOMPARE(segment->toolTip(), QStringLiteral("比赛认证段"));
        // qwSlot drops the competition mark, bringing the label back to 第1段 with no tooltip.
        window->runCommand(QStringLiteral("qwSlot"));
        QCOMPARE(segment->text(), QStringLiteral("段号: 第1段"));
        QCOMPARE(segment->toolTip(), QString());
    }

    void aFileThatCannotBeOpenedSaysSoUnderItsCaption()
    {
        open();
        QString caption;
        QString text;
        // The box opens only after the dialog closes, inside the same openSlot call. So the
        // dialog's handler arms the box poll before accepting.
        whenShown<QFileDialog>([&caption, &text](QFileDialog *dialog) {
            whenShown<frmMessageBox>([&caption, &text](frmMessageBox *box) {
                caption = boxCaption(box);
                text = boxText(box);
                box->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            });
            dialog->selectFile(QDir::current().filePath(QStringLiteral("没有这个文件.txt")));
            // done is protected in QFileDialog; calling it through QDialog reaches the same
            // virtual function.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        window->runCommand(QStringLiteral("openSlot"));
        QTRY_COMPARE(text, QStringLiteral("Can't open this file"));
        QCOMPARE(caption, QStringLiteral("ERROR"));
    }

    void aPageWithoutBrowserGivesItsAddress()
    {
        settings().ServiceUrl = QStringLiteral("http://svc");
        open();
        QList<QUrl> tried;
        // The launcher records each address and returns false, as if no browser were available.
        window->context().pages.setLauncher([&tried](const QUrl &url) {
            tried << url;
            return false;
        });
        // The clipboard is preset so that the copy of the address can be seen.
        QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
        QString text;
        whenShown<frmMessageBox>([&text](frmMessageBox *box) {
            text = boxText(box);
            box->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        window->runCommand(QStringLiteral("webSlot"));
        QCOMPARE(tried.size(), 1);
        QVERIFY(tried.first().toString().startsWith(QStringLiteral("http://svc")));
        QCOMPARE(QGuiApplication::clipboard()->text(), tried.first().toString());
        QTRY_VERIFY(!text.isEmpty());
        QCOMPARE(text, PageOpener::failureText(tried.first()));
        QVERIFY(text.contains(tried.first().toString().toHtmlEscaped()));

        // The links of the title notices take the same way.
        whenShown<frmMessageBox>(
            [](frmMessageBox *box) { box->findChild<QPushButton *>(QStringLiteral("btnOk"))->click(); });
        auto *title = window->findChild<QLabel *>(QStringLiteral("lab_Title"));
        // With external links off, the title's links go through the window's own handler and its
        // launcher.
        QVERIFY(!title->openExternalLinks());
        emit title->linkActivated(QStringLiteral("http://svc/activity"));
        QCOMPARE(tried.last(), QUrl(QStringLiteral("http://svc/activity")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://svc/activity"));

        // With a browser, nothing is copied and nothing is shown.
        window->context().pages.setLauncher([&tried](const QUrl &url) {
            tried << url;
            return true;
        });
        QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
        window->runCommand(QStringLiteral("rankSlot"));
        // Three launches in all: webSlot, the title link, and rankSlot.
        QCOMPARE(tried.size(), 3);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("别的"));
    }

    void anUnreachableServiceIsAskedOnceForTheAccount()
    {
        // A stored account whose day check asks for a refresh while the service cannot be reached.
        FakeHttpExchange exchange;
        BaseAPI::setManagerFactory(
            [&exchange](QObject *parent) { return new FakeNetworkAccessManager(exchange, parent); });
        settings().ServiceUrl = QStringLiteral("http://svc");
        recordStore->setValue(QStringLiteral("MzConfig/CurrentUserName"), QStringLiteral("竹友"));
        recordStore->setValue(QStringLiteral("MzConfig/Token"), QStringLiteral("tok"));
        // records is rebuilt so that it reads the stored account, then loaded for today.
        records = std::make_unique<TypingRecords>(*recordStore);
        records->load(QDate::currentDate());
        QSignalSpy refreshes(records.get(), &TypingRecords::accountRefreshRequested);
        open();
        const auto asked = [&exchange] {
            return exchange.paths().count(QStringLiteral("/Api/System/getBaseInfo"));
        };
        QTRY_COMPARE(refreshes.size(), 1);
        // The wait lasts until no HttpAPI child remains, and the pending events are flushed; only
        // then must exactly one getBaseInfo request have been made.
        QTRY_VERIFY(window->findChildren<HttpAPI *>().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(asked(), 1);
        // The window goes first; then the account is removed and records rebuilt, so later tests
        // start without the stored account.
        window.reset();
        recordStore->remove(QStringLiteral("MzConfig"));
        records = std::make_unique<TypingRecords>(*recordStore);
    }
};

QTEST_MAIN(TestMainWindowShell)
#include "tst_mainwindowshell.moc"
