// The text being typed.
#pragma once

#include <QString>

/// The current text record. Loaders fill it only through TypingSession::loadText and setCurrentText.
struct CurrentText {
    QString title = QStringLiteral("快捷键介绍");
    /// 100000 with `certified` marks a tournament text.
    int segment = 1;
    /// The whole text after preprocessing; every end comparison uses it.
    QString fullText;
    /// The full text from the start of the current page on.
    QString remaining;
    /// UTF-16 code units of the full text.
    int totalLength = 0;
    bool certified = false;
    bool wholeArticle = false;
    /// A raw load (clipboard, file, article) shows "第1段" while the number stays as it was.
    bool rawLabel = false;

    /// "第" + segment + "段".
    QString segmentLabel() const { return QStringLiteral("第%1段").arg(rawLabel ? 1 : segment); }

    /// The titles of practice texts that never count as system texts.
    bool hasReservedTitle() const
    {
        return title == QStringLiteral("剪切板") || title == QStringLiteral("错字收集") ||
               title == QStringLiteral("慢字收集");
    }
};
