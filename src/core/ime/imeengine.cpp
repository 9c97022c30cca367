/*
 * Turns key presses and panel button clicks into a typed code, the candidates an ImeTable finds
 * for it, and commits sent to the ImeHost. keyPress maps a physical key to a panel key, buttonKey
 * appends letters and punctuation to code_, and query rebuilds the candidates, shows the first
 * page and applies the automatic rules: commit a sole candidate, push the remembered first
 * candidate when a longer code finds nothing, or clear. remembered_ outlives a query that finds
 * nothing, so these rules commit what the shorter code offered; only commit clears it.
 */
#include "core/ime/imeengine.h"

#include "core/ime/imehost.h"
#include "core/ime/imekeyboard.h"

#include <QHash>
#include <qnamespace.h>

namespace
{

const QString kPunctuationKeys = QStringLiteral(";',./\\");
const QString kSpaceAction = QStringLiteral("上屏英文");
const QString kClearAction = QStringLiteral("清屏");

// Symbols that Chinese mode types as their full-width forms straight away; the double quote alternates.
QString chineseSymbol(const QString &text)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral(":"), QStringLiteral("：")}, {QStringLiteral("!"), QStringLiteral("！")},
        {QStringLiteral("?"), QStringLiteral("？")}, {QStringLiteral("("), QStringLiteral("（")},
        {QStringLiteral(")"), QStringLiteral("）")}, {QStringLiteral("@"), QStringLiteral("·")},
        {QStringLiteral("$"), QStringLiteral("￥")}, {QStringLiteral("^"), QStringLiteral("……")},
        {QStringLiteral("_"), QStringLiteral("——")}, {QStringLiteral("<"), QStringLiteral("《")},
        {QStringLiteral(">"), QStringLiteral("》")},
    };
    // A text not in the map yields an empty QString, which keyPress takes as no direct symbol.
    return map.value(text);
}

} // namespace

ImeEngine::ImeEngine(ImeHost &host)
    : host_(host)
{
}

void ImeEngine::setTable(std::shared_ptr<const ImeTable> table)
{
    // The matches point into the old table: drop them before it goes.
    clearCode();
    table_ = std::move(table);
}

QString ImeEngine::infoText() const
{
    return QStringLiteral("中文输入法--") + ImeKeyboard::modeCaption(mode_);
}

void ImeEngine::clearCandidates()
{
    matches_ = {};
    pageIndex_ = 0;
    pageTexts_.clear();
    pageCodes_.clear();
}

void ImeEngine::clearCode()
{
    code_.clear();
    clearCandidates();
}

void ImeEngine::setCode(const QString &code)
{
    code_ = code;
    query();
}

void ImeEngine::query()
{
    clearCandidates();
    if (code_.isEmpty())
        return;
    // Without a table matches_ stays empty, so every code behaves as having no candidates.
    if (table_)
        matches_ = table_->matches(code_, scratch_);
    showPage(0);
    const int length = code_.size();
    // A code of at least uniqueCommitLength keys whose first page holds exactly one candidate
    // commits it at once.
    if (length >= options_.uniqueCommitLength && pageTexts_.size() == 1) {
        selectCandidate(0);
        return;
    }
    const bool punctuationLast = kPunctuationKeys.contains(code_.right(1));
    // A one-key code would push itself again and again: only a longer code gives way to its last key.
    if (length > options_.pushLength && length > 1 && pageTexts_.isEmpty() && !punctuationLast) {
        // Example with pushLength 4: abcde finds nothing, so the first candidate remembered from
        // abcd is committed and e is queried alone; a one-key code cannot push again, which ends
        // the recursion.
        const QString last = code_.right(1);
        if (!remembered_[0].isEmpty())
            commit(remembered_[0]);
        code_ = last;
        query();
        return;
    }
    // Reaching clearLength with nothing found discards the code, so the z check below no longer
    // matches.
    if (length >= options_.clearLength && pageTexts_.isEmpty())
        clearCode();
    // With zRepeat, a lone z offers the last commit as the only page entry, with no remaining
    // code; matches_ stays empty, so candidateCount() is 0.
    if (options_.zRepeat && code_ == QLatin1String("z") && !lastCommitted_.isEmpty()) {
        clearCandidates();
        pageTexts_ << lastCommitted_;
        pageCodes_ << QString();
    }
}

