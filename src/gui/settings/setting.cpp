/*
 * Settings dialog whose pages are generated from the SettingsDialogModel page table. Each row
 * becomes a caption plus one control per field, kept in controls_ under the field's key.
 * showValues and controlValues move values between a Settings object and the controls by control
 * type. OK stores the edited values into the shared settings, saves them and emits stored and then
 * setting. Navigation buttons switch the stacked widget's page and mark the active one with a
 * different caption.
 */
#include "gui/settings/setting.h"

#include "core/app/settingsdialogmodel.h"
#include "core/app/settingsstore.h"
#include "core/app/shortcuttable.h"
#include "gui/settings/switchbutton.h"
#include "gui/shell/messageboxes.h"
#include "ui_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace
{

// Pages longer than this are laid out in two columns.
constexpr int kRowsPerColumn = 13;

// Builds the bare widget for one field by its control kind. The combo for key BianMa lists the
// files of the given folder instead of the field's items.
QWidget *createControl(const SettingField &field, const QString &caption, const QString &codeTableFolder)
{
    QWidget *control = nullptr;
    switch (field.control) {
    case SettingControl::Text:
        control = new QLineEdit;
        break;
    case SettingControl::Toggle:
        control = new SwitchButton;
        break;
    case SettingControl::CheckBox:
        control = new QCheckBox(caption);
        break;
    case SettingControl::Spin: {
        auto *spin = new QSpinBox;
        spin->setRange(field.minimum, field.maximum);
        control = spin;
        break;
    }
    case SettingControl::Combo: {
        auto *combo = new QComboBox;
        combo->addItems(field.key == QLatin1String("BianMa")
                            ? SettingsDialogModel::codeTableFiles(codeTableFolder)
                            : field.items);
        control = combo;
        break;
    }
    }
    control->setObjectName(field.key);
    control->setToolTip(field.toolTip);
    return control;
}

} // namespace

Setting::Setting(QWidget *parent, const QString &codeTableFolder)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::Setting>())
    , codeTableFolder_(codeTableFolder)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // Pages are built in model order, so page i must be the stacked widget's page i, and its
    // navigation button must exist under that name.
    for (int i = 0; i < SettingsDialogModel::pages().size(); ++i) {
        buildPage(i);
        auto *button = findChild<QPushButton *>(SettingsDialogModel::pages().at(i).button);
        connect(button, &QPushButton::clicked, this, &Setting::changeStatus);
    }
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close, ui->btnClose);
    opened_ = SettingsDialogModel::forOpening(settings());
    showValues(opened_);
    showPage(0);
}

Setting::~Setting() = default;

void Setting::buildPage(int index)
{
    const SettingPage &page = SettingsDialogModel::pages().at(index);
    auto *grid = new QGridLayout(ui->stackedWidget->widget(index));
    // Each logical column takes two grid columns, caption then fields. With 20 rows there are 2
    // columns and perColumn is 10, so row 13 lands at grid row 3, columns 2 and 3.
    const int columns = page.rows.size() > kRowsPerColumn ? 2 : 1;
    const int perColumn = (page.rows.size() + columns - 1) / columns;
    for (int i = 0; i < page.rows.size(); ++i) {
        const SettingRow &row = page.rows.at(i);
        const int r = i % perColumn;
        const int c = (i / perColumn) * 2;
        auto *fields = new QHBoxLayout;
        for (const SettingField &field : row.fields) {
            QWidget *control = createControl(field, row.caption, codeTableFolder_);
            // QHash::insert replaces, so a key listed twice keeps only its last control for
            // showing and reading values.
            controls_.insert(field.key, control);
            fields->addWidget(control);
        }
        fields->addStretch();
        // A check box carries its own caption.
        if (row.fields.front().control != SettingControl::CheckBox)
            grid->addWidget(new QLabel(row.caption), r, c, Qt::AlignRight);
        grid->addLayout(fields, r, c + 1);
    }
    grid->setRowStretch(perColumn, 1);
}

void Setting::showValues(const Settings &values)
{
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const QVariant value = SettingsDialogModel::value(values, it.key());
        QWidget *control = it.value();
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(value.toString());
        } else if (auto *toggle = qobject_cast<SwitchButton *>(control)) {
            toggle->ChangeOnOff(value.toBool());
        } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
            check->setChecked(value.toBool());
        } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
            spin->setValue(value.toInt());
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // The stored value's type decides how a combo is used: an int is its index, anything
            // else its text.
            if (value.userType() == QMetaType::Int) {
                combo->setCurrentIndex(value.toInt());
            } else {
                // A stored value the list lacks stays selectable, so OK does not silently replace it.
                if (combo->findText(value.toString()) < 0)
                    combo->addItem(value.toString());
                combo->setCurrentText(value.toString());
            }
        }
    }
}

Settings Setting::controlValues() const
{
    // Starting from opened_ keeps keys that have no control at their opening values. A combo
    // writes an index only when that key's value is an int, matching showValues.
    Settings values = opened_;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        QWidget *control = it.value();
        QVariant value;
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            value = edit->text();
        else if (auto *toggle = qobject_cast<SwitchButton *>(control))
            value = toggle->isOn();
        else if (auto *check = qobject_cast<QCheckBox *>(control))
            value = check->isChecked();
        else if (auto *spin = qobject_cast<QSpinBox *>(control))
            value = spin->value();
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            value = SettingsDialogModel::value(values, it.key()).userType() == QMetaType::Int
                        ? QVariant(combo->currentIndex())
                        : QVariant(combo->currentText());
        SettingsDialogModel::setValue(values, it.key(), value);
    }
    return values;
}

void Setting::showPage(int index)
{
    ui->stackedWidget->setCurrentIndex(index);
    changeText();
    const SettingPage &page = SettingsDialogModel::pages().at(index);
    // changeText has just reset every caption, so only the shown page's button carries the active
    // caption.
    findChild<QPushButton *>(page.button)->setText(SettingsDialogModel::navigationCaption(page.name, true));
}

void Setting::changeStatus()
{
    const QString name = sender() ? sender()->objectName() : QString();
    const QList<SettingPage> &pages = SettingsDialogModel::pages();
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).button == name)
            showPage(i);
    }
}

void Setting::changeText()
{
    for (const SettingPage &page : SettingsDialogModel::pages())
        findChild<QPushButton *>(page.button)->setText(page.name);
}

void Setting::on_btnOk_clicked()
{
    bool codeTableChanged = SettingsDialogModel::store(controlValues(), settings());
    saveSettings();
    // opened_ is refreshed after saving, so later controlValues calls build on the stored values.
    opened_ = SettingsDialogModel::forOpening(settings());
    emit stored();
    emit setting(codeTableChanged);
    // done may refuse on a shortcut conflict; by then the settings are already stored and saved,
    // and the dialog stays open.
    done(1);
}

void Setting::on_btnMoren_clicked()
{
    // The defaults are laid over the current control values and only shown; nothing is stored
    // until OK.
    showValues(SettingsDialogModel::withDefaults(controlValues()));
}

void Setting::done(int result)
{
    // The check reads the stored settings, not the controls. Reject and the close buttons also end
    // here, so none of them closes the dialog while a conflict is stored.
    if (ShortcutTable::hasConflict(settings())) {
        showErrorBox(QStringLiteral("快捷键冲突！"));
        return;
    }
    FramelessDialog::done(result);
}
