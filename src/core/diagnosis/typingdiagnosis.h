// Why a session's code length is what it is: the keys pressed per word against the table's shortest codes.
#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <functional>

class KeyLog;
class ShortestCodes;

/// Built once after a session from its key log, its text and the current code table. Keys between
/// two commits belong to the later commit; a commit covers the text from the position it was made
/// at. The text is cut into stretches that neither a commit nor a word of the cheapest coding
/// crosses, and each stretch's keys are set against the shortest codes of its words. What is lost
/// is charged to one cause each, so the causes add up to the keys pressed less the ideal keys.
class TypingDiagnosis
{
public:
    enum class Status {
        NoSession,   ///< nothing diagnosed yet
        Ready,       ///< keys were attributed to the text
        NoKeySource, ///< no physical keys were recorded: nothing is guessed
        NoCodeTable, ///< no code table to compare with
        NothingTyped ///< keys but no commit inside the text
    };

    enum Cause {
        CharacterByCharacter, ///< 逐字: single characters where the table codes the phrase
        FullCode,             ///< 全码: a longer code of the word where a shorter one exists
        Selection,            ///< 选重: keys that picked a candidate
        Correction,           ///< 回改: Backspaces and the keys of text typed again
        ExtraKeys,            ///< 多余键: every other key beyond the shortest codes (spaces among them)
        CauseCount
    };

    /// One stretch of the text with its keys, or (costliest) all stretches of the same text.
    struct Word {
        QString text;
        QString pressed;   ///< the keys as typed: letters, ␣ Space, ⌫ Backspace, ⏎ Enter, · other
        QString idealCode; ///< the shortest codes of the cheapest coding, by word
        double keys = 0;   ///< keys spent, the stretch's share of split commits included
        int idealKeys = 0;
        double loss = 0;         ///< keys - idealKeys
        Cause cause = ExtraKeys; ///< the cause that lost most here
        int occurrences = 1;
    };

    struct Input {
        const KeyLog *log = nullptr;
        QString text; ///< the session's whole text
        const ShortestCodes *codes = nullptr;
        std::function<bool(int)> isSelectionKey; ///< candidate keys under the current settings
        bool keySource = true;                   ///< false when the typing area counted keys itself
    };

    static TypingDiagnosis build(const Input &input);

    Status status() const { return status_; }
    /// Characters of the text that a commit covers at the end.
    int characters() const { return characters_; }
    double keys() const { return keys_; }
    int idealKeys() const { return idealKeys_; }
    /// Keys lost to cause.
    double loss(Cause cause) const { return losses_.at(cause); }
    /// Code length lost to cause (keys per character); 0 without characters.
    double lossPerCharacter(Cause cause) const;
    double totalLossPerCharacter() const;
    /// Every stretch in text order.
    const QVector<Word> &words() const { return words_; }
    /// Stretches of the same text summed, the greatest loss first, at most count, losses above zero only.
    QVector<Word> costliest(int count = 10) const;

    static QString causeName(Cause cause);
    /// The status bar's line: "码长损失 0.42：选重 0.10 回改 0.20 …" or why there is none.
    QString statusLine() const;
    /// Why nothing was attributed; empty when Ready.
    QString statusText() const;

private:
    Status status_ = Status::NoSession;
    int characters_ = 0;
    double keys_ = 0;
    int idealKeys_ = 0;
    std::array<double, CauseCount> losses_{};
    QVector<Word> words_;
};
