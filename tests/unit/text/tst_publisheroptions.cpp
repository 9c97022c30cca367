// The publisher's option rules: thresholds per metric, truncation, visibility, warnings, the size box.
#include "core/app/settings.h"
#include "core/text/publisheroptions.h"

#include <QtTest>

class TestPublisherOptions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultsPerMetric_data();
    void defaultsPerMetric();
    void thresholdGoesToTheCurrentMetric_data();
    void thresholdGoesToTheCurrentMetric();
    void visibility_data();
    void visibility();
    void modeWarning_data();
    void modeWarning();
    void autoChangeWarning_data();
    void autoChangeWarning();
    void segmentSize();
    void wholeArticleThenReopenKeepsStoredSize();

private:
    // The Settings that PublisherOptions edits in place; init resets it, so each case starts from
    // the defaults.
    Settings values_;
    // Counts calls of the save callback handed to PublisherOptions, which shows which setters
    // persist and how often.
    int saves_ = 0;
};

void TestPublisherOptions::init()
{
    values_ = Settings();
    saves_ = 0;
}

void TestPublisherOptions::defaultsPerMetric_data()
{
    QTest::addColumn<QString>("metric");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<double>("value");
    // Each metric's default threshold comes from the default Settings. The comparison sign comes
    // from the static metric table, not from an options object.
    QTest::newRow("击键") << "击键"
                          << "≥" << 10.0;
    QTest::newRow("速度") << "速度"
                          << "≥" << 200.0;
    QTest::newRow("码长") << "码长"
                          << "≤" << 2.0;
    QTest::newRow("回改") << "回改"
                          << "≤" << 0.0;
    QTest::newRow("退格") << "退格"
                          << "≤" << 0.0;
    QTest::newRow("选重") << "选重"
                          << "≤" << 0.0;
    QTest::newRow("键准") << "键准"
                          << "≥" << 100.0;
}

void TestPublisherOptions::defaultsPerMetric()
{
    QFETCH(QString, metric);
    QFETCH(QString, comparison);
    QFETCH(double, value);
    // The lambda captures this, so every save made by the options bumps this test object's
    // counter.
    PublisherOptions options(values_, [this] { ++saves_; });
    QCOMPARE(PublisherOptions::metric(metric).comparison, comparison);
    QCOMPARE(options.threshold(metric), value);
    options.setMetric(metric);
    // setMetric records the chosen metric's name in Zdhd2 and saves once.
    QCOMPARE(values_.Zdhd2, metric);
    QCOMPARE(options.currentMetric().name, metric);
    QCOMPARE(saves_, 1);
}

void TestPublisherOptions::thresholdGoesToTheCurrentMetric_data()
{
    QTest::addColumn<QString>("metric");
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("stored");
    QTest::newRow("击键 keeps fractions") << "击键" << 8.75 << 8.75;
    QTest::newRow("速度 keeps fractions") << "速度" << 150.5 << 150.5;
    QTest::newRow("码长 keeps fractions") << "码长" << 2.35 << 2.35;
    // 回改, 退格 and 选重 are truncated toward zero (3.9 → 3, 1.99 → 1, 0.5 → 0), while the other
    // metrics keep fractions.
    QTest::newRow("回改 truncated") << "回改" << 3.9 << 3.0;
    QTest::newRow("退格 truncated") << "退格" << 1.99 << 1.0;
    QTest::newRow("选重 truncated") << "选重" << 0.5 << 0.0;
    QTest::newRow("键准 keeps fractions") << "键准" << 97.5 << 97.5;
    // 999999999 fits in an int, so truncation leaves a large whole value unchanged.
    QTest::newRow("large integer") << "回改" << 999999999.0 << 999999999.0;
}

void TestPublisherOptions::thresholdGoesToTheCurrentMetric()
{
    QFETCH(QString, metric);
    QFETCH(double, entered);
    QFETCH(double, stored);
    PublisherOptions options(values_, [this] { ++saves_; });
    options.setMetric(metric);
    // A copy taken after setMetric, read through a second PublisherOptions with an empty save
    // callback, gives the reference thresholds of the other metrics.
    Settings before = values_;
    const PublisherOptions reference(before, {});
    options.setThreshold(entered);
    QCOMPARE(options.threshold(metric), stored);
    // Every other metric's key is untouched.
    for (const PublisherOptions::Metric &m : PublisherOptions::metrics()) {
        if (m.name != metric)
            QCOMPARE(options.threshold(m.name), reference.threshold(m.name));
    }
    // There are two saves: one from setMetric and one from setThreshold.
    QCOMPARE(saves_, 2);
}

void TestPublisherOptions::visibility_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("solo");
    QTest::addColumn<bool>("secondsVisible");
    QTest::addColumn<bool>("modeEnabled");
    // The seconds box shows only in the periodic mode, and the mode control is enabled only while
    // solo (Dl) is off.
    QTest::newRow("after session") << "跟打结束自动发文" << false << false << true;
    QTest::newRow("periodic") << "周期发文" << false << true << true;
    QTest::newRow("periodic solo") << "周期发文" << true << true << false;
    QTest::newRow("nothing solo") << "不处理" << true << false << false;
}

