// Global key-downs on X11, recorded by the RECORD extension before grabs and input methods.
#pragma once

#include "core/platform/keysource.h"

#include <QVector>

#include <memory>

class QSocketNotifier;
struct _XDisplay;

/// Records every key press of the X server. RECORD needs two connections: one to set the
/// recording up and one that only carries the recorded data (a single one would hang).
/// The keysym is resolved at once, because tools that type characters remap a spare key only
/// for a moment; keys without a virtual-key code are dropped.
class X11KeySource : public KeySource
{
public:
    /// Error codes of start().
    enum Error { NoDisplay = 1, NoRecordExtension = 2, RecordFailed = 3 };

    X11KeySource();
    ~X11KeySource() override;

    int start(Handler onKeyDown) override;
    void stop() override;
    bool isLive() const override { return context_ != 0; }

    /// Called by the recording for each intercepted event (data of one xEvent).
    void recordKeyPress(unsigned int keycode, unsigned int state);

private:
    void readRecordedData();
    int virtualKeyOf(unsigned int keycode, unsigned int state);

    _XDisplay *control_ = nullptr;
    _XDisplay *data_ = nullptr;
    unsigned long context_ = 0;
    unsigned int numLockMask_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    Handler handler_;
    QVector<int> pending_;
};
