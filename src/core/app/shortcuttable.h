// The configurable keys of the main window's commands.
#pragma once

#include "core/app/settings.h"

#include <QList>
#include <QString>

/// One row of the shortcut table.
struct ShortcutRow {
    QString key;              ///< settings key, e.g. "Kjsz"
    QString Settings::*value; ///< where the key text lives in the settings
    QString caption;          ///< caption in the settings dialog, e.g. "设置:"
    QString entry;            ///< caption of the menu entry the key triggers
    QString command;          ///< the main window's command, e.g. "showSetting"
    bool returnHandled;       ///< the typing area runs this command for a key text "Return"
};

/// The twenty shortcut keys, the Return dispatch of the typing area, the conflict check and
/// the introduction shown as the first text.
class ShortcutTable
{
public:
    /// The rows in table order, Kjsz first.
    static const QList<ShortcutRow> &rows();

    /// The row of a settings key, or nullptr.
    static const ShortcutRow *row(const QString &key);

    /// The command that a Return key press in the typing area runs: the first row, in table
    /// order, that handles Return and whose key text is exactly "Return". Empty when none.
    static QString returnCommand(const Settings &values);

    /// The settings key of that row ("Kjzt" by default), empty when none.
    static QString returnKey(const Settings &values);

    /// True when two of the checked keys are equal (case-sensitive, empty keys ignored) or
    /// when one of them is "CTRL+O" or "CTRL+S", which the program keeps for itself.
    static bool hasConflict(const Settings &values);

    /// The keys of retype, load, change group, shuffle, pause and pause/end with their
    /// actions, "Return" shown as "回车": "F3重打 F4载文 F5换群 CTRL+L乱序 回车暂停 F8暂停/结束(自由模式)".
    static QString introduction(const Settings &values);
};
