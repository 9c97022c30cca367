// The program-wide helpers that run the program's own message boxes modally.
#pragma once

#include <QString>

// Each helper creates a box without parent, runs it and returns 1 for OK/"是", 0 otherwise.

/// Information box (style 0).
int showInfoBox(const QString &msg);
/// Error box (style 2): OK only.
int showErrorBox(const QString &msg);
/// Warning box: the error box (style 2) under the caller's caption.
int showWarningBox(const QString &caption, const QString &msg);
/// Question box (style 1): "是(&Y)" returns 1.
int showQuestionBox(const QString &msg);
/// The result dialog with the "上传成绩" check box: "是(&Y)" returns 1.
int showResultBox(const QString &msg);
