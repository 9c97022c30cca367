// 输入法设置: the settings dialog of the built-in input method.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <memory>

struct Settings;

namespace Ui
{
class Inputsetting;
}

/// Edits the input method's keys on two pages. Opening shows the stored values; 确定 stores them,
/// saves the configuration and emits `input`; 恢复默认 only fills in the defaults; 关闭, the title
/// bar's close and Escape leave the configuration as it was.
class Inputsetting : public FramelessDialog
{
    Q_OBJECT

public:
    /// tableFolder: the folder whose "*.txt" files the table box lists.
    explicit Inputsetting(const QString &tableFolder = QStringLiteral("mb"), QWidget *parent = nullptr);
    ~Inputsetting() override;

public slots:
    /// A page button was clicked: shows its page.
    void changeStatus();
    /// Restores the plain captions of the page buttons.
    void changeText();
    void on_btnOk_clicked();
    void on_btnMoren_clicked();

signals:
    /// The values were stored and saved.
    void input();

private:
    void showValues(const Settings &values);
    void showPage(int index);
    /// Notes code-length fields that are no whole number: they will read as the default.
    void checkLengths();

    std::unique_ptr<Ui::Inputsetting> ui;
};
