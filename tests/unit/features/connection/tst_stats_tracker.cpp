/*
 * Checks how speed and latency readings reach their listeners, how the notifier keeps its history,
 * and how the trace probe times an HTTP answer. The tracker tests run on a manual clock and a
 * manual frame scheduler: a reading is taken when an event or tick arrives, but is handed on only
 * when a frame is pumped and the connected and mounted tests still hold. The trace probe tests use
 * the system clock against a local simulated backend, so they take real time.
 */
#include "core/async/manual_clock.h"
#include "core/async/manual_frame_scheduler.h"
#include "features/connection/connect_timeout.h"
#include "features/connection/stats_notifier.h"
#include "features/connection/stats_tracker.h"
#include "features/connection/trace_latency_probe.h"
#include "support/backend_sim.h"
#include "support/fake_vpn_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Counts every call, failed ones included. An exception thrown in the coroutine is kept in the
// task and reaches whoever awaits it, just as a real time-out would.
class FakeLatencyProbe : public LatencyProbe {
public:
    LatencyAnswer answer{200, 40ms};
    bool fail = false;
    int calls = 0;
    QCoro::Task<LatencyAnswer> measure() override {
        ++calls;
        if (fail)
            throw ConnectTimeout(QStringLiteral("Latency measurement timed out"));
        co_return answer;
    }
};

// The callbacks capture this and read connected and mounted anew at each call, so a test can flip
// a flag between an event and its frame. For the same reason a Rig must stay where it was built
// once something is started.
struct Rig {
    ManualClock clock;
    ManualFrameScheduler frames;
    FakeLatencyProbe latency;
    FakeVpnService vpn{clock};
    StatsTracker tracker{vpn, frames, latency, clock};
    bool connected = true;
    bool mounted = true;
    QList<SpeedSample> speeds;
    QList<int> latencies;

    void startStats() {
        tracker.startStats([this] { return connected; }, [this] { return mounted; },
                           [this](const SpeedSample &s) { speeds << s; });
    }
    void startLatency() {
        tracker.startLatencyMeasurement([this] { return connected; }, [this] { return mounted; },
                                        [this](int ms) { latencies << ms; });
    }
    // Builds the map form in which the service reports its stats; event(10, 1) should reach the
    // listener as sample(10, 1).
    void event(double down, double up) {
        QCborMap m;
        m.insert(QStringLiteral("downloadMbps"), down);
        m.insert(QStringLiteral("uploadMbps"), up);
        vpn.driveStats(m);
    }
};

SpeedSample sample(double down, double up) {
    SpeedSample s;
    s.download = down;
    s.upload = up;
    return s;
}

} // namespace

class TestStatsTracker : public QObject {
    Q_OBJECT
    BackendSim m_sim;

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Scripted answers and recorded requests would otherwise carry over, and the check for exactly
    // one request depends on a fresh start.
    void init() { m_sim.reset(); }

    // The first event asks for a frame and the next two only replace the waiting sample, so one
    // callback is pending and 30/3 is delivered. The second pump shows that a sample is not
    // delivered twice, and the event after it that a new frame can be requested.
    void eventsWithinOneFrameGiveOneUpdateWithTheNewest() {
        Rig rig;
        rig.startStats();
        rig.event(10, 1);
        rig.event(20, 2);
        rig.event(30, 3);
        QVERIFY(rig.speeds.isEmpty());
        QCOMPARE(rig.frames.pendingCount(), 1);
        rig.frames.pumpFrame();
        QCOMPARE(rig.speeds, QList<SpeedSample>{sample(30, 3)});
        rig.frames.pumpFrame();
        QCOMPARE(rig.speeds.size(), 1);
        rig.event(40, 4);
        rig.frames.pumpFrame();
        QCOMPARE(rig.speeds.last(), sample(40, 4));
    }

