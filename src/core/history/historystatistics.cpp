/*
 * Computes HistoryStatistics in one pass in the constructor. Consecutive sessions with the same
 * date form a Day, and each session's metrics feed that day's weighted sums and the bests of its
 * length band; the means are filled in after the loop. bandOf and the constructor share one band
 * table, and value decides whether a metric is present, so a 0 is never counted as a result.
 */
#include "core/history/historystatistics.h"

namespace
{

// Bands by characters typed: a short drill, a segment, an article, a long text.
const QVector<HistoryStatistics::Band> &bandLimits()
{
    // Built once, on first use; the -1 maximum marks the last band as open-ended.
    static const QVector<HistoryStatistics::Band> bands = [] {
        QVector<HistoryStatistics::Band> list(4);
        const struct {
            const char *name;
            int min;
            int max;
        } limits[] = {{"100字以下", 0, 99},
                      {"100–299字", 100, 299},
                      {"300–999字", 300, 999},
                      {"1000字及以上", 1000, -1}};
        for (int i = 0; i < list.size(); ++i) {
            list[i].name = QString::fromUtf8(limits[i].name);
            list[i].minCharacters = limits[i].min;
            list[i].maxCharacters = limits[i].max;
        }
        return list;
    }();
    return bands;
}

// A later session takes a best only by beating it: the date shown is when it was first reached.
void offer(HistoryStatistics::Best &best, double value, bool lower, const SessionRecord &s)
{
    // An unset best, one with no time, takes any value. After that a new value must be strictly
    // better, so a tie keeps the earlier session: with lower true, 2.1 replaces 2.3, but a second
    // 2.3 does not.
    if (best.isValid() && (lower ? value >= best.value : value <= best.value))
        return;
    best.value = value;
    best.at = s.finishedAt;
    best.title = s.title;
}

struct Weighted {
    double sum = 0;
    double weight = 0;
    double plainSum = 0;
    int count = 0;

    void add(double value, double w)
    {
        // sum holds each value times its weight: speed 100 over 60 s and speed 200 over 30 s give
        // (6000 + 6000) / 90 = 133.3, not the plain mean of 150.
        sum += value * w;
        weight += w;
        plainSum += value;
        ++count;
    }
    // Sessions without a usable weight (no time recorded) fall back to the plain mean.
    double mean() const { return weight > 0 ? sum / weight : count > 0 ? plainSum / count : 0; }
};

} // namespace

HistoryStatistics::HistoryStatistics(QVector<SessionRecord> sessions)
    : sessions_(std::move(sessions))
    , bands_(bandLimits())
{
    struct DaySums {
        Weighted speed, keystrokes, codeLength;
    };
    // sums runs parallel to days_, one entry per day, and is needed only until the means are set.
    QVector<DaySums> sums;
    for (const SessionRecord &s : sessions_) {
        const QDate date = s.finishedAt.date();
        // A new Day starts whenever the date differs from the previous session's, so the sessions
        // must already be sorted by time; unsorted input would split one date into several
        // entries.
        if (days_.isEmpty() || days_.last().date != date) {
            days_.append(Day());
            days_.last().date = date;
            sums.append(DaySums());
        }
        Day &day = days_.last();
        DaySums &sum = sums.last();
        ++day.sessions;
        day.characters += s.characters;
        day.seconds += s.seconds;
        bool hasSpeed = false;
        bool hasKeystrokes = false;
        bool hasCodeLength = false;
        const double speed = value(s, Speed, &hasSpeed);
        const double keystrokes = value(s, Keystrokes, &hasKeystrokes);
        const double codeLength = value(s, CodeLength, &hasCodeLength);
        // Every session counts toward its band, even one with no metric at all.
        Band &band = bands_[bandOf(s.characters)];
        ++band.sessions;
        if (hasSpeed) {
            sum.speed.add(speed, s.seconds);
            offer(band.speed, speed, false, s);
        }
        if (hasKeystrokes) {
            sum.keystrokes.add(keystrokes, s.seconds);
            offer(band.keystrokes, keystrokes, false, s);
        }
        if (hasCodeLength) {
            // 码长 is weighted by characters: 2.0 over 100 characters and 3.0 over 300 characters
            // average (200 + 900) / 400 = 2.75.
            sum.codeLength.add(codeLength, s.characters);
            offer(band.codeLength, codeLength, true, s);
        }
    }
    for (int i = 0; i < days_.size(); ++i) {
        // A day on which no session had the metric keeps 0, and value then reports it as missing.
        days_[i].speed = sums[i].speed.mean();
        days_[i].keystrokes = sums[i].keystrokes.mean();
        days_[i].codeLength = sums[i].codeLength.mean();
    }
}

int HistoryStatistics::totalCharacters() const
{
    int total = 0;
    // Summing the days gives the same total as summing the sessions, since each session falls in
    // exactly one day.
    for (const Day &d : days_)
        total += d.characters;
    return total;
}

int HistoryStatistics::bandOf(int characters)
{
    const QVector<Band> &bands = bandLimits();
    // Bands are tried shortest first: 250 characters passes band 0 (up to 99) and lands in band 1
    // (100–299). minCharacters is not consulted, so a negative count falls in band 0.
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].maxCharacters < 0 || characters <= bands[i].maxCharacters)
            return i;
    // Reached only if no band were open-ended.
    return bands.size() - 1;
}

QStringList HistoryStatistics::metricNames()
{
    return {QStringLiteral("速度"), QStringLiteral("击键"), QStringLiteral("码长")};
}

double HistoryStatistics::value(const SessionRecord &session, Metric metric, bool *has)
{
    const double v = metric == Speed        ? session.speed
                     : metric == Keystrokes ? session.keystrokes
                                            : session.codeLength;
    // A metric of 0 or below counts as missing.
    if (has)
        *has = v > 0;
    return v;
}

double HistoryStatistics::value(const Day &day, Metric metric, bool *has)
{
    const double v = metric == Speed ? day.speed : metric == Keystrokes ? day.keystrokes : day.codeLength;
    if (has)
        *has = v > 0;
    return v;
}
