// Draws the picture of one radical from the installed CJK font, and tells a drawn picture from a blank.
#pragma once

#include "datagen/radicalchart.h"

#include <QImage>
#include <QRawFont>

/// Pictures of kSize × kSize pixels, dark ink on white. A radical with a code point is drawn from the
/// font's own glyph (no fallback font: a glyph the font lacks is a failure, not a box from elsewhere); one
/// without is drawn as its host character in grey with the part's box in red.
class RadicalPainter
{
public:
    static constexpr int kSize = 160;

    enum class Source { Glyph, Host, Missing };

    struct Picture {
        QImage image;
        Source source = Source::Missing;
    };

    /// The installed "Noto Sans CJK SC". Needs a QGuiApplication.
    RadicalPainter();

    /// The family the font database gave for the request; empty when no font was found.
    QString familyName() const { return font_.familyName(); }

    Picture draw(const Radical &radical) const;

    /// The font's .notdef glyph (its "tofu" box) placed as a radical would be.
    QImage notdef() const;

    /// Empty when picture shows something other than the .notdef box; else says what is wrong.
    QString check(const QImage &picture) const;

    /// Pixels that are not (nearly) white.
    static int ink(const QImage &picture);

    /// Pixels that are clearly red: the coloured part of a host-drawn picture.
    static int colouredInk(const QImage &picture);

private:
    QImage render(quint32 glyph, const QRectF &part) const;

    QRawFont font_;
    qreal em_ = 0;
};
