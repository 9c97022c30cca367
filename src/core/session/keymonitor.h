// Counting of global key-downs (virtual-key codes) while the typing area has the focus.
#pragma once

#include "core/session/keycounters.h"

#include <QSet>
#include <QString>

class KeyLog;
struct Settings;

/// The rules behind 键数, 回车, 回改/退格, 选重, 键法 and the re-typing keys. A platform key source
/// delivers every key-down of the desktop as a Windows virtual-key code to onGlobalKeyDown; only
/// keys pressed while the focus mark is set are counted. Without a key source the typing area's
/// fallback counting (TypingEventFilter) fills the same counters.
class KeyMonitor
{
public:
    KeyMonitor();

    /// Rebuilds the selection and hand lists from `SymbolSelectRepeat` and `KongGe`
    /// (start-up and after the settings dialog).
    void rebuildKeyLists(const Settings &settings);

    /// One key-down anywhere on the desktop.
    void onGlobalKeyDown(int vk);

    /// Set by every typing change and focus-in, cleared by focus-out.
    void setFocusMark(bool focused) { focus_ = focused; }
    bool focusMark() const { return focus_; }

    /// The session position as of the last typing change.
    void publishPosition(int position) { position_ = position; }
    int publishedPosition() const { return position_; }

    /// False while the built-in input method is in use (it counts its own selections).
    void setSystemInputMethod(bool system) { systemInputMethod_ = system; }
    bool systemInputMethod() const { return systemInputMethod_; }

    /// The competition's skill key as a decimal virtual-key code text; empty for none.
    void setSkillKey(const QString &code) { skillKey_ = code; }

    /// The typing area counts keys itself because this monitor counted none.
    bool fallback() const { return fallback_; }
    void setFallback(bool on) { fallback_ = on; }

    KeyCounters &counters() { return counters_; }
    const KeyCounters &counters() const { return counters_; }

    /// Every counted key is also appended to log (null: none); the log must outlive the monitor's use.
    void setLog(KeyLog *log) { log_ = log; }
    KeyLog *log() const { return log_; }

    /// Counter reset of a session: counters zero, fallback off.
    void reset();

    /// Whether vk counts as a selection, left-hand or right-hand key under the current lists.
    bool isSelectionKey(int vk) const { return selection_.contains(vk); }
    bool isLeftHandKey(int vk) const { return left_.contains(vk); }
    bool isRightHandKey(int vk) const { return right_.contains(vk); }

private:
    KeyCounters counters_;
    KeyLog *log_ = nullptr;
    QSet<int> selection_;
    QSet<int> left_;
    QSet<int> right_;
    QString skillKey_;
    int spaceHand_ = 0; // `KongGe`: 0 right, 1 left, 2 not counted
    int position_ = 0;
    int logGroups_ = 0;
    bool focus_ = false;
    bool fallback_ = false;
    bool systemInputMethod_ = true;
};