    // The connection is tested when the event arrives, so no frame is even requested. Reconnecting
    // before the pump does not bring the sample back.
    void eventWhileNotConnectedIsDropped() {
        Rig rig;
        rig.startStats();
        rig.connected = false;
        rig.event(10, 1);
        QCOMPARE(rig.frames.pendingCount(), 0);
        rig.connected = true;
        rig.frames.pumpFrame();
        QVERIFY(rig.speeds.isEmpty());
    }

    void sampleWaitsWhileTheTestsFailAtTheFrame() {
        Rig rig;
        rig.startStats();
        rig.event(10, 1);
        rig.mounted = false;
        rig.frames.pumpFrame();
        QVERIFY(rig.speeds.isEmpty());
        rig.mounted = true;
        // This newer event replaces the sample held back at the failed frame, so 10/1 never
        // reaches the listener.
        rig.event(20, 2);
        rig.frames.pumpFrame();
        QCOMPARE(rig.speeds, QList<SpeedSample>{sample(20, 2)});
    }

    void afterStopNothingIsDeliveredNotEvenThePendingSample() {
        Rig rig;
        rig.startStats();
        rig.event(10, 1);
        rig.tracker.stopStats();
        rig.event(20, 2);
        // The frame requested before the stop may still be queued; pumping shows that it delivers
        // nothing.
        rig.frames.pumpFrame();
        rig.frames.pumpFrame();
        QVERIFY(rig.speeds.isEmpty());
        // A restart listens again and delivers only what comes after it.
        rig.startStats();
        rig.event(30, 3);
        rig.frames.pumpFrame();
        QCOMPARE(rig.speeds, QList<SpeedSample>{sample(30, 3)});
    }

    void stateKeepsTheNewestSixtySamples() {
        StatsNotifier stats;
        QSignalSpy changed(&stats, &StatsNotifier::changed);
        // One more than the limit: sample 1 falls out, leaving 2 to 61, so the first entry is
        // 2/0.2 and the last 61/6.1. Each update still signals, which makes 61 signals for 60 kept
        // samples.
        for (int i = 1; i <= 61; ++i)
            stats.updateSpeed(sample(i, i / 10.0));
        const StatsState &s = stats.state();
        QCOMPARE(s.speedSamples.size(), StatsState::kMaxSamples);
        QCOMPARE(s.speedSamples.first(), sample(2, 0.2));
        QCOMPARE(s.speedSamples.last(), sample(61, 6.1));
        QCOMPARE(s.downloadMbps, 61.0);
        QCOMPARE(s.uploadMbps, 6.1);
        QCOMPARE(s.downloadSeries().size(), 60);
        QCOMPARE(changed.count(), 61);

        stats.updateLatency(40);
        QCOMPARE(stats.state().latencyMs, 40);
        stats.reset();
        QCOMPARE(stats.state(), StatsState{});
        QVERIFY(!stats.state().hasLatency());
        QCOMPARE(stats.state().downloadMbps, 0.0);
        QVERIFY(stats.state().speedSamples.isEmpty());
        const int before = changed.count();
        stats.reset(); // no change, no signal
        QCOMPARE(changed.count(), before);
    }

