/*
 * Attributes a session's key presses to the text and compares them with the cheapest coding from
 * ShortestCodes. build groups the key events before each commit, counts Backspaces and candidate
 * picks, and spreads each commit's keys evenly over the text positions it covers. It then joins
 * positions into stretches wherever a split unit or a commit spans them and charges each stretch's
 * extra keys to causes. Keys after the last commit, or from commits outside the text, only enter
 * the totals. The remaining methods turn the totals and stretches into per-character figures, a
 * ranking and display text.
 */
#include "core/diagnosis/typingdiagnosis.h"

#include "core/diagnosis/shortestcodes.h"
#include "core/session/keylog.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kSpace = 32;

bool isLetter(int vk)
{
    return vk >= 'A' && vk <= 'Z';
}

// Gives one display character per key code: letters in lower case, digits as themselves, some keys
// as symbols, and a middle dot for any other key.
QChar shown(int vk)
{
    if (isLetter(vk))
        return QChar(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return QChar(vk);
    if (vk >= 96 && vk <= 105) // keypad digits
        return QChar('0' + vk - 96);
    switch (vk) {
    case kSpace:
        return QChar(0x2423);
    case kBackspace:
        return QChar(0x232B);
    case kEnter:
        return QChar(0x23CE);
    case 186:
        return QLatin1Char(';');
    case 222:
        return QLatin1Char('\'');
    case 188:
        return QLatin1Char(',');
    case 190:
        return QLatin1Char('.');
    case 191:
        return QLatin1Char('/');
    default:
        return QChar(0x00B7);
    }
}

/// One commit and what its keys did.
struct Commit {
    int position = 0;
    int length = 0; ///< inside the text
    QStringView text;
    QString pressed;
    QString letters; ///< the code typed, after Backspaces inside the input method
    int used = 0;    ///< keys that stayed, less the candidate picks
    int selections = 0;
    int corrections = 0; ///< Backspaces, and the keys they erased before the commit
};

} // namespace

