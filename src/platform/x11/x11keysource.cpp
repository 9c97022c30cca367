#include "platform/x11/x11keysource.h"

#include "platform/x11/x11errortrap.h"
#include "platform/x11/x11keymap.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

namespace
{
void onRecorded(XPointer closure, XRecordInterceptData *data)
{
    auto *source = reinterpret_cast<X11KeySource *>(closure);
    if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
        const auto *event = reinterpret_cast<const xEvent *>(data->data);
        if ((event->u.u.type & 0x7f) == KeyPress)
            source->recordKeyPress(event->u.u.detail, event->u.keyButtonPointer.state);
    }
    XRecordFreeData(data);
}

void closeDisplay(Display *&display)
{
    if (!display)
        return;
    X11ErrorTrap::release(display);
    XCloseDisplay(display);
    display = nullptr;
}
} // namespace

X11KeySource::X11KeySource() = default;

X11KeySource::~X11KeySource()
{
    stop();
}

int X11KeySource::start(Handler onKeyDown)
{
    handler_ = std::move(onKeyDown);
    if (isLive())
        return 0;
    control_ = XOpenDisplay(nullptr);
    data_ = XOpenDisplay(nullptr);
    if (!control_ || !data_) {
        stop();
        return NoDisplay;
    }
    X11ErrorTrap::adopt(control_);
    X11ErrorTrap::adopt(data_);
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control_, &major, &minor)) {
        stop();
        return NoRecordExtension;
    }
    numLockMask_ = X11KeyMap::modifierMask(control_, XK_Num_Lock);

    XRecordRange *range = XRecordAllocRange();
    if (!range) {
        stop();
        return RecordFailed;
    }
    range->device_events.first = KeyPress;
    range->device_events.last = KeyPress;
    XRecordClientSpec clients = XRecordAllClients;
    {
        X11ErrorTrap trap(control_);
        context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
        if (trap.sync() != 0)
            context_ = 0;
    }
    XFree(range);
    if (context_ == 0 ||
        !XRecordEnableContextAsync(data_, context_, onRecorded, reinterpret_cast<XPointer>(this))) {
        stop();
        return RecordFailed;
    }
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(data_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readRecordedData(); });
    readRecordedData();
    return 0;
}

void X11KeySource::stop()
{
    notifier_.reset();
    if (context_ != 0 && control_) {
        X11ErrorTrap trap(control_);
        XRecordDisableContext(control_, context_);
        XRecordFreeContext(control_, context_);
        trap.sync();
    }
    context_ = 0;
    closeDisplay(data_);
    closeDisplay(control_);
    pending_.clear();
}

void X11KeySource::readRecordedData()
{
    if (!data_)
        return;
    XRecordProcessReplies(data_);
    // Keysym lookups queue the keymap notices on the control connection; nobody else reads them.
    while (control_ && XPending(control_) > 0) {
        XEvent event;
        XNextEvent(control_, &event);
        if (event.type == MappingNotify)
            numLockMask_ = X11KeyMap::modifierMask(control_, XK_Num_Lock);
    }
    // The handler runs only after the X library is done with its buffers, so it may stop us.
    const QVector<int> keys = std::move(pending_);
    pending_.clear();
    for (int vk : keys) {
        if (!isLive() || !handler_)
            break;
        handler_(vk);
    }
}

void X11KeySource::recordKeyPress(unsigned int keycode, unsigned int state)
{
    const int vk = virtualKeyOf(keycode, state);
    if (vk != 0)
        pending_.append(vk);
}

int X11KeySource::virtualKeyOf(unsigned int keycode, unsigned int state)
{
    int perCode = 0;
    KeySym *syms = XGetKeyboardMapping(control_, KeyCode(keycode), 1, &perCode);
    if (!syms)
        return 0;
    KeySym sym = perCode > 0 ? syms[0] : NoSymbol;
    const KeySym second = perCode > 1 ? syms[1] : NoSymbol;
    // Keypad keys give digits with Num Lock on and Shift up, navigation keys otherwise.
    const bool digits = (state & numLockMask_) && !(state & ShiftMask);
    if ((digits && IsKeypadKey(second)) || sym == NoSymbol)
        sym = second;
    XFree(syms);
    return X11KeyMap::virtualKeyOf(sym);
}
