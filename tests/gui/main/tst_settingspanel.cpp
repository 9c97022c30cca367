/*
 * Drives a real main window to check three things. The settings command opens a single
 * application-modal Setting dialog however often it is chosen. Both menu entries reach that
 * dialog. OK stores the choices in the global settings and re-applies them to the window. Each
 * test builds its own window on the shared platform and records after init resets the settings.
 * One test writes a code table into the temporary working directory, and another runs a local TCP
 * server that keeps whole HTTP requests to inspect what OK sends to the service.
 */
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/codetable/codetableservice.h"
#include "core/online/onlinevalues.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/main/settingspanel.h"
#include "gui/settings/setting.h"
#include "gui/settings/switchbutton.h"
#include "platform/platform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

// The main window opens the settings dialog and re-applies what it stores.
class TestSettingsPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    std::unique_ptr<QSettings> recordStore;
    // Built on recordStore, which is declared first and so outlives it.
    std::unique_ptr<TypingRecords> records;

    // Collects the visible Setting dialogs among the top-level widgets; the tests expect at most
    // one.
    static QList<Setting *> openDialogs()
    {
        QList<Setting *> open;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Setting *>(w); dialog && dialog->isVisible())
                open << dialog;
        }
        return open;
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
    void init() { settings() = Settings(); }

    void showSettingOpensOneModalDialog()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(openDialogs().isEmpty());
        window.runCommand(QStringLiteral("showSetting"), QStringLiteral("设置"));
        QCOMPARE(openDialogs().size(), 1);
        QCOMPARE(openDialogs().front()->windowModality(), Qt::ApplicationModal);
        // A second request while the dialog is open must not add another.
        window.runCommand(QStringLiteral("showSetting"), QStringLiteral("设置"));
        QCOMPARE(openDialogs().size(), 1);
        // QPointer turns null when the dialog is deleted, so the polling check proves deletion
        // after closing, not just hiding.
        QPointer<Setting> dialog = openDialogs().front();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QTRY_VERIFY(!dialog); // deleted once closed
    }

    void bothMenuEntriesOpenTheDialog()
    {
        frmMain window(*platform, *records);
        window.show();
        const QList<QAction *> entries = window.menus()->actions(QStringLiteral("showSetting"));
        QCOMPARE(entries.size(), 2); // main menu and context menu
        for (QAction *entry : entries) {
            // The caption is the part before the tab; any shortcut text follows it.
            QCOMPARE(entry->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("设置"));
            entry->trigger();
            QCOMPARE(openDialogs().size(), 1);
            QPointer<Setting> dialog = openDialogs().front();
            // Each entry is tried only after the previous dialog is gone, so each must open a
            // fresh one.
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY(!dialog);
        }
        // The default key F1 sits on one of them.
        QCOMPARE(entries.last()->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void okReappliesMetricStripAndShortcuts()
    {
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("speedBtn"))->isVisible());
        window.runCommand(QStringLiteral("showSetting"));
        Setting *dialog = window.findChild<SettingsPanel *>()->dialog();
        QVERIFY(dialog);
        // Turning the Showcj switch off must, after OK, hide speedBtn.
        QTest::mouseClick(dialog->findChild<SwitchButton *>(QStringLiteral("Showcj")), Qt::LeftButton);
        auto *key = dialog->findChild<QLineEdit *>(QStringLiteral("Kjsz"));
        key->setText(QStringLiteral("F6"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);

        QVERIFY(!settings().Showcj);
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("speedBtn"))->isVisible());
        const QList<QAction *> entries = window.menus()->actions(QStringLiteral("showSetting"));
        QVERIFY(!entries.isEmpty());
        // The new key lands on the last entry, where the default F1 sat.
        QCOMPARE(entries.last()->shortcut(), QKeySequence(Qt::Key_F6));
    }

    void choosingAnotherCodeTableReloadsIt()
    {
        // A table file that does not exist leaves the window with no table loaded.
        settings().BianMa = QStringLiteral("missing.txt");
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(!window.codeTable()->passTable()); // nothing opened
        QVERIFY(QDir().mkpath(QStringLiteral("编码文件")));
        QFile table(QStringLiteral("编码文件/small.txt"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(QStringLiteral("工\ta\n中国\tkhlg\n").toUtf8());
        table.close();

        window.runCommand(QStringLiteral("showSetting"));
        Setting *dialog = window.findChild<SettingsPanel *>()->dialog();
        // OK both stores the chosen name and reloads the table from the 编码文件 folder.
        dialog->findChild<QComboBox *>(QStringLiteral("BianMa"))->setCurrentText(QStringLiteral("small.txt"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QCOMPARE(settings().BianMa, QStringLiteral("small.txt"));
        QVERIFY(window.codeTable()->passTable());
        // Removed so later tests in the same working directory do not find it.
        QVERIFY(QFile::remove(QStringLiteral("编码文件/small.txt")));
    }

    // OK tells the service the input method and keyboard names, but only when logged in.
    void okSendsTheNamesWhenLoggedIn_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        QTest::newRow("logged out") << false;
    }
    void okSendsTheNamesWhenLoggedIn()
    {
        QFETCH(bool, loggedIn);
        QTcpServer service;
        QVERIFY(service.listen(QHostAddress::LocalHost));
        // Whole requests only: a request may arrive in several pieces, and the answer must wait
        // for its body.
        QList<QByteArray> requests;
        connect(&service, &QTcpServer::newConnection, this, [&service, &requests] {
            QTcpSocket *socket = service.nextPendingConnection();
            // Each connection gets its own buffer, kept alive by the handler that shares it.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, &requests] {
                *buffer += socket->readAll();
                const int headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QByteArray headers = buffer->left(headerEnd).toLower();
                // Headers are lowercased so the field is found whatever its case; 15 is the length
                // of "content-length:". For "content-length: 42\r", the text up to the carriage
                // return trims to 42. Without the field, the body length is 0.
                const int lengthAt = headers.indexOf("content-length:");
                const int length =
                    lengthAt < 0 ? 0
                                 : headers.mid(lengthAt + 15, headers.indexOf('\r', lengthAt) - lengthAt - 15)
                                       .trimmed()
                                       .toInt();
                // A whole request is the header block, the four-byte blank line and the body. With
                // the header ending at 100 and a body of 42, 146 bytes must have arrived; with
                // fewer, the handler waits for the next read.
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                requests.append(*buffer);
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            });
        });
        // The first collected request to the update address, or an empty array while none has
        // come.
        const auto updateRequest = [&requests] {
            for (const QByteArray &request : requests) {
                if (request.contains("/Api/Setting/updateSetting"))
                    return request;
            }
            return QByteArray();
        };
        settings().ServiceUrl = QStringLiteral("http://127.0.0.1:%1").arg(service.serverPort());
        frmMain window(*platform, *records);
        window.show();
        // Login is set after the window is built, by giving the online values a token or clearing
        // it.
        onlineValues().token = loggedIn ? QStringLiteral("token-1") : QString();

        window.runCommand(QStringLiteral("showSetting"));
        Setting *dialog = window.findChild<SettingsPanel *>()->dialog();
        dialog->findChild<QLineEdit *>(QStringLiteral("ShuRuFa"))->setText(QStringLiteral("五笔&拼音"));
        dialog->findChild<QLineEdit *>(QStringLiteral("Jpname"))->setText(QStringLiteral("G80"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        if (loggedIn) {
            QTRY_VERIFY(!updateRequest().isEmpty());
            const QByteArray request = updateRequest();
            QVERIFY(request.contains("keyboard=G80"));
            // The body starts after the blank line and is read as a form. Fully decoded it still
            // gives &amp;, so the & was sent written as &amp; inside the value.
            const QUrlQuery body(QString::fromUtf8(request.mid(request.indexOf("\r\n\r\n") + 4)));
            QCOMPARE(body.queryItemValue(QStringLiteral("inputMethod"), QUrl::FullyDecoded),
                     QStringLiteral("五笔&amp;拼音"));
        } else {
            // Logged out, no update request may arrive within 200 ms.
            QTest::qWait(200);
            QVERIFY(updateRequest().isEmpty());
        }
        // Cleared so the next test starts logged out.
        onlineValues().token.clear();
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
