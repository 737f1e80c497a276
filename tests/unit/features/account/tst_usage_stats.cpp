// Usage statistics: the reply's reader and labels, the forecast from the account as it is at each
// fetch, periods and their failures against the stand-in backend on loopback, and the charts'
// geometry.

#include "core/json/strict_json.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/usage_stats_notifier.h"
#include "features/account/utils/usage_chart.h"
#include "platform/traffic_predictor.h"
#include "shared/models/model_format_error.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

namespace {

const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kPath = QStringLiteral("/api/dashboard/stats");
// The constant is 64 bits wide so that products such as 100 * kGiB, about 107 billion, do not
// overflow an int.
constexpr qint64 kGiB = qint64(1) << 30;

// Returns an empty string when the query has no period, so a request without one fails the
// comparison.
QString periodAsked(const BackendSim::Request &r) {
    return QUrlQuery(r.query).queryItemValue(QStringLiteral("period"));
}

// 40 of 100 GiB used, which the forecast reports as 40 percent. planTotalDays keeps its default,
// and nullopt means a plan with no expiry date.
AccountData limitedAccount(std::optional<QDateTime> expiry) {
    AccountData a;
    a.trafficLimit = 100 * kGiB;
    a.bytesUsed = 40 * kGiB;
    a.planExpiry = expiry;
    return a;
}

} // namespace