void ImeEngine::showPage(int start)
{
    pageTexts_.clear();
    pageCodes_.clear();
    // Example with pageSize 5 and 12 matches: start 10 shows indices 10 and 11 and leaves
    // pageIndex_ at 12.
    const int end = std::min(matches_.count, start + options_.pageSize);
    for (int i = start; i < end; ++i) {
        const int line = matches_.at(i);
        const QString text = table_->text(line).toString();
        pageTexts_ << text;
        pageCodes_ << table_->code(line).mid(code_.size()).toString();
        // Indices whose last digit is 0, 1 or 2 overwrite the remembered first, second and third
        // candidates, so paging forward can replace them.
        if (i % 10 < 3)
            remembered_[i % 10] = text;
    }
    // With only one or two matches, the missing slot is cleared so it cannot keep a candidate of
    // an earlier code.
    if (matches_.count == 2)
        remembered_[2].clear();
    else if (matches_.count == 1)
        remembered_[1].clear();
    // max keeps pageIndex_ at start when start lies past the last match.
    pageIndex_ = std::max(start, end);
}

void ImeEngine::nextPage()
{
    if (pageIndex_ < matches_.count)
        showPage(pageIndex_);
}

void ImeEngine::previousPage()
{
    const int size = options_.pageSize;
    // pageIndex_ is one past the page on display, and a value that is not a multiple of pageSize
    // marks the short last page. Example with pageSize 5 and 12 matches: on the last page
    // pageIndex_ is 12, so 12 - 2 - 5 = 5 shows the second page; on a full page ending at 15, 15 -
    // 10 = 5 does the same.
    if (pageIndex_ < 2 * size)
        showPage(0);
    else if (pageIndex_ % size != 0)
        showPage(matches_.count - matches_.count % size - size);
    else
        showPage(pageIndex_ - 2 * size);
}

QStringList ImeEngine::pageLabels() const
{
    bool withCodes = options_.showCodes;
    // With onlyWhenEmpty, remaining codes are shown only when the first candidate's code is longer
    // than the typed code.
    if (withCodes && options_.onlyWhenEmpty)
        withCodes = matches_.count > 0 && table_->code(matches_.at(0)).size() > code_.size();
    QStringList labels;
    for (int k = 0; k < pageTexts_.size(); ++k) {
        QString label = QStringLiteral("%1.%2").arg(k + 1).arg(pageTexts_.at(k));
        if (withCodes)
            label += pageCodes_.at(k);
        labels << label;
    }
    return labels;
}

QStringList ImeEngine::allCandidates() const
{
    QStringList all;
    for (int i = 0; i < matches_.count; ++i) {
        const int line = matches_.at(i);
        all << table_->text(line).toString() + QLatin1Char('\t') +
                   table_->code(line).mid(code_.size()).toString();
    }
    return all;
}

void ImeEngine::commit(const QString &text)
{
    // The host gets the text before the state resets; forgetting the remembered candidates keeps
    // the automatic rules from committing them again.
    host_.commitText(text);
    lastCommitted_ = text;
    for (QString &r : remembered_)
        r.clear();
    clearCode();
}

void ImeEngine::selectCandidate(int i)
{
    if (i >= 0 && i < pageTexts_.size())
        commit(pageTexts_.at(i));
    // Picking any position other than the first counts as one 选重 selection.
    if (i > 0)
        host_.addSelections(1);
    if (options_.zRepeat && code_ == QLatin1String("z") && !lastCommitted_.isEmpty()) {
        pageTexts_ << lastCommitted_;
        pageCodes_ << QString();
    }
}

void ImeEngine::switchMode(ImeMode mode)
{
    mode_ = mode;
    clearCode();
}

void ImeEngine::toggleShiftMode()
{
    switchMode(mode_ == ImeMode::Chinese ? ImeMode::Lower : ImeMode::Chinese);
}

