/*
 * Draws and caches pictures that show how a character is typed in a loaded code edition. Tables
 * are installed per edition through loadTable or setTable. picture looks up a cache keyed by
 * edition and character; on a miss it draws the picture with draw, encodes it (GIF for edition
 * "86", JPEG otherwise) and stores the bytes. One mutex guards both the tables and the cache, and
 * replacing a table empties the cache so no picture from the old table survives.
 */
#include "splitpicturestore.h"

#include "gifencoder.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QPainter>

namespace
{

const QRgb paper = qRgb(255, 255, 255);
const QRgb ink = qRgb(34, 34, 34);
const QRgb accent = qRgb(42, 111, 201);
const QRgb keyFill = qRgb(232, 240, 251);

/// The keyboard zone (区位) of a letter key: the row's zone and the key's place in it.
QString zone(QChar key)
{
    // Each row lists its keys in zone order, and a key's zone is row number times ten plus its
    // place; for example 'j' is at index 1 of row 2, giving 22.
    static const QString rows[] = {QStringLiteral("gfdsa"), QStringLiteral("hjklm"), QStringLiteral("trewq"),
                                   QStringLiteral("yuiop"), QStringLiteral("nbvcx")};
    for (int r = 0; r < 5; ++r) {
        const int at = rows[r].indexOf(key.toLower());
        if (at >= 0)
            return QString::number((r + 1) * 10 + at + 1);
    }
    // Characters found in no row, such as digits or punctuation, get an empty label.
    return QString();
}

/// The blends between paper and the two inks that antialiased drawing produces.
QVector<QRgb> palette()
{
    // Sixteen steps from paper to each ink, plus the key fill, make 33 colours. i = 0 is paper and
    // i = 15 is the ink itself; the red of ink at step i is 255 + (34 - 255) * i / 15.
    QVector<QRgb> colours;
    for (const QRgb to : {ink, accent}) {
        for (int i = 0; i < 16; ++i) {
            const auto mix = [i](int a, int b) { return a + (b - a) * i / 15; };
            colours.append(qRgb(mix(qRed(paper), qRed(to)), mix(qGreen(paper), qGreen(to)),
                                mix(qBlue(paper), qBlue(to))));
        }
    }
    colours.append(keyFill);
    return colours;
}

QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

bool SplitPictureStore::loadTable(const QString &edition, const QString &path)
{
    CharacterCodes codes;
    // A failed load leaves any earlier table for this edition in place.
    if (!codes.loadFile(path))
        return false;
    setTable(edition, codes);
    return true;
}

void SplitPictureStore::setTable(const QString &edition, const CharacterCodes &codes)
{
    QMutexLocker lock(&m_mutex);
    m_tables.insert(edition, codes);
    // Cached pictures may come from the replaced table, so all of them are dropped.
    m_cache.clear();
}

QImage SplitPictureStore::draw(const QString &edition, const QString &character) const
{
    const auto table = m_tables.constFind(edition);
    // Text drawing needs a QGuiApplication, so without one, or for an unknown edition, no picture
    // is made.
    if (table == m_tables.constEnd() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QImage();
    const QString code = table->fullCode(character);
    if (code.isEmpty())
        return QImage();
    // The short codes are the character's other codes; the full code is removed so it is not
    // listed twice.
    QStringList shorter = table->codes(character);
    shorter.removeAll(code);

    const int keySize = 40, gap = 6;
    // The width grows with the code: 150 pixels for the square, 46 per key and a 20-pixel margin.
    // A four-key code needs 150 + 184 + 20 = 354; shorter codes keep the 300 minimum.
    const int width = qMax(300, 150 + code.size() * (keySize + gap) + 20);
    QImage image(width, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The character in a writing square.
    const QRect square(16, 16, 120, 120);
    p.setPen(QPen(QColor(accent), 1, Qt::DashLine));
    p.drawRect(square);
    p.drawLine(square.center().x(), square.top(), square.center().x(), square.bottom());
    p.drawLine(square.left(), square.center().y(), square.right(), square.center().y());
    p.setPen(QColor(ink));
    p.setFont(font(96));
    p.drawText(square, Qt::AlignCenter, character);

    // The code and its keys.
    p.setFont(font(18, true));
    p.drawText(QRect(150, 16, width - 160, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1编码：%2").arg(edition, code));
    for (int i = 0; i < code.size(); ++i) {
        const QRect key(150 + i * (keySize + gap), 52, keySize, keySize);
        p.setPen(QPen(QColor(accent), 2));
        p.setBrush(QColor(keyFill));
        p.drawRoundedRect(key, 6, 6);
        p.setPen(QColor(accent));
        p.setFont(font(22, true));
        p.drawText(key, Qt::AlignCenter, code.at(i).toUpper());
        p.setFont(font(12));
        p.setPen(QColor(ink));
        p.drawText(QRect(key.left(), key.bottom() + 2, keySize, 16), Qt::AlignCenter, zone(code.at(i)));
    }
    if (!shorter.isEmpty()) {
        p.setFont(font(14));
        p.drawText(QRect(150, 116, width - 160, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("简码：%1").arg(shorter.join(QLatin1Char(' '))));
    }
    p.end();
    // Mapping to the fixed palette without dithering yields a small indexed image, with each pixel
    // taking its nearest palette colour.
    return image.convertToFormat(QImage::Format_Indexed8, palette(), Qt::ThresholdDither | Qt::AvoidDither);
}

QByteArray SplitPictureStore::picture(const QString &edition, const QString &character)
{
    const QString key = edition + QLatin1Char('/') + character;
    QMutexLocker lock(&m_mutex);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return cached.value();
    // Drawn under the lock: text rendering is kept to one thread at a time.
    const QImage image = draw(edition, character);
    // Failed draws are not cached, so they are tried again on every request.
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    // Edition 86 pictures are encoded as GIF; every other edition is saved as JPEG at quality 90
    // after the alpha channel is dropped.
    if (edition == QLatin1String("86")) {
        bytes = GifEncoder::encode(image);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90))
            return QByteArray();
    }
    // When full, the cache is emptied whole instead of evicting single entries, which keeps it at
    // no more than cacheLimit entries.
    if (m_cache.size() >= cacheLimit)
        m_cache.clear();
    m_cache.insert(key, bytes);
    return bytes;
}
