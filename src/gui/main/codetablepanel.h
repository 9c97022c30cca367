// The main window's code table commands: 测试理论码长, 编码查询, 拆分图解, 字根练习 and the mark colours.
#pragma once

#include "gui/main/mainwindowcontext.h"

#include <QObject>

/// Carries `mcSlot`, `bmcxSlot`, `cftjSlot`, `zgSlot`, `bjoneSlot`, `bjtwoSlot` and `bmcolorSlot` over the
/// context's code table service and table cache.
class CodeTablePanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = MainWindowContext::CommandRegistrar;

    /// The context's services must outlive the panel.
    explicit CodeTablePanel(const MainWindowContext &context);

    void registerCommands(const CommandRegistrar &add);

private:
    MainWindowContext context_;
};
