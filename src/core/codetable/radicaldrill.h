// The radical drill: which radical picture comes next, whether a key answers it, and what is kept of it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class RandomSource;
struct Settings;

/// One window's drill over the pictures of "字根/<edition>/<set>/", whose file names start with the
/// radical's key. The edition (`Zgver`), the content (`Pra`), the mistakes collections (`Wro`, `Wro2`),
/// the saved progress (`Sitem`, `Sitem2`, `Spra`, `Snum`) and the hint switch (`Bm`) live in the
/// settings; the list and the position belong to the drill.
class RadicalDrill
{
public:
    struct Services {
        Settings &settings;
        std::function<bool()> save; ///< writes the settings after a change
        RandomSource &random;       ///< the shuffle
        QString root;               ///< the absolute "字根" folder
    };

    static QString mistakesContent() { return QStringLiteral("错字收集"); }
    static QString resumeContent() { return QStringLiteral("上次进度"); }
    static QString allSet() { return QStringLiteral("全部字根"); }

    enum class Judgement {
        Ignored, ///< nothing to judge: an empty list, or a key that types nothing
        Right,   ///< the radical's key: the next radical is shown
        Wrong,   ///< the radical stays and is in the mistakes collection
    };

    /// The services must outlive the drill. Nothing is loaded yet.
    explicit RadicalDrill(Services services);

    /// The editions: the folders of the root, by name.
    QStringList editions() const;
    /// The contents of the current edition: its set folders by name, then the mistakes collection and
    /// the saved progress.
    QStringList contents() const;

    /// `Zgver` = edition, saved; the caller refills the contents and chooses one.
    void chooseEdition(const QString &edition);
    /// `Pra` = content, saved, and the set loaded.
    void chooseContent(const QString &content);
    /// `Bm` = on, saved.
    void setHint(bool on);

    /// Loads the list of `Pra`, then shuffles and restarts.
    void load();
    /// Shuffles the list and shows its first radical, or resumes the saved progress when `Pra` is it.
    void shuffleAndRestart();
    /// Shows the radical at the position and advances, back to the first after the last. False when
    /// the list is empty.
    bool showNext();
    /// Judges text typed while a radical is shown.
    Judgement judge(const QString &text);
    /// Saves the list and the position as the edition's progress.
    void saveProgress();

    /// `Zgver`, `Pra` and `Bm` as the settings hold them.
    QString edition() const;
    QString content() const;
    bool hintOn() const;

    const QStringList &items() const { return items_; }
    /// Index of the radical shown next.
    int position() const { return position_; }
    /// The radical shown (its file name), empty before the first.
    QString current() const { return shown_ < 0 ? QString() : items_.value(shown_); }
    /// Its key: the file name's first character.
    QString expectedKey() const { return current().left(1); }
    /// The picture of the radical shown; empty when none is.
    QString picturePath() const;
    /// False while the saved progress is practised: its order is the saved one.
    bool shuffleEnabled() const { return shuffleEnabled_; }
    /// The mistakes collection of the edition, in order.
    QStringList mistakes() const;

    /// "字根数:%1个", "当前字根:第%1个" and "进度:%1%" for the radical shown; bare captions when none is.
    QString countText() const;
    QString currentText() const;
    QString progressText() const;
    /// The key in red when `Bm` is on and a radical is shown; else empty.
    QString hintHtml() const;

private:
    bool secondEdition() const;
    QString &mistakesValue() const;
    QString &savedOrderValue() const;
    QString editionFolder() const;
    void shuffle();

    Services s_;
    QStringList items_;
    QString folder_;
    int position_ = 0;
    int shown_ = -1;
    bool shuffleEnabled_ = true;
};
