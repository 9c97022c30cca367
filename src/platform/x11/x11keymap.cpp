#include "platform/x11/x11keymap.h"

#include "core/platform/virtualkey.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
struct Pair {
    unsigned long keysym;
    int vk;
};

// Keys that are not a plain range. Where several keysyms share a code, the first one is the
// one pressed for that code.
const Pair pairs[] = {
    {XK_BackSpace, VirtualKey::Backspace},
    {XK_Tab, VirtualKey::Tab},
    {XK_ISO_Left_Tab, VirtualKey::Tab},
    {XK_Clear, VirtualKey::Clear},
    {XK_KP_Begin, VirtualKey::Clear},
    {XK_Return, VirtualKey::Return},
    {XK_KP_Enter, VirtualKey::Return},
    {XK_Pause, VirtualKey::Pause},
    {XK_Caps_Lock, VirtualKey::CapsLock},
    {XK_Escape, VirtualKey::Escape},
    {XK_space, VirtualKey::Space},
    {XK_KP_Space, VirtualKey::Space},
    {XK_Prior, VirtualKey::Prior},
    {XK_KP_Prior, VirtualKey::Prior},
    {XK_Next, VirtualKey::Next},
    {XK_KP_Next, VirtualKey::Next},
    {XK_End, VirtualKey::End},
    {XK_KP_End, VirtualKey::End},
    {XK_Home, VirtualKey::Home},
    {XK_KP_Home, VirtualKey::Home},
    {XK_Left, VirtualKey::Left},
    {XK_KP_Left, VirtualKey::Left},
    {XK_Up, VirtualKey::Up},
    {XK_KP_Up, VirtualKey::Up},
    {XK_Right, VirtualKey::Right},
    {XK_KP_Right, VirtualKey::Right},
    {XK_Down, VirtualKey::Down},
    {XK_KP_Down, VirtualKey::Down},
    {XK_Print, VirtualKey::Snapshot},
    {XK_Insert, VirtualKey::Insert},
    {XK_KP_Insert, VirtualKey::Insert},
    {XK_Delete, VirtualKey::Delete},
    {XK_KP_Delete, VirtualKey::Delete},
    {XK_Super_L, VirtualKey::LeftWin},
    {XK_Super_R, VirtualKey::RightWin},
    {XK_Menu, VirtualKey::Apps},
    {XK_KP_Multiply, VirtualKey::Multiply},
    {XK_KP_Add, VirtualKey::Add},
    {XK_KP_Separator, VirtualKey::Separator},
    {XK_KP_Subtract, VirtualKey::Subtract},
    {XK_KP_Decimal, VirtualKey::Decimal},
    {XK_KP_Divide, VirtualKey::Divide},
    {XK_Num_Lock, VirtualKey::NumLock},
    {XK_Scroll_Lock, VirtualKey::ScrollLock},
    {XK_Shift_L, VirtualKey::LeftShift},
    {XK_Shift_R, VirtualKey::RightShift},
    {XK_Control_L, VirtualKey::LeftControl},
    {XK_Control_R, VirtualKey::RightControl},
    {XK_Alt_L, VirtualKey::LeftMenu},
    {XK_Alt_R, VirtualKey::RightMenu},
    {XK_Meta_L, VirtualKey::LeftMenu},
    {XK_Meta_R, VirtualKey::RightMenu},
    {XK_ISO_Level3_Shift, VirtualKey::RightMenu},
    {XK_semicolon, VirtualKey::Oem1},
    {XK_equal, VirtualKey::OemPlus},
    {XK_comma, VirtualKey::OemComma},
    {XK_minus, VirtualKey::OemMinus},
    {XK_period, VirtualKey::OemPeriod},
    {XK_slash, VirtualKey::Oem2},
    {XK_grave, VirtualKey::Oem3},
    {XK_bracketleft, VirtualKey::Oem4},
    {XK_backslash, VirtualKey::Oem5},
    {XK_bracketright, VirtualKey::Oem6},
    {XK_apostrophe, VirtualKey::Oem7},
    {XK_less, VirtualKey::Oem102},
};
} // namespace

int X11KeyMap::virtualKeyOf(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return VirtualKey::KeyA + int(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z)
        return VirtualKey::KeyA + int(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9)
        return VirtualKey::Key0 + int(keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return VirtualKey::Numpad0 + int(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return VirtualKey::F1 + int(keysym - XK_F1);
    for (const Pair &p : pairs) {
        if (p.keysym == keysym)
            return p.vk;
    }
    return 0;
}

unsigned long X11KeyMap::keysymOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + unsigned(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + unsigned(vk - '0');
    if (vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad0 + 9)
        return XK_KP_0 + unsigned(vk - VirtualKey::Numpad0);
    if (vk >= VirtualKey::F1 && vk <= VirtualKey::F24)
        return XK_F1 + unsigned(vk - VirtualKey::F1);
    switch (vk) {
    case VirtualKey::Shift:
        return XK_Shift_L;
    case VirtualKey::Control:
        return XK_Control_L;
    case VirtualKey::Menu:
        return XK_Alt_L;
    case VirtualKey::Print:
        return XK_Print;
    default:
        break;
    }
    for (const Pair &p : pairs) {
        if (p.vk == vk)
            return p.keysym;
    }
    return 0;
}

unsigned int X11KeyMap::modifierMask(_XDisplay *display, unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0)
        return 0;
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return 0;
    unsigned int mask = 0;
    for (int mod = 0; mod < 8 && mask == 0; ++mod) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[mod * map->max_keypermod + k] == code) {
                mask = 1u << mod;
                break;
            }
        }
    }
    XFreeModifiermap(map);
    return mask;
}
