// The program's entry: brings the pieces up in a fixed order and runs the event loop.

#include "core/app/appinfo.h"
#include "core/app/datafolder.h"
#include "core/app/loghandler.h"
#include "core/app/settingsstore.h"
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
#include <QSettings>
#include <QTranslator>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Code tables, skins and downloads live in the folder the program starts in, not beside it.
    DataFolder::capture();
    LogHandler::install();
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

    SingleInstance instance(AppInfo::name());
    if (!instance.acquire()) {
        showInfoBox(QStringLiteral("程序已运行,软件将自动关闭!"));
        return 1;
    }
    records.releaseAbandonedLock();

    const std::unique_ptr<Platform> platform = Platform::create();
    frmMain window(*platform, records);
    window.show();
    return app.exec();
}
