// The main window's text loaders and text transformations, free of widgets.
#pragma once

#include "core/text/articlemenu.h"
#include "core/text/textfilereader.h"

#include <QString>

#include <functional>

class Clipboard;
class RandomSource;
class TextSink;
class Waiter;

/// Every way a text enters the session from the clipboard, a file, the article folder or the
/// common-character lists, and the transformations of the current text. The main window connects
/// its menu entries and shortcuts to these operations and implements TextSink.
class TextLoader
{
public:
    /// Asks the user for a file: (caption, start folder, filter) -> chosen path, empty when cancelled.
    using FileChooser = std::function<QString(const QString &, const QString &, const QString &)>;

    /// "暂无文本…": the clipboard held no segment text.
    static const QString noTextNotice;
    /// A text too long to install (clipboard, segment or file).
    static const QString tooLongNotice;
    /// The chosen file is no text.
    static const QString notTextNotice;
    /// `getClipboard` found the clipboard empty.
    static const QString emptyClipboardNotice;
    /// The tool tip of the segment label on a competition segment.
    static const QString competitionToolTip;

    /// All references must outlive the loader. The article folder is listed now.
    TextLoader(TextSink &sink, Clipboard &clipboard, Waiter &waiter, RandomSource &random,
               const QString &articleFolder = ArticleMenu::defaultFolder);

    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    /// The "文章" submenu as listed at construction.
    const ArticleMenu &articleMenu() const { return articles_; }
    /// The path of the last file chosen in `openSlot`.
    QString lastOpenedPath() const { return lastOpenedPath_; }

    /// `loadText`: ends a publication and installs content as segment under title (with the
    /// "载文成功！" notice and its wait).
    void loadText(int segment, const QString &title, const QString &content);

    /// `parseSegmentText`: reads the last segment of text and loads it; on a competition segment
    /// sets the tool tip "比赛认证段" and requests the text information. False (nothing loaded) for
    /// an empty text, no marker, an empty content line or a content too long to install (the last with
    /// its own notice).
    bool parseSegmentText(const QString &text);

    /// `sdzwSlot`: parses the clipboard; when that fails waits 200 ms, minimises the group window and
    /// shows the "暂无文本…" notice for 1500 ms; then waits 50 ms. Returns whether a segment loaded.
    bool sdzwSlot();

    /// `getClipboard`: restarts and installs the clipboard text whole under the title "剪切板".
    /// An empty clipboard changes the labels only, with a notice; one too long changes nothing.
    void getClipboard();

    /// `openSlot`: installs a text file chosen in the "打开" dialog under its base name. A file that
    /// cannot be opened gives the box "ERROR" / "Can't open this file"; one too large or not a text
    /// a notice; the current text stays in all three cases.
    void openSlot();

    /// `menu1ActionClick`: restarts and installs the article of a "文章" entry. Nothing more when
    /// it cannot be opened; a notice when it is too large or no text.
    void menu1ActionClick(const QString &entryText);

    /// `qwSlot`, `zwSlot`, `hwSlot`, `ywSlot`: a common-character list as segment 1, certified.
    void qwSlot();
    void zwSlot();
    void hwSlot();
    void ywSlot();
    /// The list named name (see CommonCharacters); false for an unknown name.
    bool loadCommonList(const QString &name);

    /// `qcSlot` (去除空格): removes the white space of the full text, then restarts.
    void qcSlot();
    /// `lxSlot` (乱序): shuffles the characters of the full text; nothing in free mode.
    void lxSlot();
    /// `czlxSlot` (词组乱序): shuffles the marked phrases; needs `Czbj`, nothing in free mode.
    void czlxSlot();

    /// `shSlot` (分享发文): puts the current segment in the segment format on the clipboard and sends
    /// it to the group; refused on a certified tournament segment.
    void shSlot();

    /// The title `openSlot` gives a path: the part between its last "/" and its last ".".
    static QString titleFromPath(const QString &path);

private:
    enum class ParseOutcome { Loaded, NoSegment, TooLong };
    ParseOutcome parse(const QString &text);
    void installRaw(const QString &title, const QString &text);
    /// True for a file read whole; a file too long or not text gets its notice.
    bool acceptRead(const TextFileReader::Result &file);

    TextSink &sink_;
    Clipboard &clipboard_;
    Waiter &waiter_;
    RandomSource &random_;
    ArticleMenu articles_;
    FileChooser chooser_;
    QString lastOpenedPath_;
};
