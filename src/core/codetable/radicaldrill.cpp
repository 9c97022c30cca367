/*
 * The drill keeps its edition, content, mistakes, saved order and hint in the shared settings, and
 * writes each change back through save when a callback is given. load builds the list either from
 * one set folder's pictures or from the mistakes collection. shuffleAndRestart then shuffles that
 * list, or swaps it for the saved order when the content is the saved progress, and shows the
 * first radical. judge compares typed text with the first character of the shown file name: a
 * right answer advances and removes the name from the edition's mistakes, a wrong one adds it
 * there. saveProgress stores the list and position that the resume content later restores.
 */
#include "core/codetable/radicaldrill.h"

#include "core/app/settings.h"
#include "core/session/randomsource.h"

#include <QDir>

#include <utility>

namespace
{

// "a.png|b.png|" as a list; empty pieces are no names.
QStringList splitNames(const QString &value)
{
    // Skipping empty pieces drops the one after the trailing '|', so "a.png|b.png|" gives two
    // names and an empty value gives none.
    return value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QString joinNames(const QStringList &names)
{
    QString value;
    // Every name gets a trailing '|', the same format judge appends in.
    for (const QString &name : names)
        value += name + QLatin1Char('|');
    return value;
}

} // namespace

RadicalDrill::RadicalDrill(Services services)
    : s_(std::move(services))
{
}

QStringList RadicalDrill::editions() const
{
    return QDir(s_.root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList RadicalDrill::contents() const
{
    // The mistakes and resume entries always follow the folder names, even when the edition folder
    // lists nothing.
    return QDir(editionFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)
           << mistakesContent() << resumeContent();
}

void RadicalDrill::chooseEdition(const QString &edition)
{
    s_.settings.Zgver = edition;
    if (s_.save)
        s_.save();
}

void RadicalDrill::chooseContent(const QString &content)
{
    s_.settings.Pra = content;
    if (s_.save)
        s_.save();
    load();
}

void RadicalDrill::setHint(bool on)
{
    s_.settings.Bm = on;
    if (s_.save)
        s_.save();
}

QString RadicalDrill::edition() const
{
    return s_.settings.Zgver;
}

QString RadicalDrill::content() const
{
    return s_.settings.Pra;
}

bool RadicalDrill::hintOn() const
{
    return s_.settings.Bm;
}

bool RadicalDrill::secondEdition() const
{
    // The second collection and saved order belong to 98; every other edition uses the first.
    return s_.settings.Zgver == QLatin1String("98");
}

QString &RadicalDrill::mistakesValue() const
{
    // A reference lets callers assign or append straight to the field that Zgver selects at the
    // time of the call.
    return secondEdition() ? s_.settings.Wro2 : s_.settings.Wro;
}

QString &RadicalDrill::savedOrderValue() const
{
    return secondEdition() ? s_.settings.Sitem2 : s_.settings.Sitem;
}

QString RadicalDrill::editionFolder() const
{
    return s_.root + QLatin1Char('/') + s_.settings.Zgver;
}

QStringList RadicalDrill::mistakes() const
{
    return splitNames(mistakesValue());
}

void RadicalDrill::load()
{
    shown_ = -1;
    if (s_.settings.Pra == mistakesContent()) {
        items_ = mistakes();
        // Mistakes can come from any set, so their pictures are read from the all-radicals folder.
        folder_ = editionFolder() + QLatin1Char('/') + allSet();
    } else {
        folder_ = editionFolder() + QLatin1Char('/') + s_.settings.Pra;
        items_ = QDir(folder_).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"),
                                          QStringLiteral("*.gif"), QStringLiteral("*.bmp")},
                                         QDir::Files, QDir::Name);
    }
    // For the resume content the list just loaded is shuffled and then replaced by the saved
    // order.
    shuffleAndRestart();
}

void RadicalDrill::shuffle()
{
    // One draw per item from a generator seeded once: reseeding per item from the clock repeats the
    // same draw within a millisecond.
    const int count = items_.size();
    for (int i = 0; i < count; ++i) {
        // Fisher-Yates: j falls in [i, count-1], e.g. count 5 and i 2 give j in 2..4; an empty
        // list never reaches the modulo.
        const int j = i + int(s_.random.next() % quint32(count - i));
        items_.swapItemsAt(i, j);
    }
}

void RadicalDrill::shuffleAndRestart()
{
    shuffle();
    if (s_.settings.Pra == resumeContent()) {
        shuffleEnabled_ = false;
        items_ = splitNames(savedOrderValue());
        // Progress saved over the mistakes collection shows pictures of the whole edition.
        const QString set = s_.settings.Spra == mistakesContent() ? allSet() : s_.settings.Spra;
        folder_ = editionFolder() + QLatin1Char('/') + set;
        // Snum is the index that was to be shown next when the progress was saved.
        position_ = s_.settings.Snum;
        // A position the list does not reach (an edited or stale file) starts at the first radical.
        if (position_ < 0 || position_ >= items_.size())
            position_ = 0;
    } else {
        shuffleEnabled_ = true;
        position_ = 0;
    }
    shown_ = -1;
    showNext();
}

bool RadicalDrill::showNext()
{
    if (items_.isEmpty())
        return false;
    shown_ = position_;
    // With 3 items, position 2 shows item 2 and wraps the position back to 0.
    position_ = (position_ + 1) % items_.size();
    return true;
}

RadicalDrill::Judgement RadicalDrill::judge(const QString &text)
{
    // A key that types nothing (Shift, Caps Lock, an arrow) is no answer.
    if (shown_ < 0 || text.isEmpty())
        return Judgement::Ignored;
    const QString name = current();
    QStringList collected = mistakes();
    // The expected key is a single character, so text of two or more characters is always Wrong.
    if (text == expectedKey()) {
        if (collected.contains(name)) {
            // removeAll also drops any duplicate entries of the name.
            collected.removeAll(name);
            mistakesValue() = joinNames(collected);
            if (s_.save)
                s_.save();
        }
        showNext();
        return Judgement::Right;
    }
    if (!collected.contains(name)) {
        // Appending keeps the collection in the order of the first mistake, with the same trailing
        // '|' that joinNames writes.
        mistakesValue() += name + QLatin1Char('|');
        if (s_.save)
            s_.save();
    }
    // showNext is not called, so the same radical stays shown until it is answered right.
    return Judgement::Wrong;
}

void RadicalDrill::saveProgress()
{
    savedOrderValue() = joinNames(items_);
    // While the saved progress is being practised, Spra keeps the set it came from, so a later
    // resume reads pictures from the same folder.
    if (s_.settings.Pra != resumeContent())
        s_.settings.Spra = s_.settings.Pra;
    s_.settings.Snum = position_;
    if (s_.save)
        s_.save();
}

QString RadicalDrill::picturePath() const
{
    return shown_ < 0 ? QString() : folder_ + QLatin1Char('/') + current();
}

QString RadicalDrill::countText() const
{
    return shown_ < 0 ? QStringLiteral("字根数:") : QStringLiteral("字根数:%1个").arg(items_.size());
}

QString RadicalDrill::currentText() const
{
    return shown_ < 0 ? QStringLiteral("当前字根:") : QStringLiteral("当前字根:第%1个").arg(shown_ + 1);
}

QString RadicalDrill::progressText() const
{
    if (shown_ < 0)
        return QStringLiteral("进度:");
    // With 8 items and the fifth shown, 5 / 8 * 100 gives "62.50".
    const double percent = double(shown_ + 1) / items_.size() * 100;
    return QStringLiteral("进度:") + QString::number(percent, 'f', 2) + QLatin1Char('%');
}

QString RadicalDrill::hintHtml() const
{
    if (!s_.settings.Bm || shown_ < 0)
        return QString();
    return QStringLiteral(" <font color='red';><b>") + expectedKey() + QStringLiteral("</b></font>");
}
