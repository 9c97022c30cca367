// Keeps a text area's top line whole as it scrolls (the typing area, and the reference area that
// follows it).
#pragma once

#include <QObject>
#include <QVector>

class QTextEdit;

/// A text area scrolls by pixels: to keep the caret's line in sight at the bottom, it leaves the
/// line at the top cut in half. This moves every scroll on to the nearest start of a line in the
/// direction it went, so the top line is always whole. When the text is taller than the area,
/// the scroll range reaches one line past the text's end, so that the last line can be brought
/// whole into sight with a whole line above it. The document itself is left as it is: a change to
/// it would count as typing, and as a step to undo.
class WholeLineScroll : public QObject
{
public:
    explicit WholeLineScroll(QTextEdit *edit);

private:
    void snap(int value);
    /// Lets the range the area sets for its text reach one line further.
    void extendRange(int maximum);
    /// Where each laid-out line starts, in the area's scroll units, top to bottom.
    QVector<int> lineTops() const;

    QTextEdit *edit_;
    int last_ = 0;
    bool extending_ = false;
    bool moving_ = false;
};
