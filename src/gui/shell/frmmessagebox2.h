// The message box with the "上传成绩" check box: the result dialog and a few fixed texts.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <memory>

namespace Ui
{
class frmMessageBox2;
}

class frmMessageBox2 : public FramelessDialog
{
    Q_OBJECT

public:
    explicit frmMessageBox2(QWidget *parent = nullptr);
    ~frmMessageBox2() override;

    /// Style 0 result dialog (check box shown, 500 × 200), 2 download address, 3 about, 4 notice.
    void setMessage(const QString &msg, int style);

private slots:
    void on_btnOk_clicked();
    void on_checkBox_clicked(bool checked);

private:
    std::unique_ptr<Ui::frmMessageBox2> ui;
};
