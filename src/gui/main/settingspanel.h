// The main window's settings command.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class OnlinePanel;
class Setting;
class frmMain;

/// Opens the settings dialog (`showSetting`) for the main window and passes its result on: the
/// window re-applies the settings (`settingRecv`) and, when logged in, the service learns the
/// input method and keyboard names.
class SettingsPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = std::function<void(const QString &, std::function<void(const QString &)>)>;

    /// window and online must outlive the panel.
    SettingsPanel(frmMain &window, OnlinePanel &online);

    /// Registers showSetting.
    void registerCommands(const CommandRegistrar &add);

    /// The open dialog, or nullptr.
    Setting *dialog() const;

public slots:
    /// 设置: shows the dialog, application-modal; an open dialog is raised instead.
    void showSetting();

private:
    void sendNames();

    frmMain &window_;
    OnlinePanel &online_;
    QPointer<Setting> dialog_;
};
