// The publisher's option controls: the stored settings behind them and their rules.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct Settings;

/// Reads and changes the publishing settings (`Dl`, `Fw`, `Fwtime`, `Fwzs`, `Zdhd`, `Zdhd2` to
/// `Zdhd5` and the thresholds) of one Settings object; every change is saved at once through the save
/// function. One object per publisher window: it keeps the flag that lets "选择全文" set the size box
/// without storing that size.
class PublisherOptions
{
public:
    /// How a metric's threshold is compared and stored.
    struct Metric {
        QString name;       ///< "击键", "速度", "码长", "回改", "退格", "选重", "键准"
        QString comparison; ///< "≥" or "≤"
        bool integer;       ///< stored truncated to an integer
    };

    /// The metrics in the order of the metric box.
    static const QList<Metric> &metrics();
    /// The metric called name; 击键 for an unknown name.
    static Metric metric(const QString &name);

    /// "跟打结束自动发文", "周期发文", "不处理".
    static QStringList modes();
    /// "乱序", "重打", "不处理".
    static QStringList otherwiseChoices();

    using SaveFunction = std::function<void()>;

    /// values must outlive the object; save is called after each change.
    PublisherOptions(Settings &values, SaveFunction save);

    /// The threshold stored for metric name.
    double threshold(const QString &name) const;
    /// The metric currently chosen (`Zdhd2`).
    Metric currentMetric() const;

    /// The seconds box and its label show only for "周期发文".
    bool secondsVisible() const;
    /// The mode box and the seconds box are disabled in solo practice.
    bool modeEnabled() const;

    void setSolo(bool on);
    /// Stores the mode; returns the warning "和下方自动换段功能重复，请选择不处理。" when it clashes with
    /// the automatic segment change (not solo, `Zdhd` on, "跟打结束自动发文"), else an empty text.
    QString setMode(const QString &mode);
    void setSeconds(int seconds);

    /// The next segment-size change is shown but not stored.
    void suppressNextSize() { suppressNextSize_ = true; }
    /// Stores size in `Fwzs` unless the change was suppressed (the flag is then cleared) or size is 0.
    /// Returns whether it was stored.
    bool setSegmentSize(int size);

    /// Stores `Zdhd`; returns the warning "和上方跟打结束自动发文功能重复，请选择不处理。" when turning it on
    /// clashes with the mode "跟打结束自动发文" outside solo practice, else an empty text.
    QString setAutoChange(bool on);
    void setMetric(const QString &name);
    /// Stores value in the key of the current metric, truncated for the integer metrics.
    void setThreshold(double value);
    void setOtherwise(const QString &choice);

private:
    Settings &values_;
    SaveFunction save_;
    bool suppressNextSize_ = false;
};
