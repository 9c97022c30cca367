#include "gui/main/referenceareaview.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

ReferenceAreaView::ReferenceAreaView(QTextEdit *reference, QTextEdit *typing, QObject *parent)
    : QObject(parent)
    , reference_(reference)
    , typing_(typing)
{
}

void ReferenceAreaView::showMarkup(const QString &html, int underlineFrom, int underlineTo)
{
    showRichText(html);
    if (underlineFrom >= underlineTo)
        return;
    QTextCursor cursor(reference_->document());
    cursor.setPosition(underlineFrom);
    cursor.setPosition(qMin(underlineTo, reference_->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    format.setUnderlineColor(Qt::red);
    cursor.mergeCharFormat(format);
}

void ReferenceAreaView::showRichText(const QString &html)
{
    // The page is repainted on every key: a new document would start at the top again.
    QScrollBar *bar = reference_->verticalScrollBar();
    const int value = bar->value();
    reference_->setHtml(html);
    bar->setValue(value);
}

void ReferenceAreaView::followTyping()
{
    QScrollBar *bar = reference_->verticalScrollBar();
    bar->setValue(typing_->verticalScrollBar()->value());
    // The two areas differ in height, width and font, so the same scroll value need not show the
    // same line: make sure the next character to type and the line after it are in sight.
    QTextCursor next(reference_->document());
    next.setPosition(qMin(typing_->document()->characterCount(), reference_->document()->characterCount()) -
                     1);
    const QRect line = reference_->cursorRect(next);
    const int height = reference_->viewport()->height();
    const int wanted = line.bottom() + line.height();
    if (wanted > height)
        bar->setValue(bar->value() + qMin(wanted - height, line.top()));
    else if (line.top() < 0)
        bar->setValue(bar->value() + line.top());
}
