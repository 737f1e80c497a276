/*
 * Exercises the passes that time a TCP connection to the listed servers, and the bound on probes
 * open at once. A fake backend supplies the list, a fake prober supplies the answers, and both
 * share one manual clock, so a test starts a task, advances the clock and then collects the task
 * with runTask(). The prober's record of probed hosts is the main evidence: its length tells
 * whether a pass ran, was skipped or is waiting for a free place.
 */
#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_probes.h"
#include "features/servers/providers/servers_notifier.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Without a port the key is left out altogether, and the pass then probes 443. The host name built
// from the id is the key that tests use in prober.times.
QJsonObject server(const QString &id, std::optional<int> port = std::nullopt) {
    QJsonObject o{{"id", id},
                  {"name", QStringLiteral("Server ") + id},
                  {"country", QStringLiteral("Germany")},
                  {"countryCode", QStringLiteral("DE")},
                  {"hostname", id + QStringLiteral(".example.test")},
                  {"cpuLoad", 20},
                  {"ramLoad", 20},
                  {"protocols", QJsonArray{"vless"}}};
    if (port)
        o.insert("portStandard", *port);
    return o;
}

// Member order matters: the backend and the prober hold on to the clock, and the notifiers use
// everything above them. Destruction runs in reverse, so the ping notifier goes first and the
// clock after its users.
struct Fixture {
    ManualClock clock;
    FakeServersBackend backend{clock};
    FakeTcpProber prober{clock};
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    std::unique_ptr<ServersNotifier> servers;
    std::unique_ptr<ServerPingNotifier> pings;

    explicit Fixture(QJsonArray list = {}) { backend.servers = std::move(list); }
    // Call this before pass(), which dereferences pings. Set the backend's delay or failure
    // beforehand too, since the list is requested as soon as the servers notifier is built.
    ServerPingNotifier &start(ServerPingTimings timings = {}) {
        servers = std::make_unique<ServersNotifier>(backend, *prefs, prober, clock);
        pings = std::make_unique<ServerPingNotifier>(*servers, prober, clock, timings);
        return *pings;
    }
    // Runs one pass to its end in virtual time.
    void pass(bool force = false) {
        // The task has to start before the clock moves, so that its probes are already waiting
        // when the 5 s go by. That span also covers a host that never answers.
        auto task = pings->pingAllServers(force);
        clock.advance(5s);
        runTask(std::move(task));
    }
};

QStringList messages() {
    QStringList out;
    // Prepending reverses the order of the log's entries. The callers just look for a message, so
    // they do not depend on it.
    for (const auto &e : DebugLog::instance().entries())
        out.prepend(e.message);
    return out;
}

} // namespace

class TestServerPings : public QObject {
    Q_OBJECT
private slots:
    // The log is one instance for the whole process, so entries of an earlier test or data row
    // would otherwise satisfy or break the checks on messages.
    void init() { DebugLog::instance().clear(); }

    void passRecordsEveryServerOfTheListAndLogsIt() {
        Fixture f{QJsonArray{server("a", 8443), server("b"), server("c")}};
        // Three outcomes in one pass: a answers after 40 ms, b stays silent until the limit, and c
        // has no entry, which the fake treats as a refusal.
        f.prober.times = {{"a.example.test", 40}, {"b.example.test", FakeTcpProber::kNever}};
        ServerPingNotifier &p = f.start();
        f.pass();
        QCOMPARE(f.prober.probed,
                 (QStringList{"a.example.test:8443", "b.example.test:443", "c.example.test:443"}));
        QCOMPARE(p.state().latencyFor("a"), std::optional<int>(40));
        QCOMPARE(p.state().latencyFor("b"), std::nullopt); // no answer within the limit
        QCOMPARE(p.state().latencyFor("c"), std::nullopt); // refused
        QCOMPARE(p.state().latencyFor("never-listed"), std::nullopt);
        // Failed servers keep an entry without a value, so the map holds three, while
        // latencyValues() below lists just the one that answered.
        QCOMPARE(p.state().latencies().size(), 3);
        QVERIFY(!p.isPinging());
        QCOMPARE(p.latencyOf("a"), QVariant(40));
        QVERIFY(!p.latencyOf("b").isValid());
        QCOMPARE(p.latencyValues(), (QVariantMap{{"a", 40}}));
        QVERIFY(messages().contains("Iniciando ping a 3 servidores"));
        QVERIFY(messages().contains("Ping completado: 1/3 alcanzables"));
    }

