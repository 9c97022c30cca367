// The program's message box: information, question or error.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <memory>

namespace Ui
{
class frmMessageBox;
}

class frmMessageBox : public FramelessDialog
{
    Q_OBJECT

public:
    explicit frmMessageBox(QWidget *parent = nullptr);
    ~frmMessageBox() override;

    /// Style 0 information, 1 question ("是(&Y)"/"否(&N)"), 2 error; other styles keep the look.
    void setMessage(const QString &msg, int style);
    /// Replaces the title the style gave; the window title follows.
    void setCaption(const QString &caption);

private slots:
    void on_btnOk_clicked();

private:
    std::unique_ptr<Ui::frmMessageBox> ui;
};
