/*
 * Switches the speed chart on and off and opens or closes the chart window, keeping every child
 * window in a name-keyed register of guarded pointers. The switch state lives in the shared
 * settings as OpenChartFlag, and every menu entry registered under the switch's command name is
 * kept in step with it. A chart can only be shown while that flag is on; it then receives the
 * session's chart data until it reports its own closing through recvQuit, which drops it from the
 * register.
 */
#include "gui/main/chartpanel.h"

#include "core/app/settingsstore.h"
#include "core/session/messageboxes.h"
#include "core/session/typingsession.h"
#include "gui/chart/chart.h"
#include "gui/main/menubuilder.h"

#include <QAction>

namespace
{
// Serves both as the registered command name and as the key for finding the switch's menu actions,
// so the two cannot drift apart.
const QString kOpenSwitch = QStringLiteral("openChartSlot");
} // namespace

ChartPanel::ChartPanel(QWidget &window, TypingSession &session, MessageBoxes &boxes, MenuBuilder &menus)
    : QObject(&window)
    , window_(window)
    , session_(session)
    , boxes_(boxes)
    , menus_(menus)
{
}

void ChartPanel::registerCommands(const CommandRegistrar &add)
{
    // Both commands ignore the entry text they are handed.
    add(kOpenSwitch, [this](const QString &) { openChartSlot(); });
    add(QStringLiteral("showChartSlot"), [this](const QString &) { showChartSlot(); });
    syncSwitchEntry();
}

chart *ChartPanel::openChart() const
{
    return qobject_cast<chart *>(child(chart::registryKey()));
}

void ChartPanel::syncSwitchEntry()
{
    const bool on = settings().OpenChartFlag;
    // Every action under the command is updated, so a switch shown in more than one menu keeps one
    // caption and check mark.
    for (QAction *action : menus_.actions(kOpenSwitch)) {
        action->setCheckable(true);
        action->setChecked(on);
        action->setText(on ? QStringLiteral("关闭曲线图") : QStringLiteral("启用曲线图"));
    }
}

void ChartPanel::openChartSlot()
{
    // Samples are collected from the first tick on: switching halfway would leave a partial series.
    if (session_.position() > 0 && !session_.isFinished()) {
        boxes_.showInfoBox(QStringLiteral("打字过程中无法进行此操作！"));
        // Re-syncing here restores the check mark, which a checkable action flips on its own when
        // clicked, although the flag stayed unchanged.
        syncSwitchEntry();
        return;
    }
    Settings &values = settings();
    values.OpenChartFlag = !values.OpenChartFlag;
    syncSwitchEntry();
    saveSettings();
}

void ChartPanel::showChartSlot()
{
    if (!settings().OpenChartFlag) {
        boxes_.showInfoBox(QStringLiteral("请先点击功能→启用曲线图开启该功能！"));
        return;
    }
    // The QPointer in the register turns null once the window is deleted, so a closed and
    // destroyed chart is reopened here rather than closed again.
    if (QWidget *open = child(chart::registryKey())) {
        open->close();
        return;
    }
    auto *window = new chart(&window_);
    children_.insert(chart::registryKey(), window);
    connect(&session_, &TypingSession::updateChartInfoSignal, window, &chart::recvChartInfoSlot);
    connect(window, &chart::sendQuit, this, &ChartPanel::recvQuit);
    window->show();
    // Runs after the connect above, so the new window receives the session's current data at once.
    session_.sendChartInfo();
}

void ChartPanel::recvQuit(const QString &name)
{
    children_.remove(name);
}
