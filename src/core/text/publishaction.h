// What the publisher's main button hands to the publishing cycle.
#pragma once

#include <QString>

/// The publish action of the publisher window and the preview rule it relies on.
class PublishAction
{
public:
    /// What the window holds when the main button is pressed.
    struct Input {
        int size = 0;                  ///< the segment size box
        bool editableEntry = false;    ///< the clipboard or a collection is selected
        bool progressEntry = false;    ///< "跟打进度" is selected
        QString entryText;             ///< the selected list entry
        QString previewText;           ///< the preview as shown (and maybe edited)
        QString article;               ///< the publisher article (whole, never truncated)
        QString progressName;          ///< `Zdname`
        bool removeWhiteSpace = false; ///< `Quchu`
        bool replaceSymbols = false;   ///< `Tihuan`
    };

    /// The refusal text, or the publication.
    struct Result {
        QString error; ///< "发文字数不能为0！" or "所发内容为空！"; empty when the rest is valid
        int size = 0;
        QString title;
        QString article;
        QString firstSegment;
    };

    /// Preview texts longer than this are cut for non-editable entries.
    static constexpr int previewLimit = 5000;
    /// How much of a cut preview is shown.
    static constexpr int previewShown = 3000;

    /// The preview of t: the first 3000 characters + "[......未完]" when t is longer than 5000 and
    /// the entry is not editable, else t whole.
    static QString preview(const QString &text, bool editableEntry);

    /// Size 0 and an empty article (after the `Quchu`/`Tihuan` transformations) are refused. The
    /// article is the preview for editable entries, else the whole publisher article; the title is
    /// `Zdname` for "跟打进度", else the entry text; the first segment is the first size characters.
    static Result run(const Input &input);
};
