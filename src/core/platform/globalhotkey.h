// System-wide hotkeys: keys that reach this program while another one has the focus.
#pragma once

#include <functional>

/// Grabs key combinations for the whole desktop. Keys are Windows virtual-key codes, modifiers
/// the Windows hotkey bits below. Presses are reported on the GUI thread.
class GlobalHotkey
{
public:
    enum Modifier : int { ModAlt = 1, ModControl = 2, ModShift = 4, ModWin = 8 };

    virtual ~GlobalHotkey() = default;

    /// Grabs virtualKey with exactly these modifiers (Caps Lock and Num Lock do not matter) and
    /// runs onPressed on every press. Returns an id > 0, or 0 when the combination cannot be had:
    /// another program holds it, this program already holds it (the earlier grab stays),
    /// the key does not exist on this keyboard, or the platform has no global keys.
    virtual int add(int virtualKey, int modifiers, std::function<void()> onPressed) = 0;

    /// Releases a grab made by add(); unknown ids are ignored.
    virtual void remove(int id) = 0;
};
