// Between X keysyms and the Windows virtual-key codes the rest of the program speaks.
#pragma once

struct _XDisplay;

/// Keysym and virtual-key translation, and the modifier bits of special keys.
class X11KeyMap
{
public:
    /// The virtual-key code of the key that produces keysym at its first level (letters in either
    /// case, digits, keypad, F-keys, left and right modifiers, punctuation, navigation keys);
    /// 0 for keysyms without one.
    static int virtualKeyOf(unsigned long keysym);

    /// The keysym to press for a virtual-key code (letters as lower case, the generic Shift,
    /// Ctrl and Alt codes as their left keys); 0 when there is none.
    static unsigned long keysymOf(int virtualKey);

    /// The modifier mask bit (Mod1Mask ...) that the key producing keysym sets, or 0 when no
    /// modifier carries it (Num Lock, Alt, Super).
    static unsigned int modifierMask(_XDisplay *display, unsigned long keysym);
};
