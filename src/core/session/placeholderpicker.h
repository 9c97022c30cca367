// Stand-ins for blanks and "<" while the reference markup is built.
#pragma once

#include <QChar>
#include <QString>
#include <QVector>

class RandomSource;

/// Chooses two distinct rare symbols that the current text does not contain.
class PlaceholderPicker
{
public:
    /// Number of symbols in the pool.
    static constexpr int kPoolSize = 467;
    /// Shuffles of the pool tried per text before the last pair is kept.
    static constexpr int kMaxAttempts = 1000;

    PlaceholderPicker();

    /// Shuffles the pool until neither of its first two symbols occurs in text (at most kMaxAttempts
    /// shuffles; after that the last pair stays).
    void choose(const QString &text, RandomSource &random);

    QChar blank() const { return blank_; }
    QChar lessThan() const { return lessThan_; }
    /// Shuffles used by the last choice.
    int attempts() const { return attempts_; }

    /// The symbol pool (box drawing, arrows, shapes, blocks and technical signs).
    static QVector<QChar> pool();

private:
    QVector<QChar> pool_;
    QChar blank_;
    QChar lessThan_;
    int attempts_ = 0;
};
