/*
 * Puts keyboard shortcuts on the menus MenuBuilder has built. For each ShortcutTable row, the key
 * text is read from Settings and set on the actions of the row's command. Afterwards the two fixed
 * keys are laid over the save and open commands.
 */
#include "gui/main/menushortcuts.h"

#include "core/app/settings.h"
#include "core/app/shortcuttable.h"
#include "gui/main/menubuilder.h"

#include <QAction>

void MenuShortcuts::apply(MenuBuilder &menus, const Settings &values)
{
    for (const ShortcutRow &row : ShortcutTable::rows()) {
        // The row's member pointer picks the key text out of Settings. An empty text gives an
        // empty sequence, so the command ends up with no key.
        const QString key = values.*row.value;
        const QList<QAction *> actions = menus.actions(row.command.isEmpty() ? QString() : row.command);
        // The row matched by this key literal only shows its key. Every action without a command
        // gets the row's entry caption, plus a tab and the key when one is set; no shortcut is
        // installed.
        if (row.key == QLatin1String("Kjlb")) {
            for (QAction *action : menus.actions(QString()))
                action->setText(key.isEmpty() ? row.entry : row.entry + QLatin1Char('\t') + key);
            continue;
        }
        // Two actions with one key would make the shortcut ambiguous.
        for (QAction *action : actions)
            action->setShortcut(QKeySequence());
        // Only the last action in MenuBuilder::actions' list keeps the key.
        if (!actions.isEmpty())
            actions.last()->setShortcut(QKeySequence::fromString(key, QKeySequence::NativeText));
    }
    // These run after the table, so Ctrl+S and Ctrl+O replace whatever key the table gave the last
    // saveSlot or openSlot action.
    const QList<QPair<QString, QString>> fixed = {{QStringLiteral("saveSlot"), QStringLiteral("CTRL+S")},
                                                  {QStringLiteral("openSlot"), QStringLiteral("CTRL+O")}};
    for (const auto &entry : fixed) {
        const QList<QAction *> actions = menus.actions(entry.first);
        if (!actions.isEmpty())
            actions.last()->setShortcut(QKeySequence::fromString(entry.second, QKeySequence::NativeText));
    }
}
