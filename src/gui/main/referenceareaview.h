// The reference area (对照区) as the session paints it and as it follows the typing.
#pragma once

#include <QObject>

class QTextEdit;

/// Paints the reference markup of the session into the reference area and keeps the typing position
/// in sight: the area takes the typing area's scroll position, and moves on when the character to
/// type next (with the line after it) would still lie outside. Repaints keep the scroll position.
class ReferenceAreaView : public QObject
{
    Q_OBJECT
public:
    /// Both edits must outlive the view.
    ReferenceAreaView(QTextEdit *reference, QTextEdit *typing, QObject *parent = nullptr);

    /// The comparison markup; underline [from, to) in red when from < to (the next page's look-ahead).
    void showMarkup(const QString &html, int underlineFrom, int underlineTo);
    /// Other rich text of the same page (phrase marks).
    void showRichText(const QString &html);
    /// After a change of the typing area: scroll along with it.
    void followTyping();

private:
    QTextEdit *reference_;
    QTextEdit *typing_;
};
