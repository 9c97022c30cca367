/*
 * Opens one settings dialog at a time over the main window and relays its two signals. A store
 * sends the input-method and keyboard names to the service when logged in, and a save is passed on
 * as settingsSaved.
 */
#include "gui/main/settingspanel.h"

#include "core/app/datafolder.h"
#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/onlinepanel.h"
#include "gui/settings/setting.h"

SettingsPanel::SettingsPanel(const MainWindowContext &context, OnlinePanel &online)
    : QObject(context.window.widget())
    , window_(context.window.widget())
    , online_(online)
{
}

void SettingsPanel::registerCommands(const CommandRegistrar &add)
{
    add(QStringLiteral("showSetting"), [this](const QString &) { showSetting(); });
}

void SettingsPanel::showSetting()
{
    // dialog_ is a QPointer, so it turns null once the dialog deletes itself on close, and the
    // next call builds a fresh one.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    dialog_ = new Setting(window_, DataFolder::filePath(QStringLiteral("编码文件")));
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &Setting::stored, this, &SettingsPanel::sendNames);
    connect(dialog_, &Setting::setting, this, &SettingsPanel::settingsSaved);
    dialog_->show();
}

void SettingsPanel::sendNames()
{
    if (!online_.isLoggedIn())
        return;
    // A failed request has no visible effect.
    auto *api = new HttpAPI(this);
    // The callback ignores the outcome and only schedules the request object for deletion.
    api->updateSetting([api](bool, ReplyList) { api->deleteLater(); }, settings().ShuRuFa, settings().Jpname);
}

Setting *SettingsPanel::dialog() const
{
    return dialog_;
}
