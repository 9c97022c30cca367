/*
 * Turns a key text into a native key code and modifier bits and registers them with the
 * GlobalHotkey it was given. The id in id_ ties the object to that grab until it is destroyed. A
 * failed registration leaves id_ at 0, which isRegistered() reports and the destructor skips.
 */
#include "platform/myglobalshortcut.h"

#include "core/platform/globalhotkey.h"
#include "core/platform/virtualkey.h"

#include <QKeySequence>
#include <QPointer>

MyGlobalShortCut::MyGlobalShortCut(const QString &key, GlobalHotkey *hotkeys, QObject *parent)
    : QObject(parent)
    , hotkeys_(hotkeys)
{
    const QKeySequence sequence(key, QKeySequence::NativeText);
    // Only the first combination counts. "CTRL+F4" gives Qt::ControlModifier | Qt::Key_F4, which
    // is split below into the F4 code and ModControl. Empty text gives combination 0 and so key
    // code 0.
    const int combination = sequence.isEmpty() ? 0 : sequence[0];
    nativeKey_ = nativeKeycode(combination & ~int(Qt::KeyboardModifierMask));
    nativeModifiers_ = nativeModifiersOf(Qt::KeyboardModifiers(combination & int(Qt::KeyboardModifierMask)));
    if (!hotkeys_)
        return;
    // The callback holds a QPointer, so if it runs after this object has been deleted it emits
    // nothing.
    QPointer<MyGlobalShortCut> self(this);
    id_ = hotkeys_->add(nativeKey_, nativeModifiers_, [self] {
        if (self)
            emit self->activated();
    });
}

MyGlobalShortCut::~MyGlobalShortCut()
{
    if (hotkeys_ && id_ != 0)
        hotkeys_->remove(id_);
}

int MyGlobalShortCut::nativeKeycode(int qtKey)
{
    // Letters and digits map to their uppercase ASCII codes, and F-keys map by offset: Key_F4
    // gives VirtualKey::F1 + 3.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VirtualKey::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    case Qt::Key_Tab:
    // Tab and Backtab share one code, as Return and Enter do below.
    case Qt::Key_Backtab:
        return VirtualKey::Tab;
    case Qt::Key_Backspace:
        return VirtualKey::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Return;
    case Qt::Key_Insert:
        return VirtualKey::Insert;
    case Qt::Key_Delete:
        return VirtualKey::Delete;
    case Qt::Key_Pause:
        return VirtualKey::Pause;
    case Qt::Key_Print:
        return VirtualKey::Print;
    case Qt::Key_Clear:
        return VirtualKey::Clear;
    case Qt::Key_Home:
        return VirtualKey::Home;
    case Qt::Key_End:
        return VirtualKey::End;
    case Qt::Key_Left:
        return VirtualKey::Left;
    case Qt::Key_Up:
        return VirtualKey::Up;
    case Qt::Key_Right:
        return VirtualKey::Right;
    case Qt::Key_Down:
        return VirtualKey::Down;
    case Qt::Key_PageUp:
        return VirtualKey::Prior;
    case Qt::Key_PageDown:
        return VirtualKey::Next;
    case Qt::Key_Space:
        return VirtualKey::Space;
    case Qt::Key_Asterisk:
        return VirtualKey::Multiply;
    case Qt::Key_Plus:
        return VirtualKey::Add;
    case Qt::Key_Comma:
        return VirtualKey::Separator;
    case Qt::Key_Minus:
        return VirtualKey::Subtract;
    case Qt::Key_Slash:
        return VirtualKey::Divide;
    default:
        return 0;
    }
}

int MyGlobalShortCut::nativeModifiersOf(Qt::KeyboardModifiers modifiers)
{
    int result = 0;
    // Each Qt modifier sets its own bit. Ctrl+Alt gives ModControl | ModAlt, and Meta becomes
    // ModWin.
    if (modifiers & Qt::ShiftModifier)
        result |= GlobalHotkey::ModShift;
    if (modifiers & Qt::ControlModifier)
        result |= GlobalHotkey::ModControl;
    if (modifiers & Qt::AltModifier)
        result |= GlobalHotkey::ModAlt;
    if (modifiers & Qt::MetaModifier)
        result |= GlobalHotkey::ModWin;
    return result;
}
