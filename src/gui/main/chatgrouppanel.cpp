/*
 * Ties the main window's chat-group commands to the group list (ChatGroups) and the chat window
 * driver, and keeps the status bar's group label. Text can come from three sources, tried in order
 * on each fetch: a chosen cloud group, which is handed on through cloudGroupTextRequested; the web
 * group, read through the online panel; or the chosen chat window, fetched by the driver and
 * loaded through the text loader. Choosing a chat group clears the cloud group. Whenever a choice
 * is resolved, its notice goes to the title bar, the status bar is refreshed and the "换群" menu is
 * rebuilt. connectTexts must run before fetching does anything beyond showing notices.
 */
#include "gui/main/chatgrouppanel.h"

#include "core/app/appinfo.h"
#include "core/online/onlinevalues.h"
#include "core/session/clipboard.h"
#include "core/session/typingsession.h"
#include "core/text/fetchmenu.h"
#include "core/text/textloader.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/menubuilder.h"
#include "gui/main/onlinepanel.h"
#include "platform/platform.h"

#include <QLabel>
#include <QMenu>

namespace
{
// Long enough to be read after a wait of a few seconds for the group window.
constexpr int noticeMs = 3000;
} // namespace

// groups_ must be declared before driver_, because the driver is constructed with a reference to
// it.
ChatGroupPanel::ChatGroupPanel(const MainWindowContext &context, QLabel *label)
    : QObject(context.window.widget())
    , window_(context.window)
    , session_(context.session)
    , menus_(context.menus)
    , bridge_(context.platform.windowBridge())
    , clipboard_(context.clipboard)
    , label_(label)
    , groups_(bridge_, AppInfo::programTitle() + QLatin1Char(' '))
    , driver_(bridge_, groups_, context.waiter)
{
    label_->setText(QStringLiteral("QQ群: "));
    label_->setTextFormat(Qt::RichText);
    // Driver notices appear in the title bar for noticeMs milliseconds.
    driver_.setNotifier([this](const QString &text) { window_.showTitleNotice(text, noticeMs); });
}

void ChatGroupPanel::registerCommands(const CommandRegistrar &add)
{
    addMethodCommands<ChatGroupPanel>(add, this,
                                      {
                                          {"sxSlot", &ChatGroupPanel::sxSlot},
                                          {"changeGroupSlot", &ChatGroupPanel::changeGroupSlot},
                                          {"zdzwSlot", &ChatGroupPanel::zdzwSlot},
                                          {"cjSlot", &ChatGroupPanel::cjSlot},
                                      });
    // Unlike the method commands above, these two receive the text of the chosen menu entry.
    add(QStringLiteral("qmenuActionClick"), [this](const QString &text) { qmenuActionClick(text); });
    add(QStringLiteral("getWaySlot"), [this](const QString &text) { getWaySlot(text); });
}

void ChatGroupPanel::connectTexts(TextLoader &loader, OnlinePanel &online)
{
    loader_ = &loader;
    online_ = &online;
    // The sender is installed only after online_ has been set, so it never runs with a null panel.
    driver_.setWebGroupSender([this] { online_->sendToWebGroup(); });
}

bool ChatGroupPanel::isLoggedIn() const
{
    // With no online panel connected yet, the user counts as logged out.
    return online_ && online_->isLoggedIn();
}

void ChatGroupPanel::refreshLabel()
{
    const QString cloudGroup = onlineValues().cloudGroupName;
    // A cloud group overrides the chat group in the label. Its name is escaped because the label
    // shows rich text.
    if (!cloudGroup.isEmpty()) {
        label_->setText(QStringLiteral("云跟打：") + cloudGroup.toHtmlEscaped());
        label_->setToolTip(QString());
        return;
    }
    // The lurk label is shown bare, without the "QQ群: " prefix.
    label_->setText(groups_.groupLabel() == ChatGroups::lurkLabel
                        ? groups_.groupLabel()
                        : QStringLiteral("QQ群: ") + groups_.groupLabel());
    label_->setToolTip(groups_.groupToolTip());
}

void ChatGroupPanel::settingsChanged()
{
    resolveGroup(groups_.getHwnd(isLoggedIn()));
}

void ChatGroupPanel::minimiseGroupWindow()
{
    // A window handle of 0 means no group window has been found.
    if (groups_.groupWindow() != 0)
        bridge_.minimize(groups_.groupWindow());
}

void ChatGroupPanel::leaveChatWindow()
{
    groups_.setGroupWindow(0);
    window_.refreshStatusBar();
}

void ChatGroupPanel::sxSlot()
{
    groups_.refresh();
    refillMenu();
}

void ChatGroupPanel::refillMenu()
{
    if (QMenu *menu = menus_.menu(QStringLiteral("换群")))
        menus_.refill(menu, groups_.menuEntries());
}

void ChatGroupPanel::resolveGroup(const ChatGroups::Resolution &resolution)
{
    if (!resolution.notice.isEmpty())
        window_.showTitleNotice(resolution.notice, -1);
    window_.refreshStatusBar();
    refillMenu();
}

void ChatGroupPanel::leaveCloudGroup()
{
    onlineValues().cloudGroupName.clear();
    onlineValues().cloudGroupNumber.clear();
}

void ChatGroupPanel::qmenuActionClick(const QString &text)
{
    // The cloud group is cleared first; otherwise zdzwSlot would keep fetching from it after a
    // chat group is chosen.
    leaveCloudGroup();
    ChatGroups::Resolution resolution;
    // choose reports whether the choice should be followed by a fetch; the menu and status bar are
    // updated before that fetch starts.
    const bool fetch = groups_.choose(text, isLoggedIn(), &resolution);
    resolveGroup(resolution);
    if (fetch)
        zdzwSlot();
}

void ChatGroupPanel::changeGroupSlot()
{
    leaveCloudGroup();
    ChatGroups::Resolution resolution;
    groups_.changeGroup(isLoggedIn(), &resolution);
    resolveGroup(resolution);
}

void ChatGroupPanel::getWaySlot(const QString &text)
{
    FetchMenu::chooseGetWay(FetchMenu::getWayOf(text));
}

void ChatGroupPanel::zdzwSlot()
{
    const QString notice = groups_.fetchNotice();
    if (!notice.isEmpty())
        window_.showTitleNotice(notice, -1);
    // The cloud group has precedence, then the web group; only otherwise is the chat window read.
    if (!onlineValues().cloudGroupName.isEmpty()) {
        emit cloudGroupTextRequested(onlineValues().cloudTextType.toInt());
        return;
    }
    if (groups_.groupName() == ChatGroups::webGroup) {
        if (online_)
            online_->loadTextFromWebGroup();
        return;
    }
    // The callback reports failure when no loader has been connected.
    driver_.fetch([this] { return loader_ && loader_->sdzwSlot(); });
}

void ChatGroupPanel::cjSlot()
{
    // The line goes on the clipboard first, because sendToGroup pastes from the clipboard.
    clipboard_.setText(session_.shortLine());
    sendToGroup();
}

void ChatGroupPanel::sendToGroup()
{
    driver_.sendToGroup();
}
