// Split-diagram pictures drawn from the code tables, kept once drawn.
#pragma once

#include "charactercodes.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

/// Draws, for a character of a code table, a picture of the character, its full code and the
/// keys of that code (each with its keyboard zone), plus its shorter codes. Edition "86" is
/// encoded as GIF, "98" as JPEG, the formats the program asks for. Drawing needs a
/// QGuiApplication (the offscreen platform is enough); without one nothing is drawn.
class SplitPictureStore
{
public:
    /// Loads the table of an edition ("86" or "98"); false when the file cannot be read.
    bool loadTable(const QString &edition, const QString &path);
    /// Uses an already read table (tests).
    void setTable(const QString &edition, const CharacterCodes &codes);
    bool hasTable(const QString &edition) const { return m_tables.contains(edition); }

    /// The encoded picture of `character`; empty when the edition has no table, the character
    /// is not in it, or drawing is not possible.
    QByteArray picture(const QString &edition, const QString &character);
    /// The picture before encoding (null when it cannot be drawn).
    QImage draw(const QString &edition, const QString &character) const;

    /// Pictures kept at most; the cache starts afresh when it is full.
    static constexpr int cacheLimit = 4096;

private:
    QHash<QString, CharacterCodes> m_tables; // filled before the service starts, then read-only
    QMutex m_mutex;
    QHash<QString, QByteArray> m_cache; // edition + character -> encoded picture
};
