// The main window's context without the main window: a part of the window is built from it alone.
#pragma once

#include "core/codetable/codetablecache.h"
#include "core/codetable/codetableservice.h"
#include "core/codetable/timerscheduler.h"
#include "fakes/fakewaiter.h"
#include "fakes/fakewindowbridge.h"
#include "fakes/sessionrig.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/mainwindowevents.h"
#include "gui/main/menubuilder.h"
#include "gui/shell/pageopener.h"
#include "platform/null/nullglobalhotkey.h"
#include "platform/null/nullkeysource.h"
#include "platform/platform.h"

#include <QHash>
#include <QMenuBar>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

/// A session on fakes, a stand-in window system, the menus of `tree`, a recording command table and
/// page opener, and itself as the window: what a part asks of the window is counted here.
class PanelRig : public MainWindow
{
public:
    explicit PanelRig(const QList<MenuEntry> &tree = {})
    {
        session.start();
        codeTable = std::make_unique<CodeTableService>(session.settings, tableCache, scheduler, waiter);
        menus.fill(&bar, tree);
        context = std::make_unique<MainWindowContext>(MainWindowContext{
            session.settings, *session.records, *session.session, *codeTable, tableCache, session.clock,
            session.random, session.clipboard, session.boxes, waiter, *platform, menus,
            [this](const QString &name, std::function<void(const QString &)> handler) {
                commands.insert(name, std::move(handler));
            },
            pages, *this, events});
    }

    // MainWindow
    QWidget *widget() override { return window.get(); }
    void showTitleNotice(const QString &text, int) override { notices << text; }
    void focusTypingArea() override { ++focusRequests; }
    bool isMaximised() const override { return maximised; }
    void setSegmentToolTip(const QString &toolTip) override { segmentToolTip = toolTip; }
    void refreshStatusBar() override { ++statusRefreshes; }
    void closeWindow() override { ++closes; }

    /// Runs a registered command as the menus would.
    void run(const QString &command, const QString &text = QString()) { commands.value(command)(text); }

    SessionRig session;
    QStringList waits;
    FakeWaiter waiter{&waits};
    CodeTableCache tableCache;
    TimerScheduler scheduler;
    std::unique_ptr<CodeTableService> codeTable;
    FakeWindowBridge *windows = new FakeWindowBridge;
    std::unique_ptr<Platform> platform =
        std::make_unique<Platform>(std::make_unique<NullKeySource>(), std::unique_ptr<WindowBridge>(windows),
                                   std::make_unique<NullGlobalHotkey>(), false);
    QMenuBar bar;
    MenuBuilder menus;
    MainWindowEvents events;
    QHash<QString, std::function<void(const QString &)>> commands;
    /// What the page opener was given; browserFound false makes the desktop refuse it.
    QList<QUrl> opened;
    bool browserFound = true;
    PageOpener pages{session.clipboard, session.boxes, [this](const QUrl &url) {
                         opened << url;
                         return browserFound;
                     }};
    std::unique_ptr<MainWindowContext> context;

    QStringList notices;
    QString segmentToolTip;
    int focusRequests = 0;
    int statusRefreshes = 0;
    int closes = 0;
    bool maximised = false;
    /// The parent of the parts; it goes first, with the parts, while the services still stand.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};
