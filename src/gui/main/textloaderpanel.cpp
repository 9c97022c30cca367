/*
 * Connects the text loader to the main window. It gives the loader a file-open dialog parented to
 * the window and fills the 文章 menu from the loader's article menu. It also registers the loader's
 * commands under their names.
 */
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
    // The loader asks for a file through this function, and the captured window makes the dialog
    // open over the main window.
    loader_.setFileChooser([window](const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(window, caption, folder, filter);
    });
    // Without a 文章 menu the article entries are simply not shown.
    if (QMenu *articles = context.menus.menu(QStringLiteral("文章")))
        context.menus.refill(articles, loader_.articleMenu().entries());
}

void TextLoaderPanel::registerCommands(const CommandRegistrar &add)
{
    TextLoader *loader = &loader_;
    // These command names are bound to the listed loader methods through the shared helper.
    addMethodCommands<TextLoader>(add, loader,
                                  {
                                      {"getClipboard", &TextLoader::getClipboard},
                                      {"openSlot", &TextLoader::openSlot},
                                      {"qwSlot", &TextLoader::qwSlot},
                                      {"zwSlot", &TextLoader::zwSlot},
                                      {"hwSlot", &TextLoader::hwSlot},
                                      {"ywSlot", &TextLoader::ywSlot},
                                      {"qcSlot", &TextLoader::qcSlot},
                                      {"lxSlot", &TextLoader::lxSlot},
                                      {"czlxSlot", &TextLoader::czlxSlot},
                                      {"shSlot", &TextLoader::shSlot},
                                  });
    // sdzwSlot is bound through its own lambda, which drops the command's text.
    add(QStringLiteral("sdzwSlot"), [loader](const QString &) { loader->sdzwSlot(); });
    // Only this command passes the command's text argument on to the loader.
    add(QStringLiteral("menu1ActionClick"),
        [loader](const QString &text) { loader->menu1ActionClick(text); });
}
