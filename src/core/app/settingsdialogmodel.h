// What the settings dialog shows and stores: its pages, their controls and the rules of OK and
// "恢复默认", apart from any widget.
#pragma once

#include "core/app/settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

/// The kind of control that edits one key.
enum class SettingControl { Text, Toggle, CheckBox, Spin, Combo };

/// One control of a row.
struct SettingField {
    QString key;              ///< settings key the control edits
    SettingControl control;   ///< kind of control
    int minimum = 0;          ///< spin box range
    int maximum = 0;          ///< spin box range
    QStringList items;        ///< combo box choices; empty for the code table list, filled at opening
    bool storesIndex = false; ///< the combo box stores its index instead of its text
    QString toolTip;
};

/// One caption with its controls.
struct SettingRow {
    QString caption;
    QList<SettingField> fields;
};

/// One page and the navigation button that shows it.
struct SettingPage {
    QString name;   ///< plain caption of the navigation button, e.g. "基本设置"
    QString button; ///< object name of the navigation button, e.g. "btnJiben"
    QList<SettingRow> rows;
};

/// The rules of the settings dialog. The dialog edits a draft copy of the settings; nothing reaches
/// the process-wide values before store().
class SettingsDialogModel
{
public:
    /// The six pages in the order of the navigation buttons.
    static const QList<SettingPage> &pages();

    /// Every key some control edits, in page order.
    static QStringList editedKeys();

    /// The value of a settings key as a variant of its type; invalid for an unknown key.
    static QVariant value(const Settings &values, const QString &key);

    /// Sets a settings key from a variant converted to the key's type. False for an unknown key.
    static bool setValue(Settings &values, const QString &key, const QVariant &value);

    /// The draft shown at opening: the stored values, with speech speed, pitch and volume 0 shown
    /// as 5, and the HTML-escaped names shown as typed so an unchanged name is stored unchanged.
    static Settings forOpening(const Settings &stored);

    /// "恢复默认": every edited key of the draft back to its built-in default; other keys untouched.
    static Settings withDefaults(const Settings &draft);

    /// OK: copies every edited key of the draft into target, the input method and keyboard names
    /// HTML-escaped. Returns true when the code table (`BianMa`) changed.
    static bool store(const Settings &draft, Settings &target);

    /// The "*.txt" files of a folder, sorted by name ignoring letter case.
    static QStringList codeTableFiles(const QString &folder);

    /// Caption of a navigation button: "【" + name + "】→" for the visible page, else the name.
    static QString navigationCaption(const QString &name, bool current);

    /// Reverses QString::toHtmlEscaped.
    static QString htmlUnescaped(const QString &text);
};
