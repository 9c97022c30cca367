// A one-line input box.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <memory>

namespace Ui
{
class frmInputBox;
}

class frmInputBox : public FramelessDialog
{
    Q_OBJECT

public:
    explicit frmInputBox(QWidget *parent = nullptr);
    ~frmInputBox() override;

    /// Shows the prompt; the buttons become "是(&Y)" and "否(&N)".
    void setMessage(const QString &text);

    /// What was entered when the box was closed with OK; empty otherwise.
    QString value() const { return value_; }

private slots:
    void on_btnOk_clicked();

private:
    std::unique_ptr<Ui::frmInputBox> ui;
    QString value_;
};
