#include "gui/main/textloaderpanel.h"

#include "core/text/textloader.h"
#include "gui/main/mainwindow.h"
#include "gui/main/menubuilder.h"

#include <QFileDialog>
#include <QMenu>

TextLoaderPanel::TextLoaderPanel(const MainWindowContext &context, TextLoader &loader)
    : QObject(context.window.widget())
    , loader_(loader)
{
    QWidget *window = context.window.widget();
    loader_.setFileChooser([window](const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(window, caption, folder, filter);
    });
    if (QMenu *articles = context.menus.menu(QStringLiteral("文章")))
        context.menus.refill(articles, loader_.articleMenu().entries());
}

void TextLoaderPanel::registerCommands(const CommandRegistrar &add)
{
    TextLoader *loader = &loader_;
    using Handler = void (TextLoader::*)();
    const QList<QPair<QString, Handler>> commands = {
        {QStringLiteral("getClipboard"), &TextLoader::getClipboard},
        {QStringLiteral("openSlot"), &TextLoader::openSlot},
        {QStringLiteral("qwSlot"), &TextLoader::qwSlot},
        {QStringLiteral("zwSlot"), &TextLoader::zwSlot},
        {QStringLiteral("hwSlot"), &TextLoader::hwSlot},
        {QStringLiteral("ywSlot"), &TextLoader::ywSlot},
        {QStringLiteral("qcSlot"), &TextLoader::qcSlot},
        {QStringLiteral("lxSlot"), &TextLoader::lxSlot},
        {QStringLiteral("czlxSlot"), &TextLoader::czlxSlot},
        {QStringLiteral("shSlot"), &TextLoader::shSlot},
    };
    for (const auto &entry : commands) {
        const Handler handler = entry.second;
        add(entry.first, [loader, handler](const QString &) { (loader->*handler)(); });
    }
    add(QStringLiteral("sdzwSlot"), [loader](const QString &) { loader->sdzwSlot(); });
    add(QStringLiteral("menu1ActionClick"),
        [loader](const QString &text) { loader->menu1ActionClick(text); });
}
