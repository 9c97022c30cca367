/*
 * Reads and writes the publisher's options in a Settings object held by reference, calling the
 * save function after every change. The metric table fixes each metric's comparison sign and
 * whether its threshold is a whole number, while thresholdKey maps the same names to the Settings
 * member holding that threshold, so threshold() and setThreshold() reach a real or an integer
 * field through member pointers. The setters for the after-session mode and for automatic segment
 * change return a warning when both would be on while Dl is off.
 */
#include "core/text/publisheroptions.h"

#include "core/app/settings.h"

#include <QHash>
#include <QList>

namespace
{

const QString kAfterSession = QStringLiteral("跟打结束自动发文");

/// The settings member holding a metric's threshold: a real one, or an integer one (truncated).
struct ThresholdKey {
    // In every table entry exactly one of the two pointers is set and the other stays null.
    double Settings::*real = nullptr;
    int Settings::*integer = nullptr;
};

ThresholdKey thresholdKey(const QString &metric)
{
    static const QHash<QString, ThresholdKey> keys = {
        {QStringLiteral("击键"), {&Settings::Zdhd3, nullptr}},
        {QStringLiteral("速度"), {&Settings::Zdhd4, nullptr}},
        {QStringLiteral("码长"), {&Settings::Fwmc, nullptr}},
        {QStringLiteral("回改"), {nullptr, &Settings::Fwhg}},
        {QStringLiteral("退格"), {nullptr, &Settings::Fwtg}},
        {QStringLiteral("选重"), {nullptr, &Settings::Fwxc}},
        {QStringLiteral("键准"), {&Settings::Fwjz, nullptr}},
    };
    // An unknown metric falls back to the key of 击键, matching metric()'s fallback to the table's
    // first entry.
    return keys.value(metric, keys.value(QStringLiteral("击键")));
}

} // namespace

const QList<PublisherOptions::Metric> &PublisherOptions::metrics()
{
    static const QList<Metric> table = {
        {QStringLiteral("击键"), QStringLiteral("≥"), false},
        {QStringLiteral("速度"), QStringLiteral("≥"), false},
        {QStringLiteral("码长"), QStringLiteral("≤"), false},
        {QStringLiteral("回改"), QStringLiteral("≤"), true},
        {QStringLiteral("退格"), QStringLiteral("≤"), true},
        {QStringLiteral("选重"), QStringLiteral("≤"), true},
        {QStringLiteral("键准"), QStringLiteral("≥"), false},
    };
    return table;
}

PublisherOptions::Metric PublisherOptions::metric(const QString &name)
{
    for (const Metric &m : metrics()) {
        if (m.name == name)
            return m;
    }
    // Unknown names, an empty Zdhd2 for one, give the first entry, 击键.
    return metrics().first();
}

QStringList PublisherOptions::modes()
{
    return {kAfterSession, QStringLiteral("周期发文"), QStringLiteral("不处理")};
}

QStringList PublisherOptions::otherwiseChoices()
{
    return {QStringLiteral("乱序"), QStringLiteral("重打"), QStringLiteral("不处理")};
}

PublisherOptions::PublisherOptions(Settings &values, SaveFunction save)
    : values_(values)
    , save_(std::move(save))
{
}

double PublisherOptions::threshold(const QString &name) const
{
    const ThresholdKey key = thresholdKey(metric(name).name);
    // Integer thresholds are widened to double, e.g. Fwhg 3 gives 3.0.
    return key.real ? values_.*key.real : values_.*key.integer;
}

PublisherOptions::Metric PublisherOptions::currentMetric() const
{
    return metric(values_.Zdhd2);
}

bool PublisherOptions::secondsVisible() const
{
    // The seconds box shows only for the exact mode text 周期发文.
    return values_.Fw == QStringLiteral("周期发文");
}

bool PublisherOptions::modeEnabled() const
{
    // Dl, set through setSolo, turns the mode choice off.
    return !values_.Dl;
}

void PublisherOptions::setSolo(bool on)
{
    values_.Dl = on;
    save_();
}

QString PublisherOptions::setMode(const QString &mode)
{
    QString warning;
    // The warning is only returned; the mode is stored and saved either way.
    if (mode == kAfterSession && !values_.Dl && values_.Zdhd)
        warning = QStringLiteral("和下方自动换段功能重复，请选择不处理。");
    values_.Fw = mode;
    save_();
    return warning;
}

void PublisherOptions::setSeconds(int seconds)
{
    values_.Fwtime = seconds;
    save_();
}

bool PublisherOptions::setSegmentSize(int size)
{
    // While suppressNextSize_ is set, one call is ignored and clears the flag, so that value is
    // neither stored nor saved.
    if (suppressNextSize_) {
        suppressNextSize_ = false;
        return false;
    }
    // Size 0 is refused without saving and also returns false.
    if (size == 0)
        return false;
    values_.Fwzs = size;
    save_();
    return true;
}

QString PublisherOptions::setAutoChange(bool on)
{
    QString warning;
    // The warning is only returned; Zdhd is stored and saved either way.
    if (on && !values_.Dl && values_.Fw == kAfterSession)
        warning = QStringLiteral("和上方跟打结束自动发文功能重复，请选择不处理。");
    values_.Zdhd = on;
    save_();
    return warning;
}

void PublisherOptions::setMetric(const QString &name)
{
    values_.Zdhd2 = name;
    save_();
}

void PublisherOptions::setThreshold(double value)
{
    const ThresholdKey key = thresholdKey(currentMetric().name);
    // The value goes to the current metric's member; an integer member truncates toward zero, e.g.
    // 2.9 stores 2 and -1.5 stores -1.
    if (key.real)
        values_.*key.real = value;
    else
        values_.*key.integer = int(value);
    save_();
}

void PublisherOptions::setOtherwise(const QString &choice)
{
    values_.Zdhd5 = choice;
    save_();
}
