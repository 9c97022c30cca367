// One curve of the speed chart: the samples of a session as text, and the points drawn from it.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

/// A series of chart samples kept as text: each sample with 2 decimals followed by one blank,
/// the last one included ("5.43 6.98 "). The text is what the main window sends to the chart.
class ChartSeries
{
public:
    /// The points of a plotted series: x is the item index, y the item truncated toward zero.
    struct Points {
        QVector<double> x;
        QVector<double> y;
    };

    /// Appends value with 2 decimals and a blank.
    void append(double value);
    /// Empties the series (a new session).
    void clear() { text_.clear(); }

    const QString &text() const { return text_; }
    bool isEmpty() const { return text_.isEmpty(); }

    /// The items of a series text, cut at every single blank; the empty remainder after a final
    /// blank is not an item, so n samples give n items. An empty text has no items.
    static QStringList items(const QString &series);

    /// The points to draw for a series text: item i at (i, value truncated toward zero); an item
    /// that is not a finite number lies at 0.
    static Points points(const QString &series);

private:
    QString text_;
};
