// The main window's settings command.
#pragma once

#include "gui/main/commandregistrar.h"

#include <QObject>
#include <QPointer>

#include <functional>

class OnlinePanel;
class Setting;
struct MainWindowContext;
class QWidget;

/// Opens the settings dialog (`showSetting`) for the main window and passes its result on: the
/// window re-applies the settings (`settingsSaved`) and, when logged in, the service learns the
/// input method and keyboard names.
class SettingsPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// The context's window and online must outlive the panel.
    SettingsPanel(const MainWindowContext &context, OnlinePanel &online);

    /// Registers showSetting.
    void registerCommands(const CommandRegistrar &add);

    /// The open dialog, or nullptr.
    Setting *dialog() const;

public slots:
    /// 设置: shows the dialog, application-modal; an open dialog is raised instead.
    void showSetting();

signals:
    /// The dialog saved; codeTableChanged tells whether the code table is to be loaded again.
    void settingsSaved(bool &codeTableChanged);

private:
    void sendNames();

    QWidget *window_;
    OnlinePanel &online_;
    QPointer<Setting> dialog_;
};
