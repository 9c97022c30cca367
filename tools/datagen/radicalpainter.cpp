/*
 * Renders one glyph of the Noto CJK font into a kSize square and judges whether the result holds
 * real ink. draw picks the glyph of the radical or of its host, and render centres it in an em box
 * and, for a host, repaints the part's box in red. check compares a picture with the font's own
 * .notdef rendering, so a tofu box is rejected. ink and colouredInk count pixels against fixed
 * thresholds, and being static they also work on saved images.
 */
#include "datagen/radicalpainter.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

namespace
{

const QColor kPaper(Qt::white);
const QColor kInk(0x20, 0x20, 0x20);
// Host grey 0xc8 gives qGray 200, which is just outside the ink test (< 200), while the red part
// gives about 92. So a host picture's ink is mostly its red part, and colouredInk counts only that
// part, because the grey fails the green < 100 test.
const QColor kHost(0xc8, 0xc8, 0xc8);
const QColor kPart(0xd0, 0x20, 0x20);

// The CJK ideographic em box of the Noto fonts: 0.88 em above the baseline, 0.12 em below.
constexpr qreal kEmAboveBaseline = 0.88;
// Fewer dark pixels than this cannot be a radical: the smallest, 丶, has several hundred.
constexpr int kMinInk = 40;

// Pixels where the two pictures differ in ink, as a share of the ink of the larger one.
qreal inkDifference(const QImage &a, const QImage &b)
{
    // Uses the same gray < 200 threshold as ink, walking a's size, so b must be at least as large
    // as a.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inkA = qGray(a.pixel(x, y)) < 200;
            const bool inkB = qGray(b.pixel(x, y)) < 200;
            differing += inkA != inkB ? 1 : 0;
        }
    }
    const int larger = qMax(RadicalPainter::ink(a), RadicalPainter::ink(b));
    // Dividing by the larger ink count makes two blank pictures give 0 instead of dividing by
    // zero.
    return larger == 0 ? 0.0 : qreal(differing) / larger;
}

} // namespace

RadicalPainter::RadicalPainter()
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // The em is 0.8 of the square: 128 of 160 pixels, leaving a margin of 16 on each side.
    em_ = kSize * 0.8;
    font.setPixelSize(int(em_));
    // The raw font may resolve to a different family than the one asked for; familyName reports
    // the family actually used.
    font_ = QRawFont::fromFont(font);
}

RadicalPainter::Picture RadicalPainter::draw(const Radical &radical) const
{
    Picture picture;
    if (!font_.isValid())
        return picture;
    const bool fromHost = !radical.host.isEmpty();
    const QVector<quint32> glyphs = font_.glyphIndexesForString(fromHost ? radical.host : radical.text);
    // One character, one glyph; index 0 is the font's .notdef.
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return picture;
    // An empty rect selects plain ink; for a host, the chart's part box is passed on for the red
    // overlay.
    picture.image = render(glyphs.first(), fromHost ? radical.part : QRectF());
    picture.source = fromHost ? Source::Host : Source::Glyph;
    return picture;
}

QImage RadicalPainter::notdef() const
{
    return render(0, QRectF());
}

QImage RadicalPainter::render(quint32 glyph, const QRectF &part) const
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kPaper);
    if (!font_.isValid())
        return image;
    const qreal margin = (kSize - em_) / 2;
    // Horizontally the glyph's advance is centred in the em box; vertically the baseline sits 0.88
    // em below its top, which is 16 + 112.64 = 128.64 pixels at em 128.
    const QPointF origin(margin + (em_ - font_.advancesForGlyphIndexes({glyph}).value(0).x()) / 2,
                         margin + em_ * kEmAboveBaseline);
    const QPainterPath path = font_.pathForGlyph(glyph).translated(origin);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The whole glyph is filled first, grey for a host; the same path is then filled again in red,
    // clipped to the part box.
    painter.fillPath(path, part.isEmpty() ? kInk : kHost);
    if (!part.isEmpty()) {
        // One chart eighth is em/8 = 16 pixels, so a 0..8 box covers the em box but not the
        // margin.
        const qreal eighth = em_ / 8;
        painter.setClipRect(QRectF(margin + part.left() * eighth, margin + part.top() * eighth,
                                   part.width() * eighth, part.height() * eighth));
        painter.fillPath(path, kPart);
    }
    return image;
}

QString RadicalPainter::check(const QImage &picture) const
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    // The size test comes before the .notdef comparison, which walks both images by the picture's
    // size.
    if (picture.size() != QSize(kSize, kSize))
        return QStringLiteral("a picture of %1×%2 pixels").arg(picture.width()).arg(picture.height());
    // kMinInk rejects pictures that are blank or nearly blank.
    if (ink(picture) < kMinInk)
        return QStringLiteral("blank");
    // The same box as .notdef, allowing for anti-aliasing at the edges.
    if (inkDifference(picture, notdef()) < 0.05)
        return QStringLiteral("the font's missing-glyph box");
    return QString();
}

int RadicalPainter::ink(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += qGray(picture.pixel(x, y)) < 200 ? 1 : 0;
    }
    return count;
}

// A red test on each channel, so grey and dark ink never count.
int RadicalPainter::colouredInk(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour(picture.pixel(x, y));
            count += colour.red() > 150 && colour.green() < 100 && colour.blue() < 100 ? 1 : 0;
        }
    }
    return count;
}
