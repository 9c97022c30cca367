/*
 * Derives a session's figures from elapsed time and key counters, keeps their two-decimal texts
 * for the result row, and tracks peaks across sessions. compute runs repeatedly during a session.
 * resetSession clears session values and samples but not the peaks. finishPeaks rounds the peaks
 * when a session ends.
 */
#include "core/session/sessionmetrics.h"

#include <algorithm>
#include <cmath>

namespace
{

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

void SessionMetrics::compute(const Input &in)
{
    // Example: 30000 ms gives 0.5 minutes; position 120 with a first commit of 20 counts 100
    // characters, so speed is 200 per minute.
    minutes_ = in.elapsedMs / 60000.0;
    const double secs = minutes_ * 60.0;
    // Characters of the first commit are not counted; the max keeps a position before its end at
    // 0.
    counted_ = std::max(0, in.position - in.firstCommitLength);

    // The first tick of a session may see no time at all: show 0 rather than infinity.
    speed_ = minutes_ > 0.0 ? counted_ / minutes_ : 0.0;
    speedText_ = fixed2(speed_);
    if (speed_ > 0.0) {
        if (in.collectSamples)
            speedSamples_.append(speed_);
        // A zero peak means none yet, so the first positive speed sets it.
        if (peakSpeed_ == 0.0 || speed_ > peakSpeed_)
            peakSpeed_ = speed_;
    }

    // With 250 keys over those 30 seconds the rate is 8.33.
    keyRate_ = secs > 0.0 ? in.keys.keys / secs : 0.0;
    keyRateText_ = fixed2(keyRate_);
    if (keyRate_ > 0.0) {
        if (in.collectSamples)
            keySamples_.append(keyRate_);
        if (peakKeyRate_ == 0.0 || keyRate_ > peakKeyRate_)
            peakKeyRate_ = keyRate_;
    }

    if (counted_ == 0) {
        codeLength_ = 0.0;
        codeLengthText_ = QStringLiteral("0.00");
    } else {
        codeLength_ = double(in.keys.keys) / counted_;
        codeLengthText_ = fixed2(codeLength_);
        // The sample and best value need at least two counted characters; 250 keys over 100
        // characters give 2.50.
        if (codeLength_ > 0.0 && counted_ >= 2) {
            if (in.collectSamples)
                codeSamples_.append(codeLength_);
            // The best code length is the lowest one, unlike the other two peaks.
            if (bestCodeLength_ == 0.0 || codeLength_ < bestCodeLength_)
                bestCodeLength_ = codeLength_;
        }
    }

    const int keys = in.keys.keys;
    // Backspaces and retype keys count against accuracy: 250 keys with 10 backspaces and 5 retype
    // keys give 94.00%.
    accuracy_ = keys == 0 ? 0.0 : double(keys - in.keys.allBackspaces - in.keys.retypeKeys) / keys * 100.0;
    accuracyText_ = fixed2(accuracy_) + QLatin1Char('%');

    // The word share is capped at 100%.
    const double words = counted_ == 0 ? 0.0 : std::min(1.0, double(in.wordCharacters) / counted_);
    wordText_ = fixed2(words * 100.0) + QLatin1Char('%');

    handText_ = handRatioText(in.keys.leftHand, in.keys.rightHand);
}

void SessionMetrics::resetSession()
{
    minutes_ = 0.0;
    counted_ = 0;
    speed_ = keyRate_ = codeLength_ = accuracy_ = 0.0;
    speedText_.clear();
    keyRateText_.clear();
    codeLengthText_.clear();
    accuracyText_.clear();
    handText_.clear();
    wordText_.clear();
    speedSamples_.clear();
    keySamples_.clear();
    codeSamples_.clear();
}

void SessionMetrics::finishPeaks()
{
    peakSpeed_ = round2(peakSpeed_);
    peakKeyRate_ = round2(peakKeyRate_);
    bestCodeLength_ = round2(bestCodeLength_);
}

double SessionMetrics::penalisedSpeed(int wrongCount) const
{
    // Example: 100 characters in 0.5 minutes with 2 wrong give (100 − 10) ÷ 0.5 = 180; many wrong
    // characters make it negative.
    return minutes_ > 0.0 ? (counted_ - 5.0 * wrongCount) / minutes_ : 0.0;
}

QString SessionMetrics::peakText() const
{
    // QString::number without a format drops trailing zeros, so a peak of 200.50 reads 200.5.
    return QString::number(round2(peakSpeed_)) + QLatin1Char('/') + QString::number(round2(peakKeyRate_)) +
           QLatin1Char('/') + QString::number(round2(bestCodeLength_));
}

QStringList SessionMetrics::rowCells(const RowInput &row) const
{
    return {speedText_,
            keyRateText_,
            codeLengthText_,
            QString::number(row.position),
            row.timeText,
            QString::number(row.keys.committedBackspaces),
            QString::number(row.keys.imeBackspaces()),
            QString::number(row.keys.enters),
            QString::number(row.keys.keys),
            QString::number(row.keys.selections),
            accuracyText_,
            handText_,
            QString::number(row.retypeCount),
            wordText_,
            row.listenMode ? QStringLiteral("--") : QString::number(row.wrongCount)};
}

QString SessionMetrics::handRatioText(int left, int right)
{
    // One-handed typing has no finite ratio and reads ±100.00%; otherwise 30 left and 20 right
    // keys give 150.00%.
    if (left == 0 && right > 0)
        return QStringLiteral("-100.00%");
    if (left > 0 && right == 0)
        return QStringLiteral("+100.00%");
    if (left == 0 && right == 0)
        return QStringLiteral("0.00%");
    return fixed2(double(left) / right * 100.0) + QLatin1Char('%');
}

QString SessionMetrics::speedColour(double speed)
{
    // Thresholds are tested from the highest down and the first match wins: 210 is green.
    if (speed >= 220)
        return QStringLiteral("red");
    if (speed >= 200)
        return QStringLiteral("green");
    if (speed >= 180)
        return QStringLiteral("blue");
    return QString();
}

QString SessionMetrics::keystrokeColour(double rate)
{
    if (rate >= 10)
        return QStringLiteral("red");
    if (rate >= 9)
        return QStringLiteral("green");
    if (rate >= 8)
        return QStringLiteral("blue");
    return QString();
}

QString SessionMetrics::codeLengthColour(double codeLength)
{
    // Lower is better here, so the bounds rise: 1.9 is green.
    if (codeLength <= 1.8)
        return QStringLiteral("red");
    if (codeLength <= 2.0)
        return QStringLiteral("green");
    if (codeLength <= 2.2)
        return QStringLiteral("blue");
    return QString();
}
