/*
 * Creates the drill trainer from the session, recorder, history and clock, and registers
 * `weakDrillSlot`. Starting a drill asks the trainer for today's due items; with none, an info box
 * names the next due day and how many items fall on it, otherwise a drill text is built and loaded
 * through the text loader.
 */
#include "gui/main/drillpanel.h"

#include "core/codetable/codetableservice.h"
#include "core/history/drilltext.h"
#include "core/history/drilltrainer.h"
#include "core/session/messageboxes.h"
#include "core/text/textloader.h"
#include "gui/main/mainwindow.h"

#include <QWidget>

DrillPanel::DrillPanel(const MainWindowContext &context, TextLoader &loader, PracticeHistory &history,
                       HistoryRecorder &recorder)
    : QObject(context.window.widget())
    , context_(context)
    , loader_(loader)
    , trainer_(new DrillTrainer(context.session, recorder, history, context.clock, this))
{
}

void DrillPanel::registerCommands(const CommandRegistrar &add)
{
    add(QStringLiteral("weakDrillSlot"), [this](const QString &) { startDrill(); });
}

QString DrillPanel::nothingDueMessage(const QDate &next, int countThen)
{
    // An invalid date means nothing is scheduled at all, so the message explains how items get
    // into the plan.
    if (!next.isValid())
        return QStringLiteral("暂无需要练习的薄弱字词：跟打时打错或打得慢的字词会自动记入练习计划。");
    return QStringLiteral("今天没有到期的薄弱字词，下次练习：%1（%2个字词）。")
        .arg(next.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(countThen);
}

void DrillPanel::startDrill()
{
    const QVector<DrillItem> due = trainer_->dueToday();
    if (due.isEmpty()) {
        const QDate next = trainer_->schedule().nextDue();
        context_.boxes.showInfoBox(
            nothingDueMessage(next, next.isValid() ? trainer_->schedule().due(next).size() : 0));
        return;
    }
    QHash<QChar, QString> words;
    // Context words come from the code table's map table only when one is loaded; otherwise the
    // drill is built with an empty hash.
    if (const auto table = context_.codeTable.mapTable())
        words = DrillText::contextWords(due, *table);
    loader_.loadText(1, DrillText::title, DrillText::build(due, context_.random, words));
}
