// The program's entry: brings the pieces up in a fixed order and runs the event loop.

#include "core/app/appinfo.h"
#include "core/app/datafolder.h"
#include "core/app/displaysession.h"
#include "core/app/installlayout.h"
#include "core/app/loghandler.h"
#include "core/app/settingsstore.h"
#include "core/app/shippeddataseeder.h"
#include "core/app/singleinstance.h"
#include "core/app/typingrecords.h"
#include "core/online/httpapi.h"
#include "gui/main/frmmain.h"
#include "gui/shell/guiresources.h"
#include "gui/shell/messageboxes.h"
#include "gui/shell/skinloader.h"
#include "platform/platform.h"
#include "platform/quitsignals.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace
{

// Installed, the program keeps each user's data in his own folder, filled from what it ships.
// Run from a build (./run), the folder it starts in is the data folder.
QString enterUserDataFolder()
{
    const QString shipped = InstallLayout::shippedDataFolder(QCoreApplication::applicationDirPath());
    if (shipped.isEmpty())
        return {};
    const QString user = InstallLayout::userDataFolder();
    if (!QDir().mkpath(user) || !QDir::setCurrent(user))
        return {};
    return shipped;
}

void seedUserDataFolder(const QString &shipped)
{
    const ShippedDataSeeder::Report report = ShippedDataSeeder(shipped, DataFolder::path()).seed();
    if (report.added || report.updated)
        qInfo("数据目录 %s：新增 %d 个文件，更新 %d 个文件", qUtf8Printable(DataFolder::path()), report.added,
              report.updated);
    for (const QString &failed : report.failures)
        qWarning("数据文件无法写入：%s", qUtf8Printable(failed));
}

} // namespace

int main(int argc, char *argv[])
{
    const DisplaySession::Choice display = DisplaySession::chooseForThisProcess();
    if (!display.usable) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(display.message));
        return 1;
    }
    if (!display.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", display.platform);

    QApplication app(argc, argv);
    const QString shippedData = enterUserDataFolder();
    // Code tables, skins and downloads live in the data folder, not beside the executable.
    DataFolder::capture();
    LogHandler::install();
    if (!shippedData.isEmpty())
        seedUserDataFolder(shippedData);
    // Ctrl+C in a terminal, or a session ending, stops the loop at once without the grace period.
    QuitSignals::install(&app);
    loadSettings();
    // ./run starts the service on the port it was given and names it here, for this run only.
    if (!HttpAPI::setServiceUrlOverride(qEnvironmentVariable("MZ_SERVICE_URL")))
        qWarning("MZ_SERVICE_URL is no http(s) address and is ignored");
    const std::unique_ptr<QSettings> recordStore = TypingRecords::openUserStore();
    TypingRecords records(*recordStore);
    records.load(QDate::currentDate());
    GuiResources::ensureLoaded();
    SkinLoader::apply(settings().Style);
    QApplication::setApplicationName(AppInfo::name());
    QApplication::setApplicationVersion(AppInfo::version());

    QTranslator translator;
    if (translator.load(QStringLiteral(":/image/qt_zh_CN.qm")))
        QApplication::installTranslator(&translator);

    SingleInstance instance(SingleInstance::sessionKey(AppInfo::name()));
    if (!instance.acquire()) {
        showInfoBox(QStringLiteral("程序已运行,软件将自动关闭!"));
        return 1;
    }
    records.releaseAbandonedLock();

    const std::unique_ptr<Platform> platform = Platform::create();
    frmMain window(*platform, records);
    window.show();
    if (display.withoutX11 && !display.message.isEmpty()) {
        qWarning("%s", qUtf8Printable(display.message));
        window.showTitleNotice(display.message, 15000);
    }
    return app.exec();
}
