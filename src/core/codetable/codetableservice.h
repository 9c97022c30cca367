// The main window's code table state: the loaded table, the code hint, phrase marks, the code length.
#pragma once

#include "core/codetable/codetable.h"
#include "core/codetable/phrasecolourer.h"
#include "core/codetable/phrasemarks.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CodeTableCache;
class Scheduler;
class Waiter;
struct Settings;

/// The code table services behind the main window's slots. The window hands in a source of the
/// current page and renders what the signals report; nothing here reads a widget.
class CodeTableService : public QObject
{
    Q_OBJECT
public:
    /// What the services read of the session when they run.
    struct View {
        QString displayed;       ///< plain text of the reference area
        QString typed;           ///< plain text of the typing area
        QString whole;           ///< the whole current text
        bool freeMode = false;   ///< 自由模式
        bool tournament = false; ///< segment 100000 with the certified flag
    };

    /// Delay of the automatic theoretical code length after a text load.
    static constexpr int kAutoLengthDelayMs = 200;
    /// Events are processed this long while the code length button shows as disabled.
    static constexpr int kButtonPaintMs = 100;

    /// All references must outlive the service. Settings changes are saved through saveSettings()
    /// unless setSaver gives another way.
    CodeTableService(Settings &settings, CodeTableCache &cache, Scheduler &scheduler, Waiter &waiter,
                     QObject *parent = nullptr);

    void setViewSource(std::function<View()> source) { viewSource_ = std::move(source); }
    void setSaver(std::function<bool()> saver) { saver_ = std::move(saver); }
    /// The folder of the code tables, "编码文件" relative to the working directory by default.
    void setFolder(const QString &folder) { folder_ = folder; }

    /// `loadCodeTable`: opens folder + "/" + `BianMa`. A file that cannot be opened keeps the code map
    /// of the last good load, while marking and the code length then find no lines.
    void loadCodeTable();
    /// `settingRecv` after the Settings dialog reported a change: load the table again, then mark again.
    void settingsChanged()
    {
        loadCodeTable();
        colorReload();
    }
    /// `showCodeHint`: emits the new label unless the hint is off, in free mode, on a tournament text or
    /// with an empty reference.
    void showCodeHint();
    /// `taggedPhrase`: marks the phrases of the current text when `Czbj` is on and emits the coloured
    /// displayed text when a phrase was found.
    void taggedPhrase();
    /// `colourPhrases` for the untyped rest of the page (not fresh); returns rich text.
    QString colourPhrases(const QString &rest);
    /// `colorReload`: marks again and asks for a repaint of the reference area unless in free mode.
    void colorReload();
    /// After an accepted colour dialog of `bjoneSlot`, `bjtwoSlot` and `bmcolorSlot`.
    void setPhraseColourOne(const QString &name);
    void setPhraseColourTwo(const QString &name);
    void setHintColour(const QString &name);
    /// A text was installed: starts the automatic code length timer, marks phrases, refreshes the hint.
    void textInstalled();

    /// `on_theoreticalCodeLengthBtn_clicked`, `mcSlot` (forwards) and `autotd` (only with `Zdcm`).
    void on_theoreticalCodeLengthBtn_clicked();
    void mcSlot() { on_theoreticalCodeLengthBtn_clicked(); }
    void autotd();

    /// The table the code map reads (the last one that opened).
    std::shared_ptr<const CodeTable> mapTable() const { return mapTable_; }
    /// The table marking and the code length read (null after a failed open).
    std::shared_ptr<const CodeTable> passTable() const { return passTable_; }
    const PhraseMarks &marks() const { return marks_; }
    /// The phrase-segmented text for the phrase shuffle.
    QString segmentedText() const { return marks_.segmented; }
    /// The phrase hint waiting for the next code hint.
    QString phraseHint() const { return phraseHint_; }

signals:
    /// The reference area shows this rich text (the fresh colouring of a marking).
    void referenceRichText(const QString &html);
    /// The code hint label's new rich text.
    void codeHintChanged(const QString &label);
    /// The caption of `theoreticalCodeLengthBtn`.
    void codeLengthCaptionChanged(const QString &caption);
    /// `theoreticalCodeLengthBtn` is enabled or disabled.
    void codeLengthButtonEnabled(bool enabled);
    /// The comparison display should rebuild the reference area (`richSlot`).
    void repaintRequested();

private:
    View view() const { return viewSource_ ? viewSource_() : View(); }
    PhraseColourer::Options colourOptions(const View &v) const;
    void save();

    Settings &settings_;
    CodeTableCache &cache_;
    Scheduler &scheduler_;
    Waiter &waiter_;
    std::function<View()> viewSource_;
    std::function<bool()> saver_;
    QString folder_ = QStringLiteral("编码文件");
    std::shared_ptr<const CodeTable> mapTable_;
    std::shared_ptr<const CodeTable> passTable_;
    PhraseMarks marks_;
    QString phraseHint_;
};