    void resultsStayFreshForThirtySecondsUnlessForced() {
        Fixture f{QJsonArray{server("a")}};
        f.prober.times = {{"a.example.test", 0}}; // each pass completes at the moment it starts
        ServerPingNotifier &p = f.start();
        runTask(p.pingAllServers());
        QCOMPARE(f.prober.probed.size(), 1);
        // One millisecond short of 30 s the results still count as fresh, so the plain call probes
        // nothing and the forced one does.
        f.clock.advance(29999ms);
        runTask(p.pingAllServers());
        QCOMPARE(f.prober.probed.size(), 1);
        runTask(p.pingAllServers(true));
        QCOMPARE(f.prober.probed.size(), 2);
        // The forced pass restarted the 30 s. Counted from the first pass, 59998 ms have gone by
        // and this call would probe.
        f.clock.advance(29999ms);
        runTask(p.pingAllServers());
        QCOMPARE(f.prober.probed.size(), 2);
        f.clock.advance(1ms); // 30 s after the forced pass
        runTask(p.pingAllServers());
        QCOMPARE(f.prober.probed.size(), 3);
    }

    void callDuringAPassIsSkippedNotQueuedEvenWhenForced() {
        Fixture f{QJsonArray{server("a")}};
        f.prober.times = {{"a.example.test", 1000}};
        ServerPingNotifier &p = f.start();
        auto first = p.pingAllServers();
        QVERIFY(p.isPinging());
        runTask(p.pingAllServers(true)); // returns at once
        QCOMPARE(f.prober.probed.size(), 1);
        f.clock.advance(1s);
        runTask(std::move(first));
        QCOMPARE(p.state().latencyFor("a"), std::optional<int>(1000));
        // A call that had been queued would start its pass once the first one ended. Ten more
        // seconds without a second probe rule that out.
        f.clock.advance(10s);
        QCOMPARE(f.prober.probed.size(), 1);
    }

    void previousResultsStayReadableDuringAPassAndGoneServersDropOut() {
        Fixture f{QJsonArray{server("a"), server("b")}};
        f.prober.times = {{"a.example.test", 10}, {"b.example.test", 20}};
        ServerPingNotifier &p = f.start();
        f.pass();
        // Server b leaves the list but its 20 ms stay readable until the next pass completes,
        // because the results are replaced as a whole at the end.
        f.backend.servers = QJsonArray{server("a")};
        runTask(f.servers->refreshServers());
        f.prober.times = {{"a.example.test", 30}};
        auto task = p.pingAllServers(true);
        QVERIFY(p.isPinging());
        QCOMPARE(p.state().latencyFor("b"), std::optional<int>(20));
        f.clock.advance(30ms);
        runTask(std::move(task));
        QCOMPARE(p.state().latencyFor("a"), std::optional<int>(30));
        QVERIFY(!p.state().latencies().contains("b"));
    }