    // Only a 200 counts as a measurement; even a 204, though a success in HTTP, is discarded. In
    // the time-out row the status is unused because the fake throws before answering.
    void latencyIsHandedOnAfterTheNextFrame_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("200 sets the latency") << 200 << false << true;
        QTest::newRow("204 changes nothing") << 204 << false << false;
        QTest::newRow("500 changes nothing") << 500 << false << false;
        QTest::newRow("a time-out changes nothing") << 0 << true << false;
    }
    void latencyIsHandedOnAfterTheNextFrame() {
        QFETCH(int, status);
        QFETCH(bool, fails);
        QFETCH(bool, delivered);
        Rig rig;
        // The answer has to be set before the start, since the first measurement runs inside
        // startLatency.
        rig.latency.answer = {status, 40ms};
        rig.latency.fail = fails;
        rig.startLatency();
        QCOMPARE(rig.latency.calls, 1); // measured at once
        QVERIFY(rig.latencies.isEmpty());
        rig.frames.pumpFrame();
        QCOMPARE(rig.latencies, delivered ? QList<int>{40} : QList<int>{});
    }

    // Ticks fall at 15, 30 and 45 s, so 14999 ms still shows one call, the next millisecond the
    // second, and 30 s more the fourth. The tick at 60 s is skipped while not connected.
    void latencyIsMeasuredEveryFifteenSecondsUntilStopped() {
        Rig rig;
        rig.startLatency();
        rig.clock.advance(14999ms);
        QCOMPARE(rig.latency.calls, 1);
        rig.clock.advance(1ms);
        QCOMPARE(rig.latency.calls, 2);
        rig.clock.advance(30s);
        QCOMPARE(rig.latency.calls, 4);
        rig.connected = false; // a tick while not connected measures nothing
        rig.clock.advance(15s);
        QCOMPARE(rig.latency.calls, 4);
        // Connected again, so that the missing calls below can only be due to the stop.
        rig.connected = true;
        rig.tracker.stopLatencyMeasurement();
        rig.clock.advance(60s);
        QCOMPARE(rig.latency.calls, 4);
    }

    // The measurement has already finished with 200 here; the connection is tested again at the
    // frame, and that second test discards it.
    void latencyLostItsConnectionBeforeTheFrameIsDropped() {
        Rig rig;
        rig.startLatency();
        rig.connected = false;
        rig.frames.pumpFrame();
        QVERIFY(rig.latencies.isEmpty());
    }

    void traceProbeTimesTheHeadAnswer_data() {
        QTest::addColumn<int>("status"); // 0: the stand-in's own 200
        QTest::addColumn<int>("expected");
        QTest::newRow("200") << 0 << 200;
        QTest::newRow("204") << 204 << 204;
        QTest::newRow("500") << 500 << 500;
    }
    // The probe reports any status it receives, 500 included, and does not throw for it; leaving
    // out everything but 200 is the tracker's part.
    void traceProbeTimesTheHeadAnswer() {
        QFETCH(int, status);
        QFETCH(int, expected);
        BackendSim::Failure f = BackendSim::Failure::delayed(150);
        f.status = status;
        m_sim.script(QStringLiteral("/cdn-cgi/trace"), f);
        SystemClock clock;
        TraceLatencyProbe probe(clock, m_sim.url(QStringLiteral("/cdn-cgi/trace")), {2000ms, 2000ms});
        const LatencyAnswer answer = runTask(probe.measure());
        QCOMPARE(answer.status, expected);
        // The answer is delayed by 150 ms; the lower bound leaves 10 ms for timer inaccuracy, and
        // the upper one is the limit given to the probe.
        QVERIFY2(answer.elapsed >= 140ms && answer.elapsed < 2000ms,
                 qPrintable(QString::number(answer.elapsed.count())));
        const auto requests = m_sim.requests(QStringLiteral("/cdn-cgi/trace"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("HEAD"));
    }

    void traceProbeFailsWithoutAnAnswer() {
        SystemClock clock;
        // The 3000 ms delay is longer than both limits of the slow probe, so it has to give up
        // with ConnectTimeout before the answer comes.
        m_sim.script(QStringLiteral("/cdn-cgi/trace"), BackendSim::Failure::delayed(3000));
        TraceLatencyProbe slow(clock, m_sim.url(QStringLiteral("/cdn-cgi/trace")), {1000ms, 500ms});
        QVERIFY_THROWS_EXCEPTION(ConnectTimeout, runTask(slow.measure()));

        QUrl closed(QStringLiteral("http://127.0.0.1/cdn-cgi/trace"));
        // Nothing should be listening on this port, so the connection itself fails. The type of
        // that error is left open; it only has to derive from std::exception.
        closed.setPort(closedPort());
        TraceLatencyProbe refused(clock, closed, {1000ms, 1000ms});
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(refused.measure()));
    }
};

QTEST_GUILESS_MAIN(TestStatsTracker)
#include "tst_stats_tracker.moc"
