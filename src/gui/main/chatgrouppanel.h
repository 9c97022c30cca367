// The main window's chat groups: the "换群" menu, the group label and fetching from and sending to
// the chosen group.
#pragma once

#include "core/text/chatgroups.h"
#include "core/text/chatwindowdriver.h"
#include "gui/main/commandregistrar.h"

#include <QObject>
#include <QString>

#include <functional>

class Clipboard;
class MainWindow;
class MenuBuilder;
class OnlinePanel;
class TextLoader;
class TypingSession;
struct MainWindowContext;
class QLabel;

/// Carries the group commands of the main window (`sxSlot`, `qmenuActionClick`, `changeGroupSlot`,
/// `getWaySlot`, `zdzwSlot`, `cjSlot`) over the chosen group and the chat window driver, and keeps
/// the group label of the status bar.
class ChatGroupPanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// The context's services must outlive the panel; label is the status bar's group label, which
    /// the panel fills with rich text.
    ChatGroupPanel(const MainWindowContext &context, QLabel *label);

    /// Registers sxSlot, qmenuActionClick, changeGroupSlot, getWaySlot, zdzwSlot and cjSlot.
    void registerCommands(const CommandRegistrar &add);
    /// Fetching loads through loader; the web group and the login state come from online. Until then
    /// the user counts as logged out and nothing is fetched.
    void connectTexts(TextLoader &loader, OnlinePanel &online);

    ChatGroups &groups() { return groups_; }
    ChatWindowDriver &driver() { return driver_; }

    /// Rewrites the group label: the lurk text alone, else "QQ群: " + the group text.
    void refreshLabel();
    /// The settings changed: the group's window is resolved again.
    void settingsChanged();
    /// Minimises the chosen group's window, if there is one.
    void minimiseGroupWindow();
    /// A cloud group was chosen: it replaces the chat window as the source of texts.
    void leaveChatWindow();

public slots:
    /// "刷新" of the group menu: lists the chat groups again.
    void sxSlot();
    /// A choice in the group menu.
    void qmenuActionClick(const QString &text);
    /// Switches to the next chat group.
    void changeGroupSlot();
    /// Chooses how texts are fetched from the chat window.
    void getWaySlot(const QString &text);
    /// Fetches the last segment from the chosen chat group.
    void zdzwSlot();
    /// Puts the result line on the clipboard and sends it to the chat group.
    void cjSlot();
    /// Pastes the clipboard into the chat group and sends it.
    void sendToGroup();

signals:
    /// A fetch while a cloud group is chosen: its text of textType is to be loaded.
    void cloudGroupTextRequested(int textType);

private:
    void resolveGroup(const ChatGroups::Resolution &resolution);
    /// Choosing a chat group leaves the cloud group.
    void leaveCloudGroup();
    bool isLoggedIn() const;

    /// The "换群" menu lists the groups again, the chosen one checked.
    void refillMenu();

    MainWindow &window_;
    TypingSession &session_;
    MenuBuilder &menus_;
    WindowBridge &bridge_;
    Clipboard &clipboard_;
    QLabel *label_;
    ChatGroups groups_;
    ChatWindowDriver driver_;
    TextLoader *loader_ = nullptr;
    OnlinePanel *online_ = nullptr;
};