// Two kinds of test share this class: those that run the notifier against the backend, and those
// that call the model, the forecast and the chart functions directly with fixed values and send
// nothing.
class TstUsageStats : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // The notifier gets the account through a callback that captures this, so a test can assign to
    // account and the next fetch sees the new value. For the same reason a fixture must stay where
    // it was built: the callback in a copy would still read the original's account. account is
    // declared before notifier so that it exists first.
    struct Fixture {
        MemorySecureStore store;
        SignInClient client;
        std::optional<AccountData> account;
        UsageStatsNotifier notifier;

        Fixture(Clock &clock, const QUrl &base)
            : client(clock, store, base),
              notifier(UsageStatsNotifier::Deps{client, clock, [this] { return account; }}) {
            runTask(store.write(QStringLiteral("session_token"), kDemoToken));
            client.setSession(kDemoToken);
        }
        const UsageStatsState &state() const { return notifier.state(); }
    };

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Runs before each test and each table row, so the exact request counts below start from zero.
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
    }

    void labels_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("average");
        QTest::newRow("empty object") << QByteArray("{}") << "0.0 MB"
                                      << "0 MB";
        QTest::newRow("no body") << QByteArray("") << "0.0 MB"
                                 << "0 MB";
        // The change to GB includes the limit itself: 1073741824 bytes are 1.0 GB. The reply lists
        // no days, so the average is "0 MB" instead of a division by zero.
        QTest::newRow("exactly 1 GiB") << QByteArray(R"({"totalTrafficBytes":1073741824})") << "1.0 GB"
                                       << "0 MB";
        // The unit is chosen before rounding: 1073741823 bytes are below 1 GiB, and 1023.999999 MB
        // then rounds to "1024.0 MB". This row also covers the other accepted key, totalTraffic.
        QTest::newRow("one byte less") << QByteArray(R"({"totalTraffic":1073741823})") << "1024.0 MB"
                                       << "0 MB";
        // The average is the total divided by the number of daily entries, 3 GiB / 3 = 1 GiB. It
        // does not add up the days' own bytes, and the empty entry still counts as a day.
        QTest::newRow("three days of 3 GiB")
            << QByteArray(R"({"totalTrafficBytes":3221225472,"dailyUsage":[{"bytes":1},{"traffic":2},{}]})")
            << "3.0 GB"
            << "1.0 GB";
    }
    void labels() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, total);
        QFETCH(QString, average);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        BackendSim::Failure scripted;
        scripted.body = reply;
        m_sim.script(kPath, scripted);
        runTask(f.notifier.fetchStats());
        QVERIFY(f.state().stats);
        QCOMPARE(f.state().stats->totalTrafficLabel(), total);
        QCOMPARE(f.state().stats->dailyAverageLabel(), average);
    }

    // Missing or loosely typed fields are tolerated: no name gives "Desconocido", the number 7
    // becomes "7" and no percentage gives 0. A two-letter country code works in lower case, while
    // the three-letter "esp" gets the globe.
    void serversReadWithDefaults() {
        const UsageStatsModel m = UsageStatsModel::fromJson(
            *StrictJson::parse(
                R"({"serverBreakdown":[{"serverCountryCode":"es","percentage":33.6},{"serverName":7,"serverCountryCode":"esp"}]})"),
            QDateTime::currentDateTime());
        QCOMPARE(m.serverBreakdown.size(), 2);
        QCOMPARE(m.serverBreakdown[0].serverName, QStringLiteral("Desconocido"));
        QCOMPARE(m.serverBreakdown[0].flagEmoji(), QStringLiteral("🇪🇸"));
        QCOMPARE(m.serverBreakdown[1].serverName, QStringLiteral("7"));
        QCOMPARE(m.serverBreakdown[1].flagEmoji(), QStringLiteral("🌐"));
        QCOMPARE(m.serverBreakdown[1].percentage, 0.0);
        // A list field that holds an object is an error, not an empty list. The text is valid
        // JSON, so the exception comes from the model and not from the parser.
        QVERIFY_THROWS_EXCEPTION(
            ModelFormatError,
            UsageStatsModel::fromJson(*StrictJson::parse(R"({"dailyUsage":{}})"), QDateTime()));
    }

    // Having statistics does not imply having a forecast: the first two fetches succeed without
    // one, first because there is no account, then because the account has no traffic limit.
    void theForecastReadsTheAccountAtEachFetch() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchStats());
        QVERIFY(f.state().stats);
        QVERIFY(!f.state().prediction);

        AccountData noLimit = limitedAccount(std::nullopt);
        noLimit.trafficLimit.reset();
        f.account = noLimit;
        runTask(f.notifier.fetchStats());
        QVERIFY(!f.state().prediction);

        // The account arrived after the page opened: the next fetch has its forecast.
        f.account = limitedAccount(clock.wallNow().addDays(20));
        runTask(f.notifier.fetchStats());
        QVERIFY(f.state().prediction);
        QCOMPARE(f.state().prediction->usedPercent, 40.0);
        // Each of the three fetches sent its own request, so repeating the same period is not
        // answered from a cache.
        QCOMPARE(m_sim.requests(kPath).size(), 3);
    }

    // The expected values come from the predictor itself, so this checks the start date and
    // figures handed to it, not its arithmetic. With no length given the plan counts as 30 days:
    // 31 March minus 30 is 1 March.
    void thePlanPeriodStartsItsLengthBeforeTheExpiry() {
        const QDateTime now(QDate(2026, 3, 11), QTime(12, 0));
        const QDateTime expiry(QDate(2026, 3, 31), QTime(12, 0));
        QCOMPARE(UsageStatsNotifier::forecast(limitedAccount(expiry), now),
                 TrafficPredictor::predict(QDateTime(QDate(2026, 3, 1), QTime(12, 0)), 100 * kGiB, 40 * kGiB,
                                           now));
        AccountData twoWeeks = limitedAccount(expiry);
        twoWeeks.planTotalDays = 14;
        // With 14 days the start is 17 March, later than now on 11 March. It is passed on as it
        // is, not moved back to the present.
        QCOMPARE(UsageStatsNotifier::forecast(twoWeeks, now),
                 TrafficPredictor::predict(QDateTime(QDate(2026, 3, 17), QTime(12, 0)), 100 * kGiB, 40 * kGiB,
                                           now));
        // Without an expiry date the period is taken to have begun 15 days before now.
        QCOMPARE(UsageStatsNotifier::forecast(limitedAccount(std::nullopt), now),
                 TrafficPredictor::predict(now.addDays(-15), 100 * kGiB, 40 * kGiB, now));
        QVERIFY(!UsageStatsNotifier::forecast(std::nullopt, now));
    }

    void periodsAndTheirFailures() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchStats());
        QCOMPARE(periodAsked(m_sim.requests(kPath).last()), QStringLiteral("week"));
        QCOMPARE(f.state().stats->dailyUsage.size(), 7);

        // The period shown already: nothing is sent.
        f.notifier.setPeriod(StatsPeriod::Week);
        // setPeriod() gives the test no task to wait for, so the event loop runs briefly to let an
        // unwanted request show up in the count.
        QTest::qWait(50);
        QCOMPARE(m_sim.requests(kPath).size(), 1);

        runTask(f.notifier.fetchStats(StatsPeriod::ThreeMonths));
        QCOMPARE(periodAsked(m_sim.requests(kPath).last()), QStringLiteral("3months"));
        QCOMPARE(f.state().stats->dailyUsage.size(), 90);
        QCOMPARE(f.notifier.highlightedPeriod(), int(StatsPeriod::ThreeMonths));
        // A copy, to be compared with the state after each of the two failures below.
        const UsageStatsModel held = *f.state().stats;

        // A failed refresh of the same period keeps the figures and says nothing beyond the state.
        QSignalSpy switchFailed(&f.notifier, &UsageStatsNotifier::switchFailed);
        m_sim.script(kPath, BackendSim::Failure::withStatus(500));
        runTask(f.notifier.fetchStats());
        QCOMPARE(*f.state().stats, held);
        QCOMPARE(f.state().error,
                 std::optional<QString>(QStringLiteral("No se pudieron cargar las estadísticas.")));
        QCOMPARE(switchFailed.size(), 0);

        // A failed switch: the highlight goes back to the figures' period, and it is said.
        m_sim.script(kPath, BackendSim::Failure::withStatus(500));
        // The highlight, the state's period and the figures must all agree on ThreeMonths again;
        // otherwise the page would show 90 days under the Month label.
        runTask(f.notifier.fetchStats(StatsPeriod::Month));
        QCOMPARE(*f.state().stats, held);
        QCOMPARE(f.notifier.highlightedPeriod(), int(StatsPeriod::ThreeMonths));
        QCOMPARE(f.state().period, StatsPeriod::ThreeMonths);
        QCOMPARE(switchFailed.size(), 1);
        QCOMPARE(DebugLog::instance().entries().last().message, QStringLiteral("fetchStats: error"));
    }

    // Two fetches overlap: Month is held back for 800 ms while ThreeMonths is asked for and
    // answered. The later request decides what is shown, whatever the order of the replies.
    void aReplyForAPeriodNoLongerAskedForIsDropped() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchStats());
        BackendSim::Failure slow = BackendSim::Failure::delayed(800);
        m_sim.script(kPath, slow);
        auto month = f.notifier.fetchStats(StatsPeriod::Month);
        // Waiting for the second request makes sure that Month is the one to meet the delayed
        // answer, before ThreeMonths is sent.
        QVERIFY(QTest::qWaitFor([&] { return m_sim.requests(kPath).size() == 2; }, 5000));
        // The highlight follows the request at once, without waiting for its reply.
        QCOMPARE(f.notifier.highlightedPeriod(), int(StatsPeriod::Month));
        runTask(f.notifier.fetchStats(StatsPeriod::ThreeMonths));
        // The overtaken fetch is run to its end before the checks, so its late reply has had its
        // chance to replace the 90 days or to leave isLoading set.
        runTask(std::move(month));
        QCOMPARE(f.state().stats->dailyUsage.size(), 90);
        QCOMPARE(f.state().statsPeriod, StatsPeriod::ThreeMonths);
        QVERIFY(!f.state().isLoading);
    }

    void barGeometry_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("axis");
        QTest::addColumn<QList<QColor>>("colours");
        const QColor red(0xFF4444), orange(0xFF9800), green(0x00E676);
        // The values are in GiB. The peak is about 0.049, and 1.3 times that would make a tiny
        // axis, so the axis stops at a minimum of 1.0. The bar is red because it is itself the
        // peak.
        QTest::newRow("one day of 50 MiB") << QList<double>{50.0 / 1024} << 1.0 << QList<QColor>{red};
        QTest::newRow("all zero") << QList<double>{0, 0} << 1.0 << QList<QColor>{green, green};
        // The axis is the peak times 1.3. Colours go by the share of the peak with strict limits:
        // above 0.8 is red, above 0.5 orange, so exactly 0.8 is orange and exactly 0.5 green.
        QTest::newRow("levels") << QList<double>{1.0, 0.81, 0.8, 0.51, 0.5} << 1.3
                                << QList<QColor>{red, red, orange, orange, green};
    }
    void barGeometry() {
        QFETCH(QList<double>, values);
        QFETCH(double, axis);
        QFETCH(QList<QColor>, colours);
        const double peak = UsageChart::peak(values);
        QCOMPARE(UsageChart::axisMax(peak), axis);
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(UsageChart::barColor(values[i], peak), colours[i]);
    }

    // The rows sit on both sides of each change. Seven bars are all labelled, 8 and 14 label every
    // second one, 15 and 30 every seventh; the width drops from 12 to 6 between 14 and 15.
    void labelsAndWidths_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("labelled"); // 1-based bars
        QTest::addColumn<int>("width");
        QTest::newRow("7") << 7 << QList<int>{1, 2, 3, 4, 5, 6, 7} << 12;
        QTest::newRow("8") << 8 << QList<int>{1, 3, 5, 7} << 12;
        QTest::newRow("14") << 14 << QList<int>{1, 3, 5, 7, 9, 11, 13} << 12;
        QTest::newRow("15") << 15 << QList<int>{1, 8, 15} << 6;
        QTest::newRow("30") << 30 << QList<int>{1, 8, 15, 22, 29} << 6;
    }
    void labelsAndWidths() {
        QFETCH(int, count);
        QFETCH(QList<int>, labelled);
        QFETCH(int, width);
        QList<int> shown;
        // showsLabel() takes an index from 0, while the table counts bars from 1.
        for (int i = 0; i < count; ++i)
            if (UsageChart::showsLabel(i, count))
                shown << i + 1;
        QCOMPARE(shown, labelled);
        QCOMPARE(UsageChart::barWidth(count), width);
    }

    // The step grows with the axis, 0.5 for 1.0 and 1 for 3.25. The last mark may fall short of
    // the axis end, as 3 does here. The lists are in parentheses because the macro would otherwise
    // split them at their commas.
    void axisMarksCoverTheAxisInRoundSteps() {
        QCOMPARE(UsageChart::axisMarks(1.0), (QList<double>{0, 0.5, 1.0}));
        QCOMPARE(UsageChart::axisMarks(3.25), (QList<double>{0, 1, 2, 3}));
        QVERIFY(UsageChart::axisMarks(0).isEmpty());
    }

    // Here the limits belong to the higher level: 80 is already orange and 90 already red, unlike
    // the bars, where a value on the limit takes the lower colour.
    void forecastLevels_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("79.9") << 79.9 << QColor(0x00E676);
        QTest::newRow("80") << 80.0 << QColor(0xFF9800);
        QTest::newRow("89.9") << 89.9 << QColor(0xFF9800);
        QTest::newRow("90") << 90.0 << QColor(0xFF4444);
    }
    void forecastLevels() {
        QFETCH(double, percent);
        QFETCH(QColor, colour);
        QCOMPARE(UsageChart::forecastColor(percent), colour);
    }

    // Eight shares give six sections. The first six add up to 95, and each sweep is taken from
    // that sum, so the ring still closes at 360 degrees without the last two.
    void ringSections() {
        const QVariantList eight = UsageChart::ringSections({40, 20, 10, 10, 10, 5, 3, 2});
        QCOMPARE(eight.size(), 6);
        double sweep = 0;
        for (const QVariant &s : eight)
            sweep += s.toMap().value("sweep").toDouble();
        QCOMPARE(qRound(sweep), 360);
        // A section starts where the one before it ends: the first sweeps 360 * 40 / 95, about
        // 151.6 degrees.
        QCOMPARE(eight[1].toMap().value("start").toDouble(), 360.0 * 40 / 95);
        QCOMPARE(eight[5].toMap().value("color").value<QColor>(), QColor(0xF59E0B));
        // Nothing to share out: an empty ring, no division by zero.
        QVERIFY(UsageChart::ringSections({0, 0, 0}).isEmpty());
        QVERIFY(UsageChart::ringSections({-5, 0}).isEmpty());
        // A negative share counts as zero but keeps its section, so positions still match the
        // input. Were it added in, the total would be 5 and the second sweep 720 degrees.
        const QVariantList withNegative = UsageChart::ringSections({-5, 10});
        QCOMPARE(withNegative[0].toMap().value("sweep").toDouble(), 0.0);
        QCOMPARE(withNegative[1].toMap().value("sweep").toDouble(), 360.0);
        // Percentages are rounded to the nearest whole number, so a small share above zero can
        // still read "0%".
        QCOMPARE(UsageChart::percentText(33.6), QStringLiteral("34%"));
        QCOMPARE(UsageChart::percentText(0.4), QStringLiteral("0%"));
    }
};

// QColor is a plain value type, so the colour checks also work without a GUI application.
QTEST_GUILESS_MAIN(TstUsageStats)
#include "tst_usage_stats.moc"
