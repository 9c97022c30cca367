// The boss key: one key text of the shortcut table that works while other programs have the focus.
#pragma once

#include <QObject>
#include <QString>

class GlobalHotkey;

/// A system-wide hotkey made from a key text ("ALT+Q", "CTRL+F4", "F9" ...). It is registered
/// on construction and released on destruction; a key that cannot be had (taken by another
/// program or by an earlier object of this one) stays unregistered without a message, and the
/// earlier registration keeps working.
class MyGlobalShortCut : public QObject
{
    Q_OBJECT

public:
    /// Parses key as a key sequence in native text (modifier names in any letter case) and
    /// registers its first combination with hotkeys, which must outlive this object.
    MyGlobalShortCut(const QString &key, GlobalHotkey *hotkeys, QObject *parent = nullptr);
    ~MyGlobalShortCut() override;

    /// Whether the key is registered and activated() can fire.
    bool isRegistered() const { return id_ != 0; }

    /// The key's Windows virtual-key code (0 for keys outside the table) and hotkey modifier bits.
    int nativeKey() const { return nativeKey_; }
    int nativeModifiers() const { return nativeModifiers_; }

    /// The virtual-key code of a Qt key for hotkeys: Esc, Tab, Backspace, Return/Enter, Insert,
    /// Delete, Pause, Print, Clear, Home, End, arrows, Page Up/Down, F1-F24, Space, A-Z, 0-9 and
    /// * + , - /; 0 for any other key.
    static int nativeKeycode(int qtKey);

    /// SHIFT 4, CTRL 2, ALT 1, META 8, combined.
    static int nativeModifiersOf(Qt::KeyboardModifiers modifiers);

signals:
    /// The key was pressed, whichever program has the focus.
    void activated();

private:
    GlobalHotkey *hotkeys_;
    int nativeKey_ = 0;
    int nativeModifiers_ = 0;
    int id_ = 0;
};
