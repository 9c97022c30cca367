#include "core/app/settingsdialogmodel.h"
#include "core/app/settingsstore.h"
#include "gui/settings/setting.h"
#include "gui/settings/switchbutton.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Every page of the settings dialog on a real X server, written out as pictures to look at
// (MZ_SCREENSHOT_DIR, else the test's working folder) and checked where a fault would show.
class TestX11Setting : public QObject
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
        settings() = Settings();
        settings().Gdqs = false;
    }

    void everyPageRenders()
    {
        Setting dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<SettingPage> &pages = SettingsDialogModel::pages();
        for (int i = 0; i < pages.size(); ++i) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(pages.at(i).button), Qt::LeftButton);
            QTest::qWait(50);
            const QPixmap shot = dialog.screen()->grabWindow(dialog.winId());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.save(QStringLiteral("%1/setting-%2.png").arg(shotDir).arg(i + 1)));

            // Each toggle of the page shows its picture: green when on, grey when off.
            const QImage image = shot.toImage();
            for (SwitchButton *toggle : dialog.findChildren<SwitchButton *>()) {
                if (!toggle->isVisible())
                    continue;
                const QPoint centre =
                    toggle->mapTo(&dialog, QPoint(toggle->width() / 2, toggle->height() / 2));
                const QColor colour = image.pixelColor(centre * shot.devicePixelRatio());
                if (toggle->isOn())
                    QVERIFY2(colour.green() > colour.red() + 60, qPrintable(toggle->objectName()));
                else
                    QVERIFY2(qAbs(colour.green() - colour.red()) < 30, qPrintable(toggle->objectName()));
            }
        }
    }
};

QTEST_MAIN(TestX11Setting)
#include "tst_x11setting.moc"
