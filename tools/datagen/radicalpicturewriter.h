// Writes the radical pictures of the drill window: "字根/<edition>/<set>/<key><radical>.png".
#pragma once

#include <QString>
#include <QStringList>

/// Draws every radical of the chart and writes it into "全部字根" and into each further set it belongs
/// to (RadicalChart::setNames()). Every picture is checked for ink before it is written.
class RadicalPictureWriter
{
public:
    struct Counts {
        int radicals = 0;  ///< radicals in the chart, both editions
        int written = 0;   ///< picture files written (the others were up to date)
        int fromHost = 0;  ///< radicals drawn as part of a host character
        int fromGlyph = 0; ///< radicals drawn from their own code point
    };

    static QString folder() { return QStringLiteral("字根"); }

    /// Writes the stale pictures under outDir; chartPath and inputs are the sources of every picture.
    /// Fails on a bad chart, a radical the font cannot draw or a picture without ink. Needs a
    /// QGuiApplication (fonts).
    static bool write(const QString &chartPath, const QStringList &inputs, const QString &outDir,
                      Counts &counts, QString &error);
};
