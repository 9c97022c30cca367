#include "gui/main/wholelinescroll.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

WholeLineScroll::WholeLineScroll(QTextEdit *edit)
    : QObject(edit)
    , edit_(edit)
{
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, &WholeLineScroll::snap);
    // Laid out anew when the text or the area's width changes: the room below follows the text.
    connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &WholeLineScroll::keepRoomBelow);
    // A taller or shorter area may start or stop needing the room.
    edit->viewport()->installEventFilter(this);
}

bool WholeLineScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        keepRoomBelow();
    return QObject::eventFilter(watched, event);
}

QVector<int> WholeLineScroll::lineTops() const
{
    QVector<int> tops;
    const QTextDocument *document = edit_->document();
    const QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const qreal blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout *lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            tops.append(qRound(blockTop + lines->lineAt(i).y()));
    }
    return tops;
}

void WholeLineScroll::keepRoomBelow()
{
    QTextDocument *document = edit_->document();
    const qreal textHeight = document->documentLayout()->documentSize().height() - room_;
    const QTextBlock last = document->lastBlock();
    const QTextLayout *lines = last.layout();
    const int lineHeight =
        lines && lines->lineCount() > 0 ? qCeil(lines->lineAt(lines->lineCount() - 1).height()) : 0;
    // Only a text that does not fit scrolls: a short one keeps its area without a scroll bar.
    const int room = textHeight > edit_->viewport()->height() ? lineHeight : 0;
    if (room == room_)
        return;
    room_ = room;
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    format.setBottomMargin(document->documentMargin() + room);
    document->rootFrame()->setFrameFormat(format);
}

void WholeLineScroll::snap(int value)
{
    if (moving_)
        return;
    const QVector<int> tops = lineTops();
    int target = value;
    if (value != 0 && !std::binary_search(tops.begin(), tops.end(), value)) {
        if (value > last_) {
            const auto next = std::upper_bound(tops.begin(), tops.end(), value);
            if (next != tops.end())
                target = *next;
        } else {
            const auto next = std::upper_bound(tops.begin(), tops.end(), value);
            target = next == tops.begin() ? 0 : *(next - 1);
        }
    }
    QScrollBar *bar = edit_->verticalScrollBar();
    target = std::min(target, bar->maximum());
    last_ = target;
    if (target == value)
        return;
    moving_ = true;
    bar->setValue(target);
    moving_ = false;
}
