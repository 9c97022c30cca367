/*
 * Creates the diagnosis service over the context's session and code tables, shows its latest short
 * result in a permanent label of the status bar, and registers `diagnosisSlot`. That command opens
 * a single diagnosis window over the same service, reusing it while it is open and refreshing it
 * on every call.
 */
#include "gui/main/diagnosispanel.h"

#include "core/diagnosis/diagnosisservice.h"
#include "gui/diagnosis/diagnosiswindow.h"
#include "gui/main/mainwindow.h"

#include <QLabel>
#include <QStatusBar>

DiagnosisPanel::DiagnosisPanel(const MainWindowContext &context, QStatusBar &statusBar)
    : QObject(context.window.widget())
    , context_(context)
    , service_(new DiagnosisService(context.session, context.codeTable, context.tableCache,
                                    QStringLiteral("编码文件"), this))
    , line_(new QLabel(&statusBar))
{
    line_->setObjectName(QStringLiteral("diagnosisLine"));
    line_->setToolTip(QStringLiteral("打法诊断：点功能菜单的“打法诊断”看详情"));
    // A permanent widget sits at the right end of the status bar and is not covered by temporary
    // status messages.
    statusBar.addPermanentWidget(line_);
    // The label is the connection's context object, so the connection ends when the label is
    // destroyed.
    connect(service_, &DiagnosisService::diagnosed, line_,
            [this](const TypingDiagnosis &diagnosis) { line_->setText(diagnosis.statusLine()); });
}

void DiagnosisPanel::registerCommands(const CommandRegistrar &add)
{
    add(QStringLiteral("diagnosisSlot"), [this](const QString &) { diagnosisSlot(); });
}

DiagnosisWindow *DiagnosisPanel::window() const
{
    return window_;
}

void DiagnosisPanel::diagnosisSlot()
{
    // The window deletes itself on close and the QPointer then reads null, so the next call builds
    // a fresh one.
    if (!window_) {
        window_ = new DiagnosisWindow(*service_, context_.window.widget());
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Refreshed on every call, so a reused window also shows the latest diagnosis.
    window_->refresh();
    window_->show();
    window_->raise();
}
