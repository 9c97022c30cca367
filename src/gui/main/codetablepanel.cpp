/*
 * Registers the main window's code table commands: the code table service's own command, the three
 * tool windows built from the context's services, and three colour commands that each open a
 * colour dialog and hand the chosen colour's name to a different code table setter. Every handler
 * captures a reference to the panel's own copy of the context, so the panel must stay alive for as
 * long as the commands can run.
 */
#include "gui/main/codetablepanel.h"

#include "core/app/settingsstore.h"
#include "core/codetable/codetableservice.h"
#include "gui/codetable/bmcx.h"
#include "gui/codetable/cftj.h"
#include "gui/codetable/zigen.h"
#include "gui/main/mainwindow.h"
#include "gui/shell/pageopener.h"

#include <QColorDialog>

CodeTablePanel::CodeTablePanel(const MainWindowContext &context)
    : QObject(context.window.widget())
    , context_(context)
{
}

void CodeTablePanel::registerCommands(const CommandRegistrar &add)
{
    // The lambdas capture this reference to the member `context_`, not to the constructor's
    // argument, so they stay valid after the caller's context goes away.
    const MainWindowContext &c = context_;
    add(QStringLiteral("mcSlot"), [&c](const QString &) { c.codeTable.mcSlot(); });
    add(QStringLiteral("bmcxSlot"),
        [&c](const QString &) { bmcx::showNew(c.tableCache, c.clipboard, c.window.widget()); });
    add(QStringLiteral("cftjSlot"), [&c](const QString &) {
        // The page callback opens links through the context's page opener rather than letting the
        // tool window open them itself.
        cftj::showNew(c.clipboard, c.boxes, c.waiter, c.tableCache, c.window.widget(),
                      [&c](const QUrl &url) { c.pages.open(url); });
    });
    add(QStringLiteral("zgSlot"),
        [&c](const QString &) { zigen::showNew(c.settings, &saveSettings, c.random, c.window.widget()); });
    // The colour dialogs of the phrase marks and the code hint.
    const QList<QPair<QString, std::function<void(const QString &)>>> colours = {
        {QStringLiteral("bjoneSlot"), [&c](const QString &name) { c.codeTable.setPhraseColourOne(name); }},
        {QStringLiteral("bjtwoSlot"), [&c](const QString &name) { c.codeTable.setPhraseColourTwo(name); }},
        {QStringLiteral("bmcolorSlot"), [&c](const QString &name) { c.codeTable.setHintColour(name); }},
    };
    // Each colour entry gets its own copy of its setter, so the three commands share this one
    // lambda body but apply to different settings.
    for (const auto &entry : colours) {
        const auto apply = entry.second;
        add(entry.first, [&c, apply](const QString &) {
            // The dialog starts on green; a cancelled dialog returns an invalid colour, which
            // leaves the setting unchanged.
            const QColor colour =
                QColorDialog::getColor(Qt::green, c.window.widget(), QStringLiteral("颜色"));
            // `name()` gives the colour as a "#rrggbb" string, which is what the setters receive.
            if (colour.isValid())
                apply(colour.name());
        });
    }
}
