// The input-method panel in the main window on a real X server under a window manager: keys sent
// through XTest are typed with the panel, and the result line counts them; the panel is pictured
// (MZ_SCREENSHOT_DIR, else the test's working folder) for a look.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "gui/input/frminput.h"
#include "gui/input/inputpanel.h"
#include "gui/main/frmmain.h"
#include "platform/platform.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace
{

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

class TestX11FrmInput : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir;
    QString shotDir;

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        shotDir =
            qEnvironmentVariable("MZ_SCREENSHOT_DIR", QDir::currentPath() + QStringLiteral("/screenshots"));
        QVERIFY(QDir().mkpath(shotDir));
        QDir::setCurrent(workDir.path());
        QDir().mkpath(QStringLiteral("mb"));
        QFile table(QStringLiteral("mb/测试.txt"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(QStringLiteral("a\t工\naa\t式\naaaa\t工工工工\ng\t一\ngg\t王\nb\t了\n").toUtf8());
        table.close();
        settings() = Settings();
        settings().Mabiao = QStringLiteral("测试");
    }

    void keysTypedWithThePanelAreCountedInTheResultLine()
    {
        const std::unique_ptr<Platform> platform = Platform::create();
        QVERIFY2(platform, "the X11 platform opens the display");
        QSettings recordStore(workDir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
        TypingRecords records(recordStore);
        frmMain window(*platform, records);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, 10000));
        window.session()->loadText(1, QStringLiteral("测试"), QStringLiteral("工式一了"));
        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        typing->setFocus();
        QTRY_VERIFY(typing->hasFocus());

        window.runCommand(QStringLiteral("inputSlot"));
        frmInput *panel = window.findChild<InputPanel *>()->panel();
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isLoading(), 10000);
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // The panel must not take the focus from the typing area.
        QTRY_VERIFY(window.isActiveWindow());

        // A code on display, pictured with the window beneath it.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
        QTRY_COMPARE(panel->findChild<QLabel *>(QStringLiteral("labCh2"))->text(), QStringLiteral("2.式"));
        QTest::qWait(100);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(shot.save(shotDir + QStringLiteral("/input-panel.png")));

        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        // 工 with Space starts the session; 式 is the second candidate (one selection); 一 and 了.
        // Sent while the event loop runs, so the key hook sees each key as a typist's key.
        QProcess typist;
        typist.start(QStringLiteral("xdotool"),
                     {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"),
                      QStringLiteral("space"), QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("g"),
                      QStringLiteral("space"), QStringLiteral("b"), QStringLiteral("space")});
        QVERIFY(typist.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(typist.state() == QProcess::NotRunning, 10000);
        QCOMPARE(typist.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(window.session()->isFinished(), 10000);
        QCOMPARE(typing->toPlainText(), QStringLiteral("工式一了"));
        QTRY_VERIFY(clipboard->text().contains(QStringLiteral("字数4")));
        const QString line = clipboard->text();
        QVERIFY2(line.contains(QStringLiteral("选重1")), qPrintable(line));
        // The keys after the first commit, which started the session: a 2 g space b space.
        QVERIFY2(line.contains(QStringLiteral("键数6")), qPrintable(line));
    }
};

QTEST_MAIN(TestX11FrmInput)
#include "tst_x11frminput.moc"
