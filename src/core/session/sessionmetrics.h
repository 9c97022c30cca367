// Speed, keystroke rate, code length and the further fields of a session.
#pragma once

#include "core/session/chartseries.h"
#include "core/session/keycounters.h"

#include <QString>
#include <QStringList>

/// Turns the session counters into the numbers and texts a typist is judged by. Recomputed on
/// every tick; the peaks live for the whole program run.
class SessionMetrics
{
public:
    /// What one computation reads.
    struct Input {
        qint64 elapsedMs = 0;
        int position = 0;
        int firstCommitLength = 0;
        KeyCounters keys;
        int wordCharacters = 0;
        bool collectSamples = false; ///< `OpenChartFlag`
    };

    /// What the 15 result columns show besides the computed fields.
    struct RowInput {
        int position = 0;
        QString timeText;
        KeyCounters keys;
        int retypeCount = 0;
        int wrongCount = 0;
        bool listenMode = false; ///< 错字 reads "--"
    };

    /// Computes every value and text from input; feeds the chart samples and the peaks.
    void compute(const Input &input);

    /// Session values and texts back to zero and empty; the peaks stay.
    void resetSession();

    /// Rounds the three peaks to 2 decimals (end of a session).
    void finishPeaks();

    double minutes() const { return minutes_; }
    double seconds() const { return minutes_ * 60.0; }
    int countedCharacters() const { return counted_; }
    double speed() const { return speed_; }
    double keystrokeRate() const { return keyRate_; }
    double codeLength() const { return codeLength_; }
    /// 键准 in percent, unrounded.
    double accuracy() const { return accuracy_; }

    /// (counted characters − 5 × wrong) ÷ minutes: one wrong character costs five.
    double penalisedSpeed(int wrongCount) const;

    QString speedText() const { return speedText_; }
    /// The end of a session replaces the 速度 text by "penalised/unpenalised".
    void setSpeedText(const QString &text) { speedText_ = text; }
    QString keystrokeText() const { return keyRateText_; }
    QString codeLengthText() const { return codeLengthText_; }
    QString accuracyText() const { return accuracyText_; }
    QString handText() const { return handText_; }
    QString wordText() const { return wordText_; }

    double peakSpeed() const { return peakSpeed_; }
    double peakKeystrokeRate() const { return peakKeyRate_; }
    double bestCodeLength() const { return bestCodeLength_; }
    /// "peak speed/peak keystroke rate/best code length", shortest form of each.
    QString peakText() const;

    /// The chart samples of this session (collected only with `collectSamples`).
    QString speedSamples() const { return speedSamples_.text(); }
    QString keystrokeSamples() const { return keySamples_.text(); }
    QString codeLengthSamples() const { return codeSamples_.text(); }

    /// The 15 cells of a result row: 速度 击键 码长 字数 时间 回改 退格 回车 键数 选重 键准 键法 重打 打词
    /// 错字.
    QStringList rowCells(const RowInput &row) const;

    /// 键法: left ÷ right × 100 with the cases of one-handed and no typing.
    static QString handRatioText(int left, int right);

    /// The colour ("red", "green", "blue" or empty) of the 速度, 击键 and 码长 cells.
    static QString speedColour(double speed);
    static QString keystrokeColour(double rate);
    static QString codeLengthColour(double codeLength);

    /// A number with 2 decimals.
    static QString fixed2(double value) { return QString::number(value, 'f', 2); }

private:
    double minutes_ = 0.0;
    int counted_ = 0;
    double speed_ = 0.0;
    double keyRate_ = 0.0;
    double codeLength_ = 0.0;
    double accuracy_ = 0.0;
    QString speedText_;
    QString keyRateText_;
    QString codeLengthText_;
    QString accuracyText_;
    QString handText_;
    QString wordText_;
    double peakSpeed_ = 0.0;
    double peakKeyRate_ = 0.0;
    double bestCodeLength_ = 0.0;
    ChartSeries speedSamples_;
    ChartSeries keySamples_;
    ChartSeries codeSamples_;
};
