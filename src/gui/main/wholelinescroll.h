// Keeps a text area's top line whole as it scrolls.
#pragma once

#include <QObject>
#include <QVector>

class QTextEdit;

/// A text area scrolls by pixels: to keep the caret's line in sight at the bottom, it leaves the
/// line at the top cut in half. This moves every scroll on to the nearest start of a line in the
/// direction it went, so the top line is always whole. When the text is taller than the area,
/// the document ends with room for one more line, so that the last line can be brought whole
/// into sight with a whole line above it.
class WholeLineScroll : public QObject
{
public:
    explicit WholeLineScroll(QTextEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void snap(int value);
    /// Gives the document the room below its text it needs now.
    void keepRoomBelow();
    /// Where each laid-out line starts, in the area's scroll units, top to bottom.
    QVector<int> lineTops() const;

    QTextEdit *edit_;
    int last_ = 0;
    int room_ = 0;
    bool moving_ = false;
};
