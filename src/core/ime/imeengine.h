// The input method's per-input state and rules: code, candidates, pages, commits, keys.
#pragma once

#include "core/ime/imemode.h"
#include "core/ime/imeoptions.h"
#include "core/ime/imetable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ImeHost;
struct ImeKey;

/// The context of the input method over a shared table: the typed code, its candidates in file order,
/// the page on display, the remembered first, second and third candidates that the automatic rules
/// commit, the last commit (Z key repeat) and the mode. Physical keys and panel buttons arrive here;
/// commits, deletions and counter changes leave through the host.
class ImeEngine
{
public:
    /// What became of a physical key.
    enum class KeyResult { Consumed, PassedOn };

    explicit ImeEngine(ImeHost &host);

    /// The table to answer from; nullptr: no candidates at all (missing table).
    void setTable(std::shared_ptr<const ImeTable> table);
    const ImeTable *table() const { return table_.get(); }
    void setOptions(const ImeOptions &options) { options_ = options; }
    const ImeOptions &options() const { return options_; }

    /// A key press while the panel is shown. key is a Qt::Key, text what the key types.
    KeyResult keyPress(int key, const QString &text, bool shiftHeld, bool autoRepeat);
    /// A click on the key button of that object name (also reached from keyPress).
    void pressButton(const QString &name);
    /// `selectCandidate`: candidate i (0-based) of the page.
    void selectCandidate(int i);
    void nextPage();
    void previousPage();

    /// `switchMode`: sets the mode and clears the code and the candidates.
    void switchMode(ImeMode mode);
    ImeMode mode() const { return mode_; }
    /// "中文输入法--中文", "--小写" or "--大写".
    QString infoText() const;

    /// Clears the code and the candidates.
    void clearCode();
    /// Sets the code as typed and queries it.
    void setCode(const QString &code);
    QString code() const { return code_; }

    /// The labels of the page on display ("1.工", with the remaining code when `Tishi` says so).
    QStringList pageLabels() const;
    /// Texts of the page on display.
    QStringList pageTexts() const { return pageTexts_; }
    /// Number of candidates of the current code.
    int candidateCount() const { return matches_.count; }
    /// Index of the first candidate not yet shown.
    int pageIndex() const { return pageIndex_; }
    /// The remembered first, second and third candidate (k = 0, 1, 2).
    QString remembered(int k) const { return remembered_[k]; }
    QString lastCommitted() const { return lastCommitted_; }

    /// The straight query of the current code: every candidate's text and remaining code in file order
    /// (for tests and the benchmark; the panel only needs the page).
    QStringList allCandidates() const;

private:
    void query();
    void showPage(int start);
    void commit(const QString &text);
    void clearCandidates();
    void buttonKey(const ImeKey &key);
    void spaceKey(bool commitSpace);
    void enterKey();
    void toggleShiftMode();

    ImeHost &host_;
    std::shared_ptr<const ImeTable> table_;
    ImeOptions options_;
    ImeMode mode_ = ImeMode::Chinese;
    QString code_;
    ImeTable::Matches matches_;
    std::vector<int> scratch_;
    int pageIndex_ = 0;
    QStringList pageTexts_;
    QStringList pageCodes_;
    QString remembered_[3];
    QString lastCommitted_;
    QString lastKey_;
    bool quoteOpen_ = false;
};
