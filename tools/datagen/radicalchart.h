// The radical charts of the two wubi editions, read from the chart file kept beside the generator.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

/// One radical of an edition: the key it lives on and how its picture is drawn.
struct Radical {
    QString edition; ///< "86" or "98"
    QChar key;       ///< a lower-case letter a–y
    /// The radical as text: its own code point, or a name in words when it has none.
    QString text;
    bool keyName = false; ///< the key's own radical (键名)
    /// For a radical without a code point: the character it is taken from and the box of the part,
    /// in eighths of the character's square. Empty host: the radical is drawn from text.
    QString host;
    QRectF part;

    /// key + text + ".png": the key first, as the drill window reads it.
    QString fileName() const { return key + text + QStringLiteral(".png"); }
};

/// Parser of the chart file (format described at its head) and the sets made from it.
class RadicalChart
{
public:
    struct Result {
        QVector<Radical> radicals;
        /// Empty when every line was understood; else names the first bad line.
        QString error;
    };

    /// Radicals in file order. Lines starting with "#" and empty lines are comments.
    static Result read(QIODevice &device);

    /// The set folders of one edition besides "全部字根": the five zones and "键名字根".
    static QStringList setNames();

    /// Whether radical belongs to the set named (any name of setNames(), or "全部字根").
    static bool inSet(const Radical &radical, const QString &set);

    /// The folder of all radicals of an edition.
    static QString allSet() { return QStringLiteral("全部字根"); }
};
