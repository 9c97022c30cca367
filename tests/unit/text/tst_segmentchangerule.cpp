// The threshold rule of the automatic segment change, at and around each threshold.
#include "core/app/settings.h"
#include "core/text/segmentchangerule.h"

#include <QtTest>

// Registering SessionFigures as a metatype lets it serve as a QTest data column, read back with
// QFETCH in the test slot.
Q_DECLARE_METATYPE(SessionFigures)

class tst_SegmentChangeRule : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs one metric name with figures and the expected result under a default
    // Settings(). The at/below/above rows show that equality meets the threshold in both
    // directions: 击键 at 10.0 is met, and 码长 at 2.0 is met.
    void atAndAroundTheThresholds_data()
    {
        QTest::addColumn<QString>("metric");
        QTest::addColumn<SessionFigures>("figures");
        QTest::addColumn<bool>("met");

        // Default thresholds: 击键 ≥ 10, 速度 ≥ 200, 码长 ≤ 2, 回改 ≤ 0, 退格 ≤ 0, 选重 ≤ 0, 键准 ≥ 100.
        auto with = [](auto member, auto value) {
            // The helper takes a pointer-to-member, so one lambda can set a double field or an int
            // field. It returns a copy, so the rows do not share state.
            SessionFigures f;
            // Figures that would meet every other rule, so only the named one decides.
            f.keystrokeRate = 99;
            f.speed = 999;
            f.codeLength = 1;
            f.accuracy = 100;
            // This assignment comes after the baseline, so the field under test overrides it. For
            // example, with(&SessionFigures::keystrokeRate, 9.99) replaces the 99, and only 击键
            // fails.
            f.*member = value;
            return f;
        };
        QTest::newRow("击键 below") << "击键" << with(&SessionFigures::keystrokeRate, 9.99) << false;
        QTest::newRow("击键 at") << "击键" << with(&SessionFigures::keystrokeRate, 10.0) << true;
        QTest::newRow("击键 above") << "击键" << with(&SessionFigures::keystrokeRate, 10.01) << true;
        // 199.99 is still short of 200, so a fraction under the threshold fails just as 180 does.
        QTest::newRow("速度 180") << "速度" << with(&SessionFigures::speed, 180.0) << false;
        QTest::newRow("速度 199.99") << "速度" << with(&SessionFigures::speed, 199.99) << false;
        QTest::newRow("速度 at") << "速度" << with(&SessionFigures::speed, 200.0) << true;
        QTest::newRow("码长 below") << "码长" << with(&SessionFigures::codeLength, 1.99) << true;
        QTest::newRow("码长 at") << "码长" << with(&SessionFigures::codeLength, 2.0) << true;
        QTest::newRow("码长 above") << "码长" << with(&SessionFigures::codeLength, 2.01) << false;
        QTest::newRow("回改 at") << "回改" << with(&SessionFigures::corrections, 0) << true;
        QTest::newRow("回改 above") << "回改" << with(&SessionFigures::corrections, 1) << false;
        // 退格 counts the input-method backspaces only: committed-text corrections do not count.
        SessionFigures corrected = with(&SessionFigures::corrections, 5);
        QTest::newRow("退格 with 回改") << "退格" << corrected << true;
        // imeBackspaces is the field the 退格 rule reads: a single backspace fails it, while the
        // five corrections in the row above do not.
        QTest::newRow("退格 above") << "退格" << with(&SessionFigures::imeBackspaces, 1) << false;
        QTest::newRow("选重 at") << "选重" << with(&SessionFigures::selections, 0) << true;
        QTest::newRow("选重 above") << "选重" << with(&SessionFigures::selections, 1) << false;
        QTest::newRow("键准 at") << "键准" << with(&SessionFigures::accuracy, 100.0) << true;
        QTest::newRow("键准 below") << "键准" << with(&SessionFigures::accuracy, 99.99) << false;
        // A name outside the known metrics gives false, even with a speed of 999 that would meet
        // 速度.
        QTest::newRow("unknown metric") << "错字" << with(&SessionFigures::speed, 999.0) << false;
    }

    void atAndAroundTheThresholds()
    {
        QFETCH(QString, metric);
        QFETCH(SessionFigures, figures);
        QFETCH(bool, met);
        // Every row is checked against a freshly constructed Settings(), so these rows exercise
        // the default thresholds only.
        QCOMPARE(SegmentChangeRule::met(metric, figures, Settings()), met);
    }

    // The direction matches the default comparisons. The ≥ metrics fail below and pass at or
    // above. The ≤ metrics pass at or below and fail above.
    void thresholdsComeFromTheSettings_data()
    {
        QTest::addColumn<QString>("metric");
        QTest::addColumn<bool>("metBelow");
        QTest::addColumn<bool>("metAt");
        QTest::addColumn<bool>("metAbove");
        QTest::newRow("击键") << "击键" << false << true << true;
        QTest::newRow("速度") << "速度" << false << true << true;
        QTest::newRow("码长") << "码长" << true << true << false;
        QTest::newRow("回改") << "回改" << true << true << false;
        QTest::newRow("退格") << "退格" << true << true << false;
        QTest::newRow("选重") << "选重" << true << true << false;
        QTest::newRow("键准") << "键准" << false << true << true;
    }

    // Every threshold set to 3: each metric's figure at 2, 3 and 4 reads its own key.
    void thresholdsComeFromTheSettings()
    {
        QFETCH(QString, metric);
        QFETCH(bool, metBelow);
        QFETCH(bool, metAt);
        QFETCH(bool, metAbove);
        Settings s;
        // All seven keys are set to 3. A metric that read its default instead would fail here: 速度
        // with the default 200 would not be met at 3.
        s.Zdhd3 = s.Zdhd4 = s.Fwmc = s.Fwjz = 3.0;
        s.Fwhg = s.Fwtg = s.Fwxc = 3;
        // The lambda below relies on metrics listing the seven names in this order. Positions 0–2
        // map to the double fields, 3–5 to the int counts at position minus 3, and anything later
        // maps to accuracy. The QVERIFY stops a name missing from the list, whose index would be
        // -1.
        const int index = SegmentChangeRule::metrics.indexOf(metric);
        QVERIFY(index >= 0);
        // Only the field for this metric is set, and the others stay default-constructed.
        auto figuresAt = [index](int value) {
            SessionFigures f;
            const QList<double SessionFigures::*> reals = {
                &SessionFigures::keystrokeRate, &SessionFigures::speed, &SessionFigures::codeLength};
            const QList<int SessionFigures::*> counts = {
                &SessionFigures::corrections, &SessionFigures::imeBackspaces, &SessionFigures::selections};
            if (index < 3)
                f.*reals.at(index) = value;
            else if (index < 6)
                f.*counts.at(index - 3) = value;
            else
                f.accuracy = value;
            return f;
        };
        // The values 2, 3 and 4 sit one below, at, and one above the common threshold of 3.
        QCOMPARE(SegmentChangeRule::met(metric, figuresAt(2), s), metBelow);
        QCOMPARE(SegmentChangeRule::met(metric, figuresAt(3), s), metAt);
        QCOMPARE(SegmentChangeRule::met(metric, figuresAt(4), s), metAbove);
    }
};

// This runs all the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_SegmentChangeRule)
#include "tst_segmentchangerule.moc"
