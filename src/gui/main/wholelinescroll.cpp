#include "gui/main/wholelinescroll.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

WholeLineScroll::WholeLineScroll(QTextEdit *edit)
    : QObject(edit)
    , edit_(edit)
{
    QScrollBar *bar = edit->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &WholeLineScroll::snap);
    // The area sets the range whenever its text is laid out anew or it is resized; extended at
    // once, before the value is held within the range.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) { extendRange(maximum); });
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

void WholeLineScroll::extendRange(int maximum)
{
    // Only a text that does not fit scrolls: one that fits keeps its area without a scroll bar.
    if (extending_ || maximum <= 0)
        return;
    const QTextLayout *lines = edit_->document()->lastBlock().layout();
    if (!lines || lines->lineCount() == 0)
        return;
    extending_ = true;
    edit_->verticalScrollBar()->setMaximum(maximum + qCeil(lines->lineAt(lines->lineCount() - 1).height()));
    extending_ = false;
}

void WholeLineScroll::snap(int value)
{
    if (moving_)
        return;
    int target = value;
    // The top (where the reference area starts again with every key) needs no look at the lines.
    if (value != 0) {
        const QVector<int> tops = lineTops();
        const auto after = std::upper_bound(tops.begin(), tops.end(), value);
        const bool atLineStart = after != tops.begin() && *(after - 1) == value;
        if (!atLineStart) {
            if (value > last_)
                target = after == tops.end() ? value : *after;
            else
                target = after == tops.begin() ? 0 : *(after - 1);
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