TypingDiagnosis TypingDiagnosis::build(const Input &input)
{
    TypingDiagnosis d;
    // A missing log, a typing area that counted keys itself, or an empty log takes precedence over
    // a missing code table.
    if (!input.log || !input.keySource || input.log->keyCount() == 0) {
        d.status_ = Status::NoKeySource;
        return d;
    }
    if (!input.codes || !input.codes->table()) {
        d.status_ = Status::NoCodeTable;
        return d;
    }
    const QString &text = input.text;
    const int n = text.size();
    // Per text position: the shares of the final commit's keys, and the keys of text overwritten there.
    std::vector<double> used(n, 0), selected(n, 0), corrected(n, 0);
    std::vector<int> owner(n, -1);
    std::vector<Commit> commits;
    std::vector<int> group;
    std::vector<int> effective;
    double tailExtra = 0;
    double tailCorrection = 0;

    // Key events collect in group; any other event is a commit and takes every key gathered since
    // the previous commit.
    for (const KeyLog::Event &e : input.log->events()) {
        if (e.kind == KeyLog::Event::Key) {
            group.push_back(e.value);
            continue;
        }
        Commit c;
        c.text = input.log->text(e);
        effective.clear();
        // For the keys z, x, ⌫, g, the effective keys are z and g and the commit has 2
        // corrections. A Backspace with nothing pending erased committed text instead.
        for (int vk : group) {
            c.pressed += shown(vk);
            if (vk != kBackspace) {
                effective.push_back(vk);
            } else if (!effective.empty()) {
                effective.pop_back();
                c.corrections += 2; // the Backspace and the key it took back
            } else {
                c.corrections += 1; // deleted committed text
            }
        }
        bool afterLetter = false;
        // If the committed text contains a digit, no key in this commit is counted as a candidate
        // pick, since digit keys may have typed the text.
        const bool literalDigits =
            std::any_of(c.text.begin(), c.text.end(), [](QChar ch) { return ch.isDigit(); });
        for (int vk : effective) {
            // A key counts as a candidate pick only after a letter in the same commit and only
            // when a test for selection keys is supplied. Otherwise it is counted in used.
            if (afterLetter && !literalDigits && input.isSelectionKey && input.isSelectionKey(vk)) {
                ++c.selections;
                continue;
            }
            if (isLetter(vk)) {
                afterLetter = true;
                c.letters += shown(vk);
            }
            ++c.used;
        }
        group.clear();
        // A commit that begins at or past the end of the text has length 0; its keys go to the
        // tail totals and belong to no position.
        c.position = qBound(0, int(e.position), n);
        c.length = qMin(int(c.text.size()), n - c.position);
        if (c.length == 0) {
            tailExtra += c.used + c.selections;
            tailCorrection += c.corrections;
            continue;
        }
        const int id = int(commits.size());
        for (int q = c.position; q < c.position + c.length; ++q) {
            // An owned position is being typed again: its earlier used and selected keys move to
            // corrections, so each key is still counted once.
            if (owner[q] >= 0) {
                corrected[q] += used[q] + selected[q];
                used[q] = selected[q] = 0;
            }
            owner[q] = id;
            used[q] += double(c.used) / c.length;
            selected[q] += double(c.selections) / c.length;
            corrected[q] += double(c.corrections) / c.length;
        }
        commits.push_back(c);
    }
    // Keys pressed after the last commit: Backspaces count as corrections, and every other key
    // counts as an extra key.
    for (int vk : group) {
        if (vk == kBackspace)
            tailCorrection += 1;
        else
            tailExtra += 1;
    }
    // Every commit fell outside the text.
    if (commits.empty()) {
        d.status_ = Status::NothingTyped;
        return d;
    }
    d.status_ = Status::Ready;

    const QVector<ShortestCodes::Unit> units = input.codes->cheapestSplit(text);
    // unitAt[q]: the unit covering position q.
    std::vector<int> unitAt(n, 0);
    for (int u = 0; u < units.size(); ++u) {
        for (int q = units.at(u).position; q < units.at(u).position + units.at(u).length; ++q)
            unitAt[q] = u;
    }
    // crossed(i) joins positions i-1 and i when the same split unit or the same commit covers
    // both. Every stretch is therefore made of whole units.
    auto crossed = [&](int i) {
        return unitAt[i - 1] == unitAt[i] || (owner[i - 1] >= 0 && owner[i - 1] == owner[i]);
    };

    for (int a = 0; a < n;) {
        int b = a + 1;
        while (b < n && crossed(b))
            ++b;
        Word w;
        w.text = text.mid(a, b - a);
        double use = 0, sel = 0, cor = 0;
        std::vector<int> owners;
        int typed = 0;
        for (int q = a; q < b; ++q) {
            use += used[q];
            sel += selected[q];
            cor += corrected[q];
            if (owner[q] >= 0) {
                ++typed;
                if (std::find(owners.begin(), owners.end(), owner[q]) == owners.end())
                    owners.push_back(owner[q]);
            }
        }
        const int firstUnit = unitAt[a];
        const int lastUnit = unitAt[b - 1];
        // A stretch that no commit covers adds nothing: neither its ideal keys nor its characters
        // count.
        if (typed == 0) {
            a = b;
            continue;
        }
        // Each uncoded character is written as itself in idealCode, and the codes are separated by
        // spaces.
        bool phrase = false;
        for (int u = firstUnit; u <= lastUnit; ++u) {
            const ShortestCodes::Unit &unit = units.at(u);
            w.idealKeys += unit.keys();
            phrase = phrase || unit.length > 1;
            if (!w.idealCode.isEmpty())
                w.idealCode += QLatin1Char(' ');
            w.idealCode += unit.code.isEmpty() ? text.mid(unit.position, unit.length) : unit.code.toString();
        }
        std::array<double, CauseCount> here{};
        here[Selection] = sel;
        here[Correction] = cor;
        // rest is the kept keys beyond the ideal keys; it is negative when fewer keys stayed than
        // the ideal coding needs.
        const double rest = use - w.idealKeys;
        const int unitCount = lastUnit - firstUnit + 1;
        // If the table codes a phrase here but more commits than units typed it, all of rest goes
        // to 逐字. For example, 中国 is one unit but was typed as two commits.
        if (phrase && int(owners.size()) > unitCount) {
            here[CharacterByCharacter] = rest;
        } else {
            // longer counts, for each commit, the letters typed beyond the shortest code, and only
            // when those letters are a code of the committed text. FullCode takes rest clamped to
            // [0, longer]; with rest 3 and longer 2, FullCode gets 2 and ExtraKeys gets 1.
            int longer = 0;
            for (int id : owners) {
                const Commit &c = commits.at(id);
                const QStringView shortest = input.codes->shortest(c.text);
                if (!shortest.isEmpty() && c.letters.size() > shortest.size() &&
                    input.codes->isCodeOf(c.text, c.letters))
                    longer += c.letters.size() - int(shortest.size());
            }
            here[FullCode] = std::min(std::max(rest, 0.0), double(longer));
            here[ExtraKeys] = rest - here[FullCode];
        }
        for (int id : owners) {
            if (!w.pressed.isEmpty())
                w.pressed += QLatin1Char(' ');
            w.pressed += commits.at(id).pressed;
        }
        // here sums to sel + cor + rest = keys - idealKeys, so the causes of a stretch always add
        // up to its loss.
        w.keys = use + sel + cor;
        w.loss = w.keys - w.idealKeys;
        // If two causes tie, the one earlier in the enum wins.
        w.cause = Cause(std::max_element(here.begin(), here.end()) - here.begin());
        for (int cause = 0; cause < CauseCount; ++cause)
            d.losses_[cause] += here[cause];
        d.characters_ += typed;
        d.keys_ += w.keys;
        d.idealKeys_ += w.idealKeys;
        d.words_.append(w);
        a = b;
    }
    // The tail keys count toward the totals and the causes but are not part of any stretch.
    d.losses_[ExtraKeys] += tailExtra;
    d.losses_[Correction] += tailCorrection;
    d.keys_ += tailExtra + tailCorrection;
    return d;
}

