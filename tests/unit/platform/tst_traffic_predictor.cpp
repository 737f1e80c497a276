/*
 * Checks the forecast of when a traffic allowance runs out, and that the desktop forms of the
 * binary download and the home screen tile do nothing. The forecast is a static function that is
 * given the current time, so the tests pass a fixed moment and compare exact dates. The other
 * tests call the objects directly and look for signals or state that should not have changed.
 */
#include "platform/android_widget_service.h"
#include "platform/traffic_predictor.h"
#include "platform/xray_binary_manager.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

namespace {
constexpr qint64 GiB = qint64(1) << 30;
constexpr qint64 kDay = 24 * 60 * 60;
// A fixed moment with a time of day, so the expected dates do not depend on when the test runs.
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 30));
} // namespace

using OptBytes = std::optional<qint64>;
Q_DECLARE_METATYPE(OptBytes)

class TestTrafficPredictor : public QObject {
    Q_OBJECT
private slots:
    void predictsFromTheAverageDailyUse_data() {
        QTest::addColumn<qint64>("startOffsetSecs"); // period start relative to now
        QTest::addColumn<OptBytes>("limit");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("daysLeft");
        QTest::addColumn<double>("remainingGb");
        QTest::addColumn<double>("usedPercent");
        // 5 GiB in 10 days is 0.5 GiB a day, so the remaining 5 GiB last 10 days.
        QTest::newRow("half used in 10 days")
            << -10 * kDay << OptBytes(10 * GiB) << 5 * GiB << qint64(10) << 5.0 << 50.0;
        // The elapsed time is at least one day: 1 GiB in one day leaves 9 GiB for 9 days. Dividing
        // by a quarter of a day would give 4 GiB a day.
        QTest::newRow("6 hours in counts as one day")
            << qint64(-6 * 3600) << OptBytes(10 * GiB) << 1 * GiB << qint64(9) << 9.0 << 10.0;
        QTest::newRow("start in the future counts as one day")
            << 3 * kDay << OptBytes(10 * GiB) << 1 * GiB << qint64(9) << 9.0 << 10.0;
        // 3 days and 20 hours count as 3, so the rate is 4/3 GiB a day and 6 GiB last 4.5 days,
        // rounded up to 5. With the partial day kept it would be 5.75, rounded up to 6.
        QTest::newRow("partial days are cut and the rest rounded up")
            << -(3 * kDay + 20 * 3600) << OptBytes(10 * GiB) << 4 * GiB << qint64(5) << 6.0 << 40.0;
    }
    void predictsFromTheAverageDailyUse() {
        QFETCH(qint64, startOffsetSecs);
        QFETCH(OptBytes, limit);
        QFETCH(qint64, used);
        QFETCH(qint64, daysLeft);
        QFETCH(double, remainingGb);
        QFETCH(double, usedPercent);
        const auto p = TrafficPredictor::predict(kNow.addSecs(startOffsetSecs), limit, used, kNow);
        QVERIFY(p);
        QCOMPARE(p->exhaustionDate, kNow.addSecs(daysLeft * kDay));
        QCOMPARE(p->remainingGb, remainingGb);
        QCOMPARE(p->usedPercent, usedPercent);
    }

    void usedUpAllowanceRunsOutNow_data() {
        QTest::addColumn<qint64>("used");
        QTest::newRow("equal to the limit") << 10 * GiB;
        QTest::newRow("above the limit") << 12 * GiB;
    }
    void usedUpAllowanceRunsOutNow() {
        QFETCH(qint64, used);
        const auto p = TrafficPredictor::predict(kNow.addDays(-3), 10 * GiB, used, kNow);
        QVERIFY(p);
        // At 12 of 10 GiB the result is held at 0 left and 100 percent, not -2 and 120.
        QCOMPARE(*p, (TrafficPrediction{kNow, 0.0, 100.0}));
    }

    // Without a positive limit there is nothing to run out, and without use the daily rate would
    // be zero.
    void noPredictionWithoutLimitOrUse_data() {
        QTest::addColumn<OptBytes>("limit");
        QTest::addColumn<qint64>("used");
        QTest::newRow("no limit") << OptBytes() << GiB;
        QTest::newRow("zero limit") << OptBytes(0) << GiB;
        QTest::newRow("negative limit") << OptBytes(-5) << GiB;
        QTest::newRow("nothing used") << OptBytes(10 * GiB) << qint64(0);
    }
    void noPredictionWithoutLimitOrUse() {
        QFETCH(OptBytes, limit);
        QFETCH(qint64, used);
        QVERIFY(!TrafficPredictor::predict(kNow.addDays(-3), limit, used, kNow));
    }

    void cancelDownloadWithNothingRunningOnlyResetsFlagAndProgress() {
        XrayBinaryManager manager;
        QSignalSpy errors(&manager, &XrayBinaryManager::errorChanged);
        manager.cancelDownload();
        QCOMPARE(manager.progress(), 0.0);
        QVERIFY(!manager.isDownloading());
        QVERIFY(!manager.hasError());
        QCOMPARE(errors.count(), 0);
    }

    void desktopDownloadGivesNothingAndChangesNothing() {
        XrayBinaryManager manager;
        QSignalSpy downloading(&manager, &XrayBinaryManager::downloadingChanged);
        QVERIFY(!runTask(manager.downloadAndExtract()));
        // The call comes back empty without the downloading flag having flipped on and off in
        // between.
        QCOMPARE(downloading.count(), 0);
        QCOMPARE(manager.progress(), 0.0);
    }

    // There is no result to compare; the test passes if the calls return.
    void homeScreenTileCallsAreHarmless() {
        AndroidWidgetService service;
        service.updateWidgetState(true, QStringLiteral("Madrid"), QStringLiteral("Spain"),
                                  QStringLiteral("10.0.0.2"));
        service.clearWidgetState();
    }
};

QTEST_GUILESS_MAIN(TestTrafficPredictor)
#include "tst_traffic_predictor.moc"
