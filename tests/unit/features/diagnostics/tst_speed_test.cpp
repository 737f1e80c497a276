// The speed test: its maths, a whole run on the manual clock over a scripted transport, the runs
// that measured nothing, the kept history, and the network transport against the stand-in.

#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/diagnostics/providers/speed_test_notifier.h"
#include "support/backend_sim.h"
#include "support/manual_drive.h"
#include "support/scripted_speed_transport.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Puts a notifier on a manual clock, a preference store in a temporary directory and a scripted
// transport, so a whole run needs neither network nor real waiting. The order of the members
// matters: the notifier is built on the clock and the store, and members are destroyed in reverse,
// so it goes first while both still exist.
struct Fixture {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    // Borrowed: the notifier owns the transport once it is built, so this pointer dangles as soon
    // as the notifier is reset.
    ScriptedTransport *transport = nullptr;
    std::unique_ptr<SpeedTestNotifier> notifier;

    explicit Fixture(const QStringList &stored = {}) {
        // Earlier entries must be in the store before the notifier is built below, so that its
        // history can hold them without a run. An empty list writes nothing and leaves the key
        // absent.
        if (!stored.isEmpty())
            runTask(prefs->setStringList(QString::fromLatin1(PrefKey::speedTestHistory), stored));
        auto t = std::make_unique<ScriptedTransport>(clock);
        // The raw pointer has to be taken before the move, which leaves t null.
        transport = t.get();
        notifier = std::make_unique<SpeedTestNotifier>(
            clock, *prefs, std::move(t), QUrl(QStringLiteral("http://127.0.0.1:9/speedtest/")),
            QUrl(QStringLiteral("http://127.0.0.1:9/cdn-cgi/trace")));
    }
    // The run waits on manual time, so the task is handed over together with the clock that must
    // move for it to finish.
    void run() { driveOnClock(clock, notifier->runTest()); }
    // Reads the store itself rather than the notifier's history, so tests can compare the two. An
    // absent key reads as an empty list.
    QStringList stored() const {
        return prefs->getStringList(QString::fromLatin1(PrefKey::speedTestHistory)).value_or(QStringList());
    }
};

// Builds one well-formed stored entry with a fixed time: record(40) gives
// 2026-12-01T10:00:00.000|40|10.5|2.0. The rates are strings so that a test can pass one that is
// not a number.
QString record(int ping, const QString &down = QStringLiteral("10.5"),
               const QString &up = QStringLiteral("2.0")) {
    // The first arg() fills %1 with the ping; the two-string arg() then fills %2 and %3 in one
    // pass, so a percent sign in a rate would not be taken for a place marker.
    return QStringLiteral("2026-12-01T10:00:00.000|%1|%2|%3").arg(ping).arg(down, up);
}

} // namespace

// Tests the speed test from the inside out. The maths and the stored form are checked by direct
// calls, the notifier through a Fixture whose script sets the outcome of each request, and the
// network transport over real sockets against m_sim, which is started once and shared. The tests
// that use m_sim call reset() first, because scripts and recorded requests would otherwise carry
// over from one to the next.
class TestSpeedTest : public QObject {
    Q_OBJECT
    BackendSim m_sim;

private slots:
    // If the simulator does not start, the failure here makes Qt Test skip the test functions
    // instead of letting each fail on its own.
    void initTestCase() { QVERIFY(m_sim.start()); }

    // From three samples up, the lowest and the highest are dropped before averaging. The rows are
    // unsorted on purpose: 500, 11, 12, 13, 1 loses 1 and 500, and 36 / 3 gives 12. With one or
    // two samples there is nothing to spare, so they all count, and the fraction is cut off rather
    // than rounded.
    void latencyIsATrimmedMean_data() {
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<int>("mean");
        QTest::newRow("one") << QList<int>{12} << 12;
        QTest::newRow("two: both count, 12.5 -> 12") << QList<int>{13, 12} << 12;
        QTest::newRow("three: the middle one") << QList<int>{90, 10, 30} << 30;
        QTest::newRow("four: the middle two") << QList<int>{40, 10, 20, 30} << 25;
        QTest::newRow("five: the middle three") << QList<int>{500, 11, 12, 13, 1} << 12;
    }
    void latencyIsATrimmedMean() {
        QFETCH(QList<int>, samples);
        QFETCH(int, mean);
        QCOMPARE(SpeedTestMath::trimmedMeanMs(samples), std::optional<int>(mean));
    }