double TypingDiagnosis::lossPerCharacter(Cause cause) const
{
    return characters_ > 0 ? losses_.at(cause) / characters_ : 0.0;
}

double TypingDiagnosis::totalLossPerCharacter() const
{
    double sum = 0;
    for (int cause = 0; cause < CauseCount; ++cause)
        sum += lossPerCharacter(Cause(cause));
    return sum;
}

// Adds up stretches that have the same text. pressed and cause come from an occurrence whose loss
// exceeds the running average loss of that text.
QVector<TypingDiagnosis::Word> TypingDiagnosis::costliest(int count) const
{
    QVector<Word> summed;
    QHash<QString, int> at;
    for (const Word &w : words_) {
        const auto it = at.constFind(w.text);
        if (it == at.constEnd()) {
            at.insert(w.text, summed.size());
            summed.append(w);
            continue;
        }
        Word &s = summed[*it];
        if (w.loss > s.loss / s.occurrences) {
            s.pressed = w.pressed;
            s.cause = w.cause;
        }
        s.keys += w.keys;
        s.idealKeys += w.idealKeys;
        s.loss += w.loss;
        ++s.occurrences;
    }
    std::stable_sort(summed.begin(), summed.end(),
                     [](const Word &a, const Word &b) { return a.loss > b.loss; });
    QVector<Word> top;
    for (const Word &w : summed) {
        // The list is sorted by loss in descending order, so the first loss that is not above zero
        // ends it.
        if (top.size() >= count || w.loss <= 0)
            break;
        top.append(w);
    }
    return top;
}

// ExtraKeys and CauseCount both fall through to the name after the switch.
QString TypingDiagnosis::causeName(Cause cause)
{
    switch (cause) {
    case CharacterByCharacter:
        return QStringLiteral("逐字");
    case FullCode:
        return QStringLiteral("全码");
    case Selection:
        return QStringLiteral("选重");
    case Correction:
        return QStringLiteral("回改");
    case ExtraKeys:
    case CauseCount:
        break;
    }
    return QStringLiteral("多余键");
}

QString TypingDiagnosis::statusText() const
{
    switch (status_) {
    case Status::Ready:
        return QString();
    case Status::NoSession:
        return QStringLiteral("还没有跟打完的段落");
    case Status::NoKeySource:
        return QStringLiteral("没有按键来源，按键无法归到字词上");
    case Status::NoCodeTable:
        return QStringLiteral("没有可用的码表");
    case Status::NothingTyped:
        return QStringLiteral("没有打入文本的字词");
    }
    return QString();
}

QString TypingDiagnosis::statusLine() const
{
    if (status_ != Status::Ready)
        return QStringLiteral("打法诊断：") + statusText();
    // The total adds every cause, including those rounded out of the parts below.
    QString line = QStringLiteral("码长损失 ") + QString::number(totalLossPerCharacter(), 'f', 2);
    QStringList parts;
    for (int cause = 0; cause < CauseCount; ++cause) {
        const double value = lossPerCharacter(Cause(cause));
        // Hundredths are what the line shows; a cause that rounds to nothing is left out.
        if (qAbs(value) >= 0.005)
            parts << causeName(Cause(cause)) + QLatin1Char(' ') + QString::number(value, 'f', 2);
    }
    if (!parts.isEmpty())
        line += QStringLiteral("：") + parts.join(QLatin1Char(' '));
    return line;
}
