// 设置: the settings dialog.
#pragma once

#include "core/app/settings.h"
#include "gui/shell/framelessdialog.h"

#include <QHash>

#include <memory>

namespace Ui
{
class Setting;
}

/// Edits most settings on six pages. Opening shows the stored values; OK stores and saves them all
/// and tells the main window through `setting`; "恢复默认" fills in the built-in defaults without
/// storing. The dialog refuses to close while two stored shortcut keys collide.
class Setting : public FramelessDialog
{
    Q_OBJECT

public:
    /// codeTableFolder: the folder whose "*.txt" files the code table box lists.
    explicit Setting(QWidget *parent = nullptr, const QString &codeTableFolder = QStringLiteral("编码文件"));
    ~Setting() override;

    /// The values the controls show, over the values at opening for keys no control edits.
    Settings controlValues() const;

    /// Closes unless the stored shortcut keys collide; then shows "快捷键冲突！" and stays open.
    void done(int result) override;

public slots:
    /// A navigation button was clicked: shows its page.
    void changeStatus();
    /// Restores the plain captions of the navigation buttons.
    void changeText();
    void on_btnOk_clicked();
    void on_btnMoren_clicked();

signals:
    /// OK stored and saved the settings; the code table changed when the flag is true.
    void setting(bool &codeTableChanged);
    /// OK stored and saved the settings, emitted before `setting`.
    void stored();

private:
    void buildPage(int index);
    void showValues(const Settings &values);
    void showPage(int index);

    std::unique_ptr<Ui::Setting> ui;
    QString codeTableFolder_;
    Settings opened_;
    QHash<QString, QWidget *> controls_;
};