    // The rate is bytes * 8 / ms / 1000, rounded to two decimals. For 10485760 bytes in 1234 ms
    // that is 83886080 / 1234 / 1000 = 67.979, shown as 67.98. A time of 0 ms gives 0 instead of a
    // division by zero, and 1 byte in 3 ms is 0.0027, which rounds away.
    void ratesAreMegabitsOverWholeMilliseconds_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("mbps");
        QTest::newRow("1 MB in 1 s") << qint64(1000000) << qint64(1000) << 8.0;
        QTest::newRow("rounded to two decimals") << qint64(10485760) << qint64(1234) << 67.98;
        QTest::newRow("under 1 ms gives 0") << qint64(10485760) << qint64(0) << 0.0;
        QTest::newRow("tiny rate rounds to 0") << qint64(1) << qint64(3) << 0.0;
    }
    void ratesAreMegabitsOverWholeMilliseconds() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, ms);
        QFETCH(double, mbps);
        QCOMPARE(SpeedTestMath::mbps(bytes, ms), mbps);
    }

    // The stored text must survive a round trip, milliseconds included. Rates use the fewest
    // digits that identify the number but keep one decimal, so 12 is written 12.0, and a large
    // value such as 1234567.0 does not switch to exponent form.
    void storedFormIsShortestWithADecimal() {
        const SpeedTestRecord r{QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7, 250)), 23, 12.0, 87.35};
        QCOMPARE(r.toStored(), QStringLiteral("2026-12-01T09:05:07.250|23|12.0|87.35"));
        QCOMPARE(SpeedTestRecord::fromStored(r.toStored()), std::optional<SpeedTestRecord>(r));
        QCOMPARE(SpeedTestMath::shortestDecimal(0.1), QStringLiteral("0.1"));
        QCOMPARE(SpeedTestMath::shortestDecimal(1234567.0), QStringLiteral("1234567.0"));
    }

    // Probes of 30, 10, 50, 20 and 40 ms: the mean of 20, 30 and 40. 10 MiB in 1 s, 5 MiB in 2 s.
    void aWholeRunMeasuresStoresAndReportsEveryStep() {
        Fixture f;
        f.transport->probes = {{30, true}, {10, true}, {50, true}, {20, true}, {40, true}};
        // Two halves add up to the full size and give one progress step in the middle and one at
        // the end.
        f.transport->downChunks = {SpeedTestNotifier::kDownloadBytes / 2,
                                   SpeedTestNotifier::kDownloadBytes / 2};
        // Upload reports are running totals, not increments: a quarter, then everything.
        f.transport->upReports = {SpeedTestNotifier::kUploadBytes / 4, SpeedTestNotifier::kUploadBytes};
        QList<int> percents;
        QStringList phases;
        // The signal can come more than once for the same percentage or phase, so a value is noted
        // just when it differs from the last one. The lists then show the order of the steps and
        // not the number of signals.
        connect(f.notifier.get(), &SpeedTestNotifier::changed, this, [&] {
            const int percent = qRound(f.notifier->progress() * 100);
            if (percents.isEmpty() || percents.last() != percent)
                percents << percent;
            if (phases.isEmpty() || phases.last() != f.notifier->phaseName())
                phases << f.notifier->phaseName();
        });
        f.run();

        const SpeedTestState &s = f.notifier->state();
        QCOMPARE(s.status, SpeedTestStatus::Completed);
        // Of the sorted samples 10, 20, 30, 40, 50 the ends are dropped, and 90 / 3 = 30.
        QCOMPARE(s.pingMs, std::optional<int>(30));
        // 83886080 bits in 1000 ms are 83.886 Mbit/s, and 41943040 bits in 2000 ms are 20.97.
        QCOMPARE(s.downloadMbps, std::optional<double>(83.89));
        QCOMPARE(s.uploadMbps, std::optional<double>(20.97));
        // The phase stays at the last one after completion, so the display goes on showing the
        // upload rate, with one decimal: 20.97 becomes 21.0.
        QCOMPARE(s.phase, SpeedTestPhase::Upload);
        QCOMPARE(f.notifier->displayValue(), QStringLiteral("21.0"));
        QCOMPARE(phases, (QStringList{"ping", "download", "upload"}));
        // 0, then 4 % per probe up to 20 %, half the download, the end of it, a quarter of the upload.
        QCOMPARE(percents, (QList<int>{0, 4, 8, 12, 16, 20, 40, 60, 70, 100}));

        // Probes ask the download address for zero bytes, so they time the round trip and not a
        // transfer.
        QCOMPARE(f.transport->urls.first(), QUrl("http://127.0.0.1:9/speedtest/__down?bytes=0"));
        QVERIFY(f.transport->urls.contains(QUrl("http://127.0.0.1:9/speedtest/__down?bytes=10485760")));
        QCOMPARE(f.transport->urls.last(), QUrl("http://127.0.0.1:9/speedtest/__up"));
        QCOMPARE(f.transport->lastBody.size(), SpeedTestNotifier::kUploadBytes);

        // Polls while the event loop turns, so the test does not depend on the write being visible
        // the moment the run returns.
        QTRY_COMPARE(f.stored().size(), 1);
        QVERIFY(f.stored().first().endsWith(QStringLiteral("|30|83.89|20.97")));
        // The stored entry and the one in memory must carry the same time to the millisecond, or
        // the history would change when it is loaded again.
        QCOMPARE(SpeedTestRecord::fromStored(f.stored().first())->timestamp, s.history.first().timestamp);
    }

    // Only when every probe failed does the trace endpoint time the latency.
    void failedProbesFallBackToTheTrace() {
        Fixture f;
        f.transport->probes = {{5, false}, {5, false}, {5, false}, {5, false}, {5, false}};
        f.transport->trace = {70, true};
        f.run();
        QCOMPARE(f.notifier->state().pingMs, std::optional<int>(70));
        QCOMPARE(f.notifier->state().status, SpeedTestStatus::Completed);
        // Five probes plus the trace request, which goes through the same head call and is counted
        // with them.
        QCOMPARE(f.transport->heads, 6);

        Fixture g;
        // One good probe is enough to keep the trace out. Its 20 is the highest sample and is
        // trimmed off, so the 10 comes from the probes this list leaves to the script's default.
        g.transport->probes = {{5, false}, {20, true}};
        g.run();
        QCOMPARE(g.transport->heads, 5); // no trace request
        QCOMPARE(g.notifier->state().pingMs, std::optional<int>(10));
    }

    // A phase that measured nothing ends the run in error; nothing is stored or added.
    void aRunThatMeasuredNothingIsAnError_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("phase");
        QTest::newRow("no latency") << "ping"
                                    << "Error en el test: no se pudo medir la latencia"
                                    << "ping";
        QTest::newRow("no download") << "download"
                                     << "Error en el test: no se recibio ningun dato de descarga"
                                     << "download";
        QTest::newRow("no upload") << "upload"
                                   << "Error en el test: no se envio ningun dato de subida"
                                   << "upload";
    }
    void aRunThatMeasuredNothingIsAnError() {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        QFETCH(QString, phase);
        // One entry is stored beforehand, so the test sees both that a failed run adds nothing and
        // that it does not wipe what was there.
        const QStringList earlier{record(40)};
        Fixture f(earlier);
        if (broken == "ping") {
            // Breaking the latency takes all five probes and the trace, since a good trace alone
            // would complete the phase.
            f.transport->probes = QList<ScriptedTransport::Probe>(5, {5, false});
            f.transport->trace = {5, false};
        } else if (broken == "download") {
            f.transport->downChunks = {0};
        } else {
            f.transport->upReports = {0};
        }
        f.run();
        QCOMPARE(f.notifier->state().status, SpeedTestStatus::Error);
        QCOMPARE(f.notifier->errorMessage(), message);
        QCOMPARE(f.notifier->phaseName(), phase);
        // Holds even in the upload case, where latency and download had already been measured.
        QCOMPARE(f.notifier->hasResult(), false);
        QCOMPARE(f.notifier->state().history.size(), 1);
        // Lets pending events run once, so that a late write would show up before the store is
        // compared.
        QTest::qWait(0);
        QCOMPARE(f.stored(), earlier);
    }

    // Without a length the download moves no progress but its bytes still count.
    void aDownloadWithoutLengthCountsButMovesNoProgress() {
        Fixture f;
        // A total of -1 is how the transport reports that the length is unknown.
        f.transport->downTotal = -1;
        f.transport->downChunks = {1000000, 1000000};
        QList<double> during;
        connect(f.notifier.get(), &SpeedTestNotifier::changed, this, [&] {
            if (f.notifier->phaseName() == QLatin1String("download"))
                during << f.notifier->progress();
        });
        f.run();
        // Without this the loop below would pass on an empty list and prove nothing.
        QVERIFY(!during.isEmpty());
        for (double p : during)
            QCOMPARE(p, 0.2);
        // 2000000 bytes are 16000000 bits, over the 1 s that the scripted download takes.
        QCOMPARE(f.notifier->state().downloadMbps, std::optional<double>(16.0));
    }

    void theHistoryKeepsTheFiveNewest() {
        Fixture f;
        for (int i = 0; i < 6; ++i) {
            // Five equal samples make the trimmed mean equal to the sample, so the ping 10 + i
            // identifies the run.
            f.transport->probes = QList<ScriptedTransport::Probe>(5, {10 + i, true});
            f.run();
            // Puts a minute of manual time between runs.
            f.clock.advance(60s);
        }
        const auto &history = f.notifier->state().history;
        QCOMPARE(history.size(), 5);
        QCOMPARE(history.first().pingMs, 15); // newest first
        QCOMPARE(history.last().pingMs, 11);  // the first run is gone
        QTRY_COMPARE(f.stored().size(), 5);
        QVERIFY(f.stored().first().contains(QStringLiteral("|15|")));
    }

    // A bad entry is dropped alone; the good ones around it stay in their order. The rows break
    // one thing at a time: too few parts, too many parts, the ping, the time, the rate.
    void malformedStoredEntriesAreSkipped_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<int>>("pings");
        QTest::newRow("three parts") << QStringList{record(1), "2026-12-01T10:00:00.000|2|3.0", record(3)}
                                     << QList<int>{1, 3};
        QTest::newRow("five parts") << QStringList{record(1) + "|9.0", record(2)} << QList<int>{2};
        QTest::newRow("ping not a number")
            << QStringList{record(1).replace("|1|", "|x|"), record(2)} << QList<int>{2};
        QTest::newRow("bad time") << QStringList{"yesterday|1|2.0|3.0", record(4)} << QList<int>{4};
        QTest::newRow("rate not a number") << QStringList{record(5, "fast"), record(6)} << QList<int>{6};
    }
    void malformedStoredEntriesAreSkipped() {
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, pings);
        Fixture f(stored);
        QList<int> loaded;
        for (const auto &r : f.notifier->state().history)
            loaded << r.pingMs;
        QCOMPARE(loaded, pings);
        // Loading a history is not a result: the status stays idle and the display stays empty
        // until a run measures something.
        QCOMPARE(f.notifier->statusName(), QStringLiteral("idle"));
        QCOMPARE(f.notifier->displayValue(), QStringLiteral("--"));
    }

    // A second start while testing changes nothing; a waiter joins the run under way.
    void aRunUnderWayIsJoinedNotRepeated() {
        Fixture f;
        // Holds the download open until the test completes it, which pins the run in the middle of
        // a phase.
        f.transport->holdDownload.emplace();
        auto first = f.notifier->runTest();
        // Goes from timer to timer through the probes until the download is requested. The check
        // ends the test when the clock has nothing more to advance to, where the bare loop would
        // spin for good.
        while (f.transport->downloads == 0)
            QVERIFY(f.clock.advanceToNext());
        auto second = f.notifier->runTest();
        // runTest() during a run returns a task that is already finished, while runOrAwait()
        // returns one that stays pending until the run under way ends.
        QVERIFY(second.isReady());
        auto waiter = f.notifier->runOrAwait();
        QVERIFY(!waiter.isReady());
        f.transport->holdDownload->complete(5000000);
        driveOnClock(f.clock, std::move(first));
        driveOnClock(f.clock, std::move(waiter));
        // One download and five probes are the requests of a single run, so neither later call
        // sent anything.
        QCOMPARE(f.transport->downloads, 1);
        QCOMPARE(f.transport->heads, 5);
        QCOMPARE(f.notifier->state().status, SpeedTestStatus::Completed);
    }

    void aNotifierGoneMidRunWritesNothing() {
        Fixture f;
        f.transport->holdDownload.emplace();
        // Copied out first, because the transport goes away with the notifier and f.transport may
        // not be touched after the reset.
        const Completion<qint64> hold = *f.transport->holdDownload;
        auto run = f.notifier->runTest();
        while (f.transport->downloads == 0)
            QVERIFY(f.clock.advanceToNext());
        f.notifier.reset();
        hold.complete(5000000);
        // The abandoned run must still reach its end when its download completes, without using
        // the notifier that is gone.
        runTask(std::move(run));
        QTest::qWait(0);
        QCOMPARE(f.stored(), QStringList());
    }

    // The network transport against the stand-in's download and upload.
    void theNetworkTransportCountsWhatMoved_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<qint64>("cutAfter");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<bool>("lengthKnown");
        QTest::newRow("whole, with length") << 0 << false << qint64(-1) << qint64(1048576) << true;
        QTest::newRow("chunked, no length") << 0 << true << qint64(-1) << qint64(1048576) << false;
        QTest::newRow("closed after 300000 bytes") << 0 << false << qint64(300000) << qint64(300000) << true;
        QTest::newRow("refused status counts nothing") << 500 << false << qint64(-1) << qint64(0) << false;
    }
    void theNetworkTransportCountsWhatMoved() {
        QFETCH(int, status);
        QFETCH(bool, chunked);
        QFETCH(qint64, cutAfter);
        QFETCH(qint64, received);
        QFETCH(bool, lengthKnown);
        m_sim.reset();
        BackendSim::Failure f = BackendSim::Failure::withStatus(status);
        f.chunked = chunked;
        f.cutAfter = cutAfter;
        // The plain row installs no script and takes the simulator's normal answer.
        if (status || chunked || cutAfter >= 0)
            m_sim.script(QStringLiteral("/speedtest/__down"), f);
        ManualClock clock;
        NetworkSpeedTestTransport transport(clock);
        // Starts at a value that is no real total. Since reported must equal received below, the
        // callback is known to have run by the time this is compared.
        qint64 lastTotal = -2;
        qint64 reported = 0;
        const qint64 got = runTask(transport.download(m_sim.url("/speedtest/__down?bytes=1048576"), 15s, 30s,
                                                      [&](qint64 done, qint64 total) {
                                                          reported = done;
                                                          lastTotal = total;
                                                      }));
        QCOMPARE(got, received);
        if (received > 0) {
            QCOMPARE(reported, received);
            QCOMPARE(lastTotal > 0, lengthKnown);
        }
    }

    // A body that stops coming ends when the receive limit passes on the clock, with what came.
    void aStalledDownloadEndsAtTheReceiveLimit() {
        m_sim.reset();
        BackendSim::Failure f;
        f.stallAfter = 200000;
        m_sim.script(QStringLiteral("/speedtest/__down"), f);
        ManualClock clock;
        NetworkSpeedTestTransport transport(clock);
        qint64 reported = 0;
        auto task = transport.download(m_sim.url("/speedtest/__down?bytes=1048576"), 15s, 30s,
                                       [&](qint64 done, qint64) { reported = done; });
        // The bytes arrive in real time while the manual clock stands still, so the stall begins
        // at manual time zero.
        QTRY_COMPARE(reported, qint64(200000));
        clock.advance(29s);
        // Gives a wrong early ending real time to show itself before the check at 29 s.
        QTest::qWait(20);
        QVERIFY(!task.isReady());
        // Reaches the 30 s limit exactly; the partial count is then returned as an ordinary
        // result.
        clock.advance(1s);
        QCOMPARE(runTask(std::move(task)), qint64(200000));
    }

    void theNetworkTransportProbesAndUploads() {
        m_sim.reset();
        ManualClock clock;
        NetworkSpeedTestTransport transport(clock);
        QVERIFY(runTask(transport.head(m_sim.url("/speedtest/__down?bytes=0"), 15s, 5s)));
        // From here the same address answers 500, which a probe must report as a failure even
        // though a reply came.
        m_sim.script(QStringLiteral("/speedtest/__down"), BackendSim::Failure::withStatus(500));
        QVERIFY(!runTask(transport.head(m_sim.url("/speedtest/__down?bytes=0"), 15s, 5s)));

        const QByteArray body(262144, 'x');
        qint64 lastTotal = 0;
        const qint64 sent = runTask(transport.upload(m_sim.url("/speedtest/__up"), body, 15s, 30s,
                                                     [&](qint64, qint64 total) { lastTotal = total; }));
        QCOMPARE(sent, body.size());
        QCOMPARE(lastTotal, body.size());
        // The recorded requests show what really went over the wire: a single POST with its length
        // announced.
        const auto ups = m_sim.requests(QStringLiteral("/speedtest/__up"));
        QCOMPARE(ups.size(), 1);
        QCOMPARE(ups.first().method, QByteArray("POST"));
        QCOMPARE(ups.first().header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(ups.first().header("Content-Length"), QByteArray("262144"));
        QCOMPARE(m_sim.requests(QStringLiteral("/speedtest/__down")).first().method, QByteArray("HEAD"));
    }
};

// An event loop is needed for the sockets and the waiting, but no GUI application.
QTEST_GUILESS_MAIN(TestSpeedTest)
#include "tst_speed_test.moc"
