// The two practice collections: characters typed wrong and characters typed slowly.
#pragma once

#include <QString>
#include <QTime>

/// Distinct characters in order of first entry, fed on every growth of the typing area and kept in
/// "错字收集.txt" and "慢字收集.txt".
class CharacterCollections
{
public:
    /// What one change of the typing area tells the collections.
    struct Change {
        QString reference; ///< plain text of the reference page
        QString typed;     ///< plain text of the typing area
        QString title;     ///< current title ("错字收集" and "慢字收集" practise a collection)
        QString lastInput; ///< last committed input
        QTime now;
    };

    QString wrong() const { return wrong_; }
    QString slow() const { return slow_; }
    void setWrong(const QString &text) { wrong_ = text; }
    void setSlow(const QString &text) { slow_ = text; }

    /// Wrong-character collection: on growth, appends every mismatching reference character of the
    /// typed range (and, practising "错字收集", removes every one typed right).
    void feedWrong(const Change &change);

    /// Slow-character collection: on growth, the characters just typed join it when they came at
    /// `limitPerMinute` or slower (practising "慢字收集", faster ones leave it).
    void feedSlow(const Change &change, int limitPerMinute);

    /// Reads both files from folder; a file that does not open leaves its collection as it was.
    void load(const QString &folder);

    /// Writes each collection whose text differs from what its file in folder was last known to hold
    /// (read by load() or written here): a collection emptied by practice empties its file, so the
    /// characters do not come back at the next start, and one never filled makes no file.
    void save(const QString &folder) const;

    /// "错字收集.txt" and "慢字收集.txt".
    static const QString wrongFileName;
    static const QString slowFileName;

    /// Reads a collection file in the locale's encoding; ok is false when it does not open.
    static QString readFile(const QString &path, bool *ok);

    /// Replaces the file's content with text in the locale's encoding, atomically.
    static bool writeFile(const QString &path, const QString &text);

    /// Keeps the first occurrence of every character.
    static QString distinct(const QString &text);

private:
    QString wrong_;
    QString slow_;
    mutable QString wrongInFile_;
    mutable QString slowInFile_;
    int wrongBaseline_ = 0;
    int slowBaseline_ = 0;
    QTime lastGrowth_;
};
