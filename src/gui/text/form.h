// The publisher window: choose a source, set the segment options and publish the first segment.
#pragma once

#include "core/text/progressstore.h"
#include "core/text/publishercontext.h"
#include "core/text/publisheroptions.h"
#include "core/text/publishersources.h"
#include "gui/shell/framelessdialog.h"

#include <functional>
#include <memory>

class RandomSource;

namespace Ui
{
class Form;
}

/// Frameless, application-modal publisher window. Emits infoSend to start publishing or
/// challengeSend to start a challenge, then closes; the main window does the rest.
class Form : public FramelessDialog
{
    Q_OBJECT
public:
    /// context must outlive the window. Requests the web titles at once.
    explicit Form(PublisherContext &context, QWidget *parent = nullptr);
    ~Form() override;

    /// How the window asks and tells; the program's own boxes unless a test replaces them.
    struct Boxes {
        std::function<void(const QString &)> error;
        std::function<void(const QString &)> info;
        /// The notice box with a check box, shown without waiting.
        std::function<void(const QString &)> notice;
        /// The one-line input box; false when it was not confirmed.
        std::function<bool(const QString &prompt, QString *value)> input;
    };
    void setBoxes(Boxes boxes) { boxes_ = std::move(boxes); }

signals:
    void infoSend(const int &size, const QString &title, const QString &article, const QString &firstSegment,
                  const QString &notice);
    void challengeSend(const QString &title);

public slots:
    void itemSlot();
    void count();
    void copySlot();
    void qcSlot();
    void fhSlot();
    void random();
    void qw();
    void searchSlot();
    void uploadSlot();
    void emit_signal_infosend();
    void dlSlot(bool on);
    void fwSlot(const QString &mode);
    void fwSlot(int seconds);
    void wordNumberChangeSlot(int size);
    void checkSlot(bool on);
    void autoSlot(const QString &metric);
    void autoSlot2(double value);
    void autoSlot3(const QString &choice);
    void zdSlot(const QString &name);

private:
    void getTextNameList();
    void getTextContent();
    void webTextArrived(const QString &msg);
    void fillControls();
    void connectControls();
    void updateOptionVisibility();
    void showThreshold();
    /// Sets the publisher article and shows its preview.
    void updatePreview(const QString &text);
    void setTitle(const QString &text);
    void showAutoChange(bool autoChange);
    void showProgress();
    void setSegmentSizeBox(int size);
    PublisherSources::Kind currentKind() const;

    std::unique_ptr<Ui::Form> ui;
    PublisherContext &context_;
    PublisherSources sources_;
    PublisherOptions options_;
    ProgressStore progress_;
    std::unique_ptr<RandomSource> random_;
    Boxes boxes_;
    QString notice_;
    /// The program, not the user, is changing the preview.
    bool settingPreview_ = false;
};
