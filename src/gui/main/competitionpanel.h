// The main window's competition menus, the cloud group menu, airdrops and sect challenges.
#pragma once

#include "gui/main/commandregistrar.h"
#include "gui/main/dialogmessageboxes.h"
#include "gui/main/mainwindowcontext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class AccountService;
class CompetitionService;
class TextLoader;
class TextSink;
class UploadService;
class sectChallenge;

/// Connects the competition service to the window: menu commands, notices, error boxes, the skill
/// key of the key monitor, the publisher's challenges and the sect challenge window.
class CompetitionPanel : public QObject
{
    Q_OBJECT
public:
    using CommandRegistrar = ::CommandRegistrar;

    /// The context's services, loader, sink, account and uploads must outlive the panel.
    CompetitionPanel(const MainWindowContext &context, TextLoader &loader, TextSink &sink,
                     AccountService &account, UploadService &uploads);

    /// Registers the competition, rules, sect challenge, airdrop and cloud group commands.
    void registerCommands(const CommandRegistrar &add);

    CompetitionService &service() { return *service_; }
    /// The latest sect challenge window; null when none is open.
    sectChallenge *challengeWindow() const;

    /// The notice of "听打规则".
    static QString voiceRules();
    /// The typing club site of "打字俱乐部".
    static QString clubUrl();

private:
    void fillCloudMenu(const QStringList &names);
    /// `systemGroupMenuActionClick`: the fixed entries of the cloud menu or a cloud group name.
    void systemGroupMenuActionClick(const QString &text);
    void openChallengeWindow();

    MainWindowContext context_;
    AccountService &account_;
    DialogMessageBoxes boxes_;
    CompetitionService *service_;
    QPointer<sectChallenge> challengeWindow_;
};