void TestPublisherOptions::visibility()
{
    QFETCH(QString, mode);
    QFETCH(bool, solo);
    QFETCH(bool, secondsVisible);
    QFETCH(bool, modeEnabled);
    PublisherOptions options(values_, [this] { ++saves_; });
    options.setMode(mode);
    options.setSolo(solo);
    // setMode and setSolo write Fw and Dl directly into the shared Settings.
    QCOMPARE(values_.Fw, mode);
    QCOMPARE(values_.Dl, solo);
    QCOMPARE(options.secondsVisible(), secondsVisible);
    QCOMPARE(options.modeEnabled(), modeEnabled);
}

void TestPublisherOptions::modeWarning_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("solo");
    QTest::addColumn<bool>("autoChange");
    QTest::addColumn<bool>("warned");
    // The warning appears only when the after-session mode meets an active Zdhd with solo off.
    QTest::newRow("clash") << "跟打结束自动发文" << false << true << true;
    QTest::newRow("solo") << "跟打结束自动发文" << true << true << false;
    QTest::newRow("auto change off") << "跟打结束自动发文" << false << false << false;
    QTest::newRow("periodic") << "周期发文" << false << true << false;
}

void TestPublisherOptions::modeWarning()
{
    QFETCH(QString, mode);
    QFETCH(bool, solo);
    QFETCH(bool, autoChange);
    QFETCH(bool, warned);
    // The starting mode differs from every mode in the table, so setMode always makes a real
    // change.
    values_.Fw = QStringLiteral("不处理");
    values_.Dl = solo;
    values_.Zdhd = autoChange;
    PublisherOptions options(values_, [this] { ++saves_; });
    QCOMPARE(options.setMode(mode),
             warned ? QStringLiteral("和下方自动换段功能重复，请选择不处理。") : QString());
    // The choice takes effect either way.
    QCOMPARE(values_.Fw, mode);
    // A warning does not stop the save: there is exactly one save either way.
    QCOMPARE(saves_, 1);
}

void TestPublisherOptions::autoChangeWarning_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("solo");
    QTest::addColumn<bool>("warned");
    // This is the mirror of modeWarning from the other control: turning Zdhd on while the
    // after-session mode is chosen and solo is off.
    QTest::newRow("clash") << true << "跟打结束自动发文" << false << true;
    QTest::newRow("turning off") << false << "跟打结束自动发文" << false << false;
    QTest::newRow("solo") << true << "跟打结束自动发文" << true << false;
    QTest::newRow("periodic") << true << "周期发文" << false << false;
}

void TestPublisherOptions::autoChangeWarning()
{
    QFETCH(bool, on);
    QFETCH(QString, mode);
    QFETCH(bool, solo);
    QFETCH(bool, warned);
    values_.Fw = mode;
    values_.Dl = solo;
    // Zdhd starts opposite to on, so each call is a real change.
    values_.Zdhd = !on;
    PublisherOptions options(values_, [this] { ++saves_; });
    QCOMPARE(options.setAutoChange(on),
             warned ? QStringLiteral("和上方跟打结束自动发文功能重复，请选择不处理。") : QString());
    QCOMPARE(values_.Zdhd, on);
}

void TestPublisherOptions::segmentSize()
{
    values_.Fwzs = 50;
    PublisherOptions options(values_, [this] { ++saves_; });
    // A size of 0 is rejected: setSegmentSize returns false, Fwzs keeps 50, and nothing is saved.
    QVERIFY(!options.setSegmentSize(0));
    QCOMPARE(values_.Fwzs, 50);
    QCOMPARE(saves_, 0);
    QVERIFY(options.setSegmentSize(20));
    QCOMPARE(values_.Fwzs, 20);
    QCOMPARE(saves_, 1);
    // setSeconds and setOtherwise write Fwtime and Zdhd5 without any check.
    options.setSeconds(12);
    QCOMPARE(values_.Fwtime, 12);
    options.setOtherwise(QStringLiteral("重打"));
    QCOMPARE(values_.Zdhd5, QStringLiteral("重打"));
}

void TestPublisherOptions::wholeArticleThenReopenKeepsStoredSize()
{
    values_.Fwzs = 30;
    {
        PublisherOptions window(values_, [this] { ++saves_; });
        // The next size change is suppressed, because the box is about to show the article length
        // rather than a chosen size.
        window.suppressNextSize();
        // The size box now shows the article length: shown, not stored.
        QVERIFY(!window.setSegmentSize(6000));
        QCOMPARE(values_.Fwzs, 30);
        // Only that one change is suppressed.
        QVERIFY(window.setSegmentSize(40));
        QCOMPARE(values_.Fwzs, 40);
        // A flag that is set but never used lives only in this object, so it dies with the window.
        window.suppressNextSize();
    }
    // A new window starts without the flag and shows the stored size.
    PublisherOptions reopened(values_, [this] { ++saves_; });
    QCOMPARE(values_.Fwzs, 40);
    QVERIFY(reopened.setSegmentSize(41));
}

QTEST_GUILESS_MAIN(TestPublisherOptions)
#include "tst_publisheroptions.moc"
