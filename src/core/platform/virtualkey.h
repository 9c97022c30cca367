// Key codes shared by every platform: the numbering of Windows virtual keys, which the key lists,
// the chat key sequences and the hotkey table are written in.
#pragma once

/// Windows virtual-key codes used across the program. Letters are 'A'..'Z' (65..90) and digits
/// '0'..'9' (48..57); the names below cover the rest.
namespace VirtualKey
{
enum : int {
    NoKey = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18, // Alt
    Pause = 19,
    CapsLock = 20,
    Escape = 27,
    Space = 32,
    Prior = 33,
    Next = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Print = 42,
    Snapshot = 44,
    Insert = 45,
    Delete = 46,
    Key0 = 48,
    KeyA = 65,
    LeftWin = 91,
    RightWin = 92,
    Apps = 93,
    Numpad0 = 96,
    Multiply = 106,
    Add = 107,
    Separator = 108,
    Subtract = 109,
    Decimal = 110,
    Divide = 111,
    F1 = 112,
    F24 = 135,
    NumLock = 144,
    ScrollLock = 145,
    LeftShift = 160,
    RightShift = 161,
    LeftControl = 162,
    RightControl = 163,
    LeftMenu = 164,
    RightMenu = 165,
    Oem1 = 186,      // ;
    OemPlus = 187,   // =
    OemComma = 188,  // ,
    OemMinus = 189,  // -
    OemPeriod = 190, // .
    Oem2 = 191,      // /
    Oem3 = 192,      // `
    Oem4 = 219,      // [
    Oem5 = 220,      // backslash
    Oem6 = 221,      // ]
    Oem7 = 222,      // '
    Oem102 = 226,    // < > of ISO keyboards
};
} // namespace VirtualKey
