// What the statistics window shows of a stretch of the practice history.
#pragma once

#include "core/history/sessionrecord.h"

#include <QDate>
#include <QString>
#include <QVector>

/// Series, per-day sums and personal bests of a list of finished sessions (oldest first). A
/// session without a 击键 or 码长 (no keys were counted, shown as 0) has no value for that metric:
/// it is left out of that curve, that day's mean and that best rather than read as zero.
class HistoryStatistics
{
public:
    enum Metric { Speed, Keystrokes, CodeLength };

    struct Day {
        QDate date;
        int sessions = 0;
        int characters = 0;
        double seconds = 0;
        /// Over the whole day: speed and 击键 weighted by time, 码长 by characters. 0 when no
        /// session of the day has the metric.
        double speed = 0;
        double keystrokes = 0;
        double codeLength = 0;
    };

    struct Best {
        double value = 0;
        QDateTime at;
        QString title;
        bool isValid() const { return at.isValid(); }
    };

    /// Sessions of [minCharacters, maxCharacters] characters typed; maxCharacters < 0 is open.
    struct Band {
        QString name;
        int minCharacters = 0;
        int maxCharacters = -1;
        int sessions = 0;
        Best speed;      ///< highest
        Best keystrokes; ///< highest
        Best codeLength; ///< lowest
    };

    explicit HistoryStatistics(QVector<SessionRecord> sessions = {});

    const QVector<SessionRecord> &sessions() const { return sessions_; }
    bool isEmpty() const { return sessions_.isEmpty(); }
    /// Days with at least one session, oldest first.
    const QVector<Day> &days() const { return days_; }
    /// Every band, shortest first, also those without a session.
    const QVector<Band> &bands() const { return bands_; }
    int totalCharacters() const;

    /// The band a session of `characters` characters typed falls in.
    static int bandOf(int characters);
    static QStringList metricNames();
    /// The metric of a session or day; false in `has` when it has none.
    static double value(const SessionRecord &session, Metric metric, bool *has = nullptr);
    static double value(const Day &day, Metric metric, bool *has = nullptr);

private:
    QVector<SessionRecord> sessions_;
    QVector<Day> days_;
    QVector<Band> bands_;
};