void ImeEngine::spaceKey(bool commitSpace)
{
    // With no code, only the panel's space button types a space; keyPress passes the physical key
    // on before reaching here.
    if (code_.isEmpty()) {
        if (commitSpace)
            commit(QStringLiteral(" "));
        return;
    }
    if (!pageTexts_.isEmpty()) {
        selectCandidate(0);
        return;
    }
    // With no candidate, spaceAction decides: 上屏英文 commits the raw code as text, 清屏 discards it,
    // any other value keeps it.
    if (options_.spaceAction == kSpaceAction)
        commit(code_);
    else if (options_.spaceAction == kClearAction)
        clearCode();
}

void ImeEngine::enterKey()
{
    // Enter follows the same two actions, whether or not candidates exist.
    if (options_.enterAction == kSpaceAction) {
        if (!code_.isEmpty())
            commit(code_);
        clearCode();
    } else if (options_.enterAction == kClearAction) {
        clearCode();
    }
}

ImeEngine::KeyResult ImeEngine::keyPress(int key, const QString &text, bool shiftHeld, bool autoRepeat)
{
    // Shift alone toggles between Chinese and lower case and still reaches the target.
    if (key == Qt::Key_Shift) {
        toggleShiftMode();
        return KeyResult::PassedOn;
    }
    // A key typed with Shift held flips the mode first, so it is handled in the other mode.
    if (shiftHeld)
        toggleShiftMode();
    if (key == Qt::Key_CapsLock) {
        // Caps Lock swaps upper and lower case; from Chinese it goes to upper.
        switchMode(mode_ == ImeMode::Upper ? ImeMode::Lower : ImeMode::Upper);
        return KeyResult::Consumed;
    }
    // Each auto-repeat of Backspace or Escape adds one Backspace to the session count.
    if (autoRepeat && (key == Qt::Key_Backspace || key == Qt::Key_Escape))
        host_.addBackspaces(1);
    switch (key) {
    case Qt::Key_Space:
        if (code_.isEmpty())
            return KeyResult::PassedOn;
        spaceKey(false);
        return KeyResult::Consumed;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterKey();
        return KeyResult::Consumed;
    case Qt::Key_Escape:
        // Escape on an empty code counts as a revision (回改); it clears the code either way.
        if (code_.isEmpty())
            host_.addRevisions(1);
        clearCode();
        return KeyResult::Consumed;
    case Qt::Key_Backspace:
        // The -1 cancels the +1 that btnDelete adds, since the key hook already counts the
        // physical Backspace.
        host_.addBackspaces(-1);
        pressButton(QStringLiteral("btnDelete"));
        return KeyResult::Consumed;
    default:
        break;
    }
    // = and - page only while a code is pending; otherwise they are passed on as plain characters.
    if (text == QLatin1String("=") || text == QLatin1String("-")) {
        if (code_.isEmpty())
            return KeyResult::PassedOn;
        if (text == QLatin1String("="))
            nextPage();
        else
            previousPage();
        return KeyResult::Consumed;
    }
    if (mode_ == ImeMode::Chinese) {
        if (text == QLatin1String("\"")) {
            // The state persists across commits, so successive quotes open and close in turn.
            quoteOpen_ = !quoteOpen_;
            commit(quoteOpen_ ? QStringLiteral("“") : QStringLiteral("”"));
            return KeyResult::Consumed;
        }
        const QString symbol = chineseSymbol(text);
        if (!symbol.isEmpty()) {
            commit(symbol);
            return KeyResult::Consumed;
        }
        // The punctuation keys are found by their key: their captions are full-width here.
        if (text.size() == 1 && kPunctuationKeys.contains(text)) {
            for (const ImeKey &k : ImeKeyboard::keys()) {
                if (k.kind == ImeKey::Punctuation && k.key == text) {
                    buttonKey(k);
                    return KeyResult::Consumed;
                }
            }
        }
    }
    QString caption = text;
    // English modes look up the caption in their own case, whatever case the key reported.
    if (mode_ == ImeMode::Lower)
        caption = text.toLower();
    else if (mode_ == ImeMode::Upper)
        caption = text.toUpper();
    if (const ImeKey *button = ImeKeyboard::withCaption(caption, mode_)) {
        buttonKey(*button);
        return KeyResult::Consumed;
    }
    // In English modes the symbol keys are found by their plain key.
    if (mode_ != ImeMode::Chinese) {
        for (const ImeKey &k : ImeKeyboard::keys()) {
            if (k.kind != ImeKey::Function && k.kind != ImeKey::Letter && k.key == text) {
                buttonKey(k);
                return KeyResult::Consumed;
            }
        }
    }
    return KeyResult::PassedOn;
}

