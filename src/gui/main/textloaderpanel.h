// The main window's loading commands: files, the clipboard, common characters, shuffles, articles.
#pragma once

#include "gui/main/mainwindowcontext.h"

#include <QObject>

class TextLoader;

/// Carries the text loader's commands (`openSlot`, `getClipboard`, `sdzwSlot`, `qwSlot` …,
/// `menu1ActionClick`) for the main window, fills the 文章 menu and lets the loader ask for a file.
class TextLoaderPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = MainWindowContext::CommandRegistrar;

    /// The context's services and loader must outlive the panel.
    TextLoaderPanel(const MainWindowContext &context, TextLoader &loader);

    void registerCommands(const CommandRegistrar &add);

private:
    TextLoader &loader_;
};
