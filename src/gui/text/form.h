// The publisher window: choose a source, set the segment options and publish the first segment.
#pragma once

#include "core/text/publishercontext.h"
#include "gui/shell/framelessdialog.h"

#include <memory>

namespace Ui
{
class Form;
}

/// Frameless, application-modal publisher window. Emits infoSend to start publishing or
/// challengeSend to start a challenge; the main window does the rest.
class Form : public FramelessDialog
{
    Q_OBJECT
public:
    /// context must outlive the window.
    explicit Form(PublisherContext &context, QWidget *parent = nullptr);
    ~Form() override;

signals:
    void infoSend(const int &size, const QString &title, const QString &article, const QString &firstSegment,
                  const QString &notice);
    void challengeSend(const QString &title);

private:
    std::unique_ptr<Ui::Form> ui;
    PublisherContext &context_;
};
