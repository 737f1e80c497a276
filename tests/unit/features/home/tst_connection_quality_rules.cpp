// The quality verdicts of the chip and the badge, which judge by different rules on purpose.

#include "features/home/utils/connection_quality_rules.h"

#include <QtTest>

using Rules = ConnectionQualityRules;

class TstConnectionQualityRules : public QObject {
    Q_OBJECT

private slots:
    // Rows sit at the thresholds, so a changed comparison sign fails one of them. With a latency,
    // the chip changes at 80 and 150 ms and leaves speed out; the badge uses the same latency
    // steps but also needs more than 5 Mbps for Excellent and more than 2 for Good.
    void verdicts_data() {
        QTest::addColumn<std::optional<int>>("latency");
        QTest::addColumn<double>("mbps");
        QTest::addColumn<Rules::Level>("chip");
        QTest::addColumn<Rules::Level>("badge");
        const std::optional<int> none;
        QTest::newRow("no latency, 5.0: bounds inclusive in the chip, strict in the badge")
            << none << 5.0 << Rules::Excellent << Rules::Good;
        QTest::newRow("no latency, 2.0") << none << 2.0 << Rules::Good << Rules::Fair;
        QTest::newRow("no latency, 5.01") << none << 5.01 << Rules::Excellent << Rules::Excellent;
        QTest::newRow("no latency, 2.01") << none << 2.01 << Rules::Good << Rules::Good;
        QTest::newRow("nothing measured") << none << 0.0 << Rules::Fair << Rules::Fair;
        QTest::newRow("79 ms at 0 Mbps: the chip ignores speed")
            << std::optional(79) << 0.0 << Rules::Excellent << Rules::Fair;
        QTest::newRow("79 ms at 5.5") << std::optional(79) << 5.5 << Rules::Excellent << Rules::Excellent;
        QTest::newRow("79 ms at 5.0: badge needs more than 5")
            << std::optional(79) << 5.0 << Rules::Excellent << Rules::Good;
        // Speed cannot make up for latency in either verdict: 50 Mbps at 80 ms stays Good, and 100
        // Mbps at 150 ms stays Fair.
        QTest::newRow("80 ms, fast") << std::optional(80) << 50.0 << Rules::Good << Rules::Good;
        QTest::newRow("80 ms at 2.0") << std::optional(80) << 2.0 << Rules::Good << Rules::Fair;
        QTest::newRow("149 ms at 3") << std::optional(149) << 3.0 << Rules::Good << Rules::Good;
        QTest::newRow("150 ms, fast") << std::optional(150) << 100.0 << Rules::Fair << Rules::Fair;
        QTest::newRow("0 ms measured counts as a latency")
            << std::optional(0) << 0.0 << Rules::Excellent << Rules::Fair;
    }
    void verdicts() {
        QFETCH(std::optional<int>, latency);
        QFETCH(double, mbps);
        QFETCH(Rules::Level, chip);
        QFETCH(Rules::Level, badge);
        QCOMPARE(Rules::chipVerdict(latency, mbps), chip);
        QCOMPARE(Rules::badgeVerdict(latency, mbps), badge);
        Rules rules;
        // The object's methods take a flag and a plain int in place of the optional. A missing
        // latency and a measured 0 ms both arrive as 0, so only the flag tells them apart: at 0
        // Mbps the chip gives Fair for (false, 0) and Excellent for (true, 0).
        QCOMPARE(rules.chipLevel(latency.has_value(), latency.value_or(0), mbps), int(chip));
        QCOMPARE(rules.badgeLevel(latency.has_value(), latency.value_or(0), mbps), int(badge));
    }

    void barsKeysAndTheSpokenLabel() {
        QCOMPARE(Rules::barsOf(Rules::Excellent), 4);
        QCOMPARE(Rules::barsOf(Rules::Good), 3);
        QCOMPARE(Rules::barsOf(Rules::Fair), 2);
        QCOMPARE(Rules::keyOf(Rules::Fair), QStringLiteral("qualityFair"));
        QCOMPARE(Rules::keyOf(Rules::Excellent), QStringLiteral("qualityExcellent"));
        QCOMPARE(Rules::spokenLabel(QStringLiteral("Good"), 80), QStringLiteral("Good, 80ms"));
        // The word comes from the caller and need not name a level; without a latency it stands
        // alone, with no comma or unit left behind.
        QCOMPARE(Rules::spokenLabel(QStringLiteral("Stable"), std::nullopt), QStringLiteral("Stable"));
    }
};

QTEST_GUILESS_MAIN(TstConnectionQualityRules)
#include "tst_connection_quality_rules.moc"
