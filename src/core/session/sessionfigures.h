// The figures of a finished session that the automatic segment change judges.
#pragma once

/// Taken at the completion before any restart, so a restart that follows the result popup cannot
/// zero them before the rule looks at them.
struct SessionFigures {
    int wrongCount = 0;         ///< wrong characters over the whole text
    double speed = 0.0;         ///< 速度, characters per minute (unpenalised)
    double keystrokeRate = 0.0; ///< 击键, keys per second
    double codeLength = 0.0;    ///< 码长, keys per character
    int corrections = 0;        ///< 回改: Backspaces on committed text
    int imeBackspaces = 0;      ///< 退格: Backspaces inside the input method
    int selections = 0;         ///< 选重
    double accuracy = 0.0;      ///< 键准, percent
};