void ImeEngine::pressButton(const QString &name)
{
    if (name == QLatin1String("btnType")) {
        // The type button cycles lower, upper, Chinese, then lower again.
        switchMode(mode_ == ImeMode::Lower   ? ImeMode::Upper
                   : mode_ == ImeMode::Upper ? ImeMode::Chinese
                                             : ImeMode::Lower);
    } else if (name == QLatin1String("btnDelete")) {
        host_.addBackspaces(1);
        // Deleting with no code pending removes committed text, which counts as a revision.
        if (code_.isEmpty())
            host_.addRevisions(1);
        // In Chinese mode a pending code loses its last key and is queried again; otherwise the
        // target loses a character.
        if (mode_ == ImeMode::Chinese && !code_.isEmpty()) {
            code_.chop(1);
            query();
        } else {
            host_.deleteBeforeCursor();
        }
    } else if (name == QLatin1String("btnPre")) {
        previousPage();
    } else if (name == QLatin1String("btnNext")) {
        nextPage();
    } else if (name == QLatin1String("btnClose")) {
        host_.hidePanel();
    } else if (name == QLatin1String("btnSpace")) {
        spaceKey(true);
    } else if (const ImeKey *key = ImeKeyboard::find(name)) {
        buttonKey(*key);
    }
}

void ImeEngine::buttonKey(const ImeKey &key)
{
    // Function keys route back through pressButton by their name.
    if (key.kind == ImeKey::Function) {
        pressButton(key.name);
        return;
    }
    // Outside Chinese mode every other key commits its caption directly.
    if (mode_ != ImeMode::Chinese) {
        commit(ImeKeyboard::caption(key, mode_));
        return;
    }
    switch (key.kind) {
    case ImeKey::Number:
        if (code_.isEmpty()) {
            commit(key.key);
        } else if (key.key.size() == 1) {
            const int digit = key.key.toInt();
            // Keys 1 to 9 pick page entries 0 to 8 and 0 picks the tenth; a pick past the page
            // commits nothing.
            selectCandidate(digit == 0 ? 9 : digit - 1);
        }
        return;
    case ImeKey::Other:
        // Other keys type only between codes; while a code is pending they are ignored.
        if (code_.isEmpty())
            commit(ImeKeyboard::caption(key, mode_));
        return;
    case ImeKey::Letter:
    case ImeKey::Punctuation:
        break;
    case ImeKey::Function:
        return;
    }
    lastKey_ = key.key;
    code_ += key.key;
    query();
    // Letters stop here, as does punctuation that forms part of a code with candidates.
    if (key.kind != ImeKey::Punctuation || candidateCount() > 0)
        return;
    // A punctuation key that starts a code and finds nothing types its Chinese form.
    if (code_ == key.key) {
        clearCode();
        commit(ImeKeyboard::chinesePunctuation(key.key));
        return;
    }
    // With secondThird, ; commits the remembered second candidate and ' the third, counted as a
    // selection; when that slot is empty nothing is committed and the key stays in the code.
    const bool second = key.key == QLatin1String(";");
    const bool third = key.key == QLatin1String("'");
    if (options_.secondThird && (second || third)) {
        const QString &pick = remembered_[second ? 1 : 2];
        if (!pick.isEmpty()) {
            host_.addSelections(1);
            commit(pick);
        }
        return;
    }
    // Otherwise, with punctuationCommits, the remembered first candidate is committed followed by
    // the key's caption; for example gg has candidates and gg, finds none, so gg's first candidate
    // plus the comma's caption is typed.
    if (options_.punctuationCommits && !remembered_[0].isEmpty())
        commit(remembered_[0] + ImeKeyboard::caption(key, mode_));
}
