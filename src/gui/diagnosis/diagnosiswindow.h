// The 打法诊断 window: the last session's lost code length by cause, its costliest words and the tables.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <memory>

namespace Ui
{
class DiagnosisWindow;
}

class DiagnosisService;
class TypingDiagnosis;

/// Shows what the service diagnosed and follows each new diagnosis while open. Not modal: the
/// typist keeps typing beside it.
class DiagnosisWindow : public FramelessDialog
{
    Q_OBJECT

public:
    /// service must outlive the window.
    explicit DiagnosisWindow(DiagnosisService &service, QWidget *parent = nullptr);
    ~DiagnosisWindow() override;

    /// Fills every part again from the service.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDiagnosis(const TypingDiagnosis &diagnosis);
    void showTables();

    std::unique_ptr<Ui::DiagnosisWindow> ui;
    DiagnosisService &service_;
};