    // The error form counts as no list: the minute timer must not fail every time it fires.
    void withoutAListNothingChanges_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("loading") << "loading";
        QTest::newRow("error") << "error";
        QTest::newRow("empty") << "empty";
    }
    void withoutAListNothingChanges() {
        QFETCH(QString, form);
        Fixture f;
        if (form == "loading") {
            f.backend.servers = QJsonArray{server("a")};
            // An hour is far beyond the 61 s advanced below, so the list is still loading during
            // both the forced call and the timer tick.
            f.backend.fetchDelay = 1h;
        }
        f.backend.fetchFails = form == "error";
        ServerPingNotifier &p = f.start();
        QCOMPARE(f.servers->state().hasError(), form == "error");
        QSignalSpy spy(&p, &ServerPingNotifier::changed);
        runTask(p.pingAllServers(true));
        p.startAutoRefresh();
        // 61 s include one tick of the minute timer, so the automatic path is tested along with
        // the forced call above.
        f.clock.advance(61s);
        QCOMPARE(spy.count(), 0);
        QVERIFY(f.prober.probed.isEmpty());
        QVERIFY(!p.hasResults());
        for (const auto &e : DebugLog::instance().entries())
            QVERIFY(e.tag != "PING");
        // Let the slow catalogue read end before the notifier goes, so its suspended load is freed.
        f.clock.advance(2h);
    }

    void autoRefreshTicksEveryMinuteWithOneTimerUntilStopped() {
        Fixture f{QJsonArray{server("a")}};
        f.prober.times = {{"a.example.test", 10}};
        ServerPingNotifier &p = f.start();
        p.startAutoRefresh();
        // The repeated call is deliberate: a second timer would double the passes on each tick.
        p.startAutoRefresh();
        QVERIFY(p.autoRefreshActive());
        f.clock.advance(59s);
        QCOMPARE(f.prober.probed.size(), 0);
        f.clock.advance(1s);
        // The tick at 60 s only starts the pass. The answer needs another 10 ms, and hasResults()
        // depends on it.
        f.clock.advance(10ms);
        QCOMPARE(f.prober.probed.size(), 1); // one timer: one pass per tick
        QVERIFY(p.hasResults());
        f.clock.advance(60s);
        QCOMPARE(f.prober.probed.size(), 2);
        p.stopAutoRefresh();
        QVERIFY(!p.autoRefreshActive());
        f.clock.advance(10min);
        QCOMPARE(f.prober.probed.size(), 2);
    }

    void notifierGoneDuringAPassIsLeftAlone() {
        Fixture f{QJsonArray{server("a")}};
        f.prober.times = {{"a.example.test", 1000}};
        ServerPingNotifier &p = f.start();
        p.startAutoRefresh();
        auto task = p.pingAllServers();
        // The notifier is destroyed while its probe is still waiting. The suspended task must then
        // finish without touching it, and the five minutes below show that its timer went with it.
        f.pings.reset();
        f.clock.advance(1s);
        runTask(std::move(task));
        f.clock.advance(5min);
        QCOMPARE(f.prober.probed.size(), 1);
    }

    // A catalogue of thousands must not open thousands of sockets at once.
    void passKeepsAtMostTheBoundOpenAndAnswersInOrder() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        QList<ProbeTarget> targets;
        for (int i = 0; i < 5; ++i) {
            const QString host = QStringLiteral("h%1").arg(i);
            // Earlier targets answer later: h0 after 1000 ms, h1 after 900, h2 after 800 and h4
            // after 600. Completion order therefore differs from list order.
            prober.times.insert(host, 1000 - i * 100);
            targets.append({host, 443});
        }
        prober.times.remove("h3"); // refused at once: the next target starts in its place
        // The last two arguments are the limit for one probe and the number open at once, so h0
        // and h1 start now and the others wait.
        auto pass = probeAll(prober, targets, 5s, 2);
        QCOMPARE(prober.probed.size(), 2);
        clock.advance(900ms);
        QCOMPARE(prober.probed.size(), 3); // h1 answered: h2 takes its place
        clock.advance(100ms);
        QCOMPARE(prober.probed.size(), 5); // h0 answered: the refused h3 passes at once, then h4
        clock.advance(5s);
        const QList<std::optional<int>> results = runTask(std::move(pass));
        // Results follow the targets, not the answers: h4 ends at 1600 ms, before h2 at 1700 ms,
        // yet it stays last. The refused h3 keeps its place as an empty value, so an index still
        // identifies its server.
        QCOMPARE(results, (QList<std::optional<int>>{1000, 900, 800, std::nullopt, 600}));
    }

    void bestServerChoiceUsesTheSameBound() {
        Fixture f;
        QJsonArray list;
        for (int i = 0; i < 10; ++i) {
            list.append(server(QStringLiteral("s%1").arg(i)));
            // Each host needs a time, because a refused one would free its place at once and blur
            // the steps of three.
            f.prober.times.insert(QStringLiteral("s%1.example.test").arg(i), 100);
        }
        f.backend.servers = list;
        ServersTimings timings;
        timings.probesAtOnce = 3;
        // Built by hand because start() takes the timings of the ping notifier, not those of the
        // servers notifier.
        f.servers = std::make_unique<ServersNotifier>(f.backend, *f.prefs, f.prober, f.clock, timings);
        auto best = f.servers->selectBestServer();
        // With three places and 100 ms per answer the count goes 3, 6, 9, 10.
        QCOMPARE(f.prober.probed.size(), 3);
        f.clock.advance(100ms);
        QCOMPARE(f.prober.probed.size(), 6);
        f.clock.advance(5s);
        QVERIFY(runTask(std::move(best)));
        QCOMPARE(f.prober.probed.size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestServerPings)
#include "tst_server_pings.moc"
