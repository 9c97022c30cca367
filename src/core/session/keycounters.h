// The key counters of one session.
#pragma once

/// Counters of the keystroke monitor, all cleared by the counter reset of a session.
struct KeyCounters {
    int keys = 0;                ///< 键数
    int enters = 0;              ///< 回车
    int allBackspaces = 0;       ///< every Backspace key-down
    int committedBackspaces = 0; ///< 回改: Backspaces that deleted committed text
    int selections = 0;          ///< 选重
    int leftHand = 0;
    int rightHand = 0;
    int retypeKeys = 0; ///< keys pressed while re-typing deleted text
    int skillHits = 0;
    int runStart = 0; ///< position at the first Backspace of a correction run; 0 = none

    /// 退格: backspaces inside the input method.
    int imeBackspaces() const { return allBackspaces - committedBackspaces; }
};
