// The diagnostics checklist: each entry reports what it checked, the speed entry takes over or
// waits for the speed test, the server ports are real connects, and the mailed report.

#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/diagnostics/providers/diagnostics_controller.h"
#include "features/diagnostics/providers/leak_test_notifier.h"
#include "shared/providers/server_catalog.h"
#include "shared/services/kill_switch.h"
#include "shared/services/link_opener.h"
#include "support/backend_sim.h"
#include "support/fake_tcp_prober.h"
#include "support/fake_vpn_service.h"
#include "support/scripted_speed_transport.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Stands in for the connection state. The fixture hands the same object to the leak tests and to
// the controller, so one assignment to value changes what both of them read.
class FixedConnection : public ConnectionReader {
public:
    // Left default-constructed it means disconnected. A test that wants a tunnel assigns it before
    // the run starts.
    ConnectionSnapshot value;
    ConnectionSnapshot snapshot() const override { return value; }
};

// A server list with no fetching behind it: a refresh and an addition to the recent servers
// complete at once and leave servers untouched.
class FixedCatalog : public ServerCatalog {
public:
    QList<ServerModel> servers;
    // The optional is engaged even when servers is empty, so a caller sees a known empty list and
    // not a list still to be loaded.
    std::optional<QList<ServerModel>> currentList() const override { return servers; }
    QCoro::Task<> refreshServers() override { co_return; }
    QCoro::Task<> addToRecent(QString) override { co_return; }
    QCoro::Task<std::optional<ServerModel>> selectBestServer() override { co_return std::nullopt; }
};

// Fills in only the id, country code and hostname. The names the tests expect, such as "Europe
// (NL)" for code NL, are therefore derived from the code and not copied from the model.
ServerModel server(const QString &code, const QString &host) {
    ServerModel m;
    m.id = code;
    m.countryCode = code;
    m.hostname = host;
    return m;
}

// Drives a task that waits on real loopback sockets and on the manual clock. Each pass gives the
// event loop 1 ms of real time and then moves the clock 25 ms, so 4000 passes allow 100 s of
// manual time before it gives up. The task is taken by reference because the caller keeps owning
// the coroutine.
template <typename T> void finish(ManualClock &clock, QCoro::Task<T> &task) {
    for (int i = 0; i < 4000 && !task.isReady(); ++i) {
        QTest::qWait(1);
        clock.advance(25ms);
    }
    // QVERIFY returns only from this helper. When the task is stuck the test is marked as failed,
    // but the calling function still goes on to its next line.
    QVERIFY(task.isReady());
}

// The object graph one test needs, built afresh for each test. Declaration order matters: members
// are destroyed in reverse, so the controller goes first, then the notifiers it was given, and the
// clock and the temporary directory go last. A new member belongs after whatever it uses.
struct Fixture {
    QTemporaryDir dir;
    ManualClock clock;
    // Needs dir to be constructed already, which its place in the declaration order guarantees.
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeVpnService vpn{clock};
    // Stays null until the constructor body, because the preference has to be written before the
    // switch is built.
    std::unique_ptr<KillSwitch> killSwitch;
    FixedConnection connection;
    FixedCatalog catalog;
    FakeTcpProber prober{clock};
    QList<QUrl> opened;
    // Records the address and reports success, so no mail program is started by a test. The lambda
    // captures this, which ties the opener to the fixture's address: build a Fixture in place and
    // do not move it.
    LinkOpener links{[this](const QUrl &u) {
                         opened << u;
                         return true;
                     },
                     QStringLiteral("support@qorvane.test")};
    // A non-owning view of the transport that speed takes over, kept so that tests can script it
    // and read its counters. It must not be used after speed is gone.
    ScriptedTransport *transport = nullptr;
    std::unique_ptr<SpeedTestNotifier> speed;
    std::unique_ptr<LeakTestNotifier> leaks;
    std::unique_ptr<DiagnosticsController> controller;

    Fixture(BackendSim &sim, bool killSwitchOn) {
        // Written and awaited before the KillSwitch is created, so the switch starts over a store
        // that already holds the wanted value.
        runTask(prefs->setBool(QString::fromLatin1(PrefKey::killSwitch), killSwitchOn));
        killSwitch = std::make_unique<KillSwitch>(*prefs, vpn);
        auto t = std::make_unique<ScriptedTransport>(clock);
        // Has to be taken before the std::move below, which leaves t null.
        transport = t.get();
        speed = std::make_unique<SpeedTestNotifier>(clock, *prefs, std::move(t), sim.url("/speedtest/"),
                                                    sim.url("/cdn-cgi/trace"));
        // The inner braces hold the three address services, tried in that order. After them come
        // the trace, the operator lookup, the resolver probe, the domain under which the probe
        // makes its names, and the WebRTC page.
        leaks = std::make_unique<LeakTestNotifier>(
            clock, connection,
            LeakTestNotifier::Services{{sim.url("/public/ipecho?format=json"), sim.url("/public/ipinfo"),
                                        sim.url("/public/v2/ip.json")},
                                       sim.url("/cdn-cgi/trace"),
                                       sim.url("/public/ipinfo"),
                                       sim.url("/resolve"),
                                       QStringLiteral("qorvane.test"),
                                       sim.url("/webrtc")});
        // Both names mean this machine, but the strings differ, so the prober can give each server
        // its own result and the probe log shows which one was tried.
        catalog.servers = {server("NL", "127.0.0.1"), server("US", "localhost")};
        // Only this host gets a time, so its ports count as open at 12 ms. "localhost" has no
        // entry and its ports are reported as closed.
        prober.times.insert(QStringLiteral("127.0.0.1"), 12);
        // The same simulated backend, reached through the IPv6 loopback address. The two echo
        // services differ only in their path, so a test can script or count them separately.
        const QString v6 = QStringLiteral("http://[::1]:%1").arg(sim.port());
        controller = std::make_unique<DiagnosticsController>(
            DiagnosticsController::Parts{clock, *speed, *leaks, connection, *killSwitch, prober, catalog,
                                         links, QUrl(v6 + "/public/ipv6"), QUrl(v6 + "/public/ipv6b")},
            DiagnosticsController::Timings{});
    }
    // The statuses as text, in the order of the controller's list, so one comparison covers the
    // whole checklist and a mismatch prints readably.
    QStringList statuses() const {
        QStringList out;
        for (const auto &t : controller->tests())
            out << DiagnosticsController::statusName(t.status);
        return out;
    }
    // An entry without a detail gives an empty string and is not dropped, so an index here means
    // the same entry as in statuses().
    QStringList details() const {
        QStringList out;
        for (const auto &t : controller->tests())
            out << t.detail.value_or(QString());
        return out;
    }
    // Starts a run and returns when it has ended. The task is held in a local because finish()
    // needs it alive while it is polled.
    void runAll() {
        auto run = controller->runAllTests();
        finish(clock, run);
    }
};

} // namespace

// One simulated backend serves all tests of the class; the rest of the state lives in a Fixture
// local to each test.
class TestDiagnosticsChecklist : public QObject {
    Q_OBJECT
    BackendSim m_sim;

private slots:
    // Must come before the first Fixture, whose constructor builds addresses from the backend's
    // port.
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Drops scripted failures and recorded requests, so the request counts in a test are its own.
    void init() { m_sim.reset(); }

    // Disconnected nothing is passed that was not checked; the speed test and the ports still run.
    void aDisconnectedRunReportsWhatItChecked() {
        Fixture f(m_sim, false);
        f.runAll();
        QVERIFY(f.controller->finished());
        QVERIFY(!f.controller->running());
        // The entries are, in order: VPN connection, DNS, IP, WebRTC, IPv6, kill switch, speed.
        // Without a tunnel the leak entries are skipped, while the connection and the kill switch
        // are real failures.
        QCOMPARE(f.statuses(),
                 (QStringList{"failed", "skipped", "skipped", "skipped", "skipped", "failed", "passed"}));
        QCOMPARE(f.details(), (QStringList{"Sin conexión VPN", "Conéctate a la VPN para comprobarlo",
                                           "Conéctate a la VPN para comprobarlo",
                                           "No se puede comprobar desde la app; usa el test en el navegador",
                                           "Conéctate a la VPN para comprobarlo", "Kill switch desactivado",
                                           QString::fromUtf8("↓ 83.9 Mbps  ↑ 21.0 Mbps  10ms")}));
        // Shows that the IP entry was skipped before asking the network, not after throwing an
        // answer away.
        QCOMPARE(m_sim.requests(QStringLiteral("/public/ipecho")).size(), 0);
        QCOMPARE(f.controller->summaryDownload(), QStringLiteral("83.9"));

        // NL answers in 12 ms, US refuses; every port is a real probe, in order.
        QCOMPARE(f.prober.probed,
                 (QStringList{"127.0.0.1:443", "127.0.0.1:8443", "127.0.0.1:80", "127.0.0.1:36712",
                              "localhost:443", "localhost:8443", "localhost:80", "localhost:36712"}));
        const auto &servers = f.controller->servers();
        QCOMPARE(servers.size(), 2);
        QCOMPARE(servers[0].serverName, QStringLiteral("Europe (NL)"));
        QVERIFY(servers[0].ports[0].open);
        QCOMPARE(servers[0].ports[0].latencyMs, 12);
        // A refused port is closed but tested. The two flags are separate because the report
        // prints FAIL for this case and N/A for a port that was never tried.
        QVERIFY(!servers[1].ports[3].open);
        QVERIFY(servers[1].ports[3].tested);
        QCOMPARE(f.controller->serverRows()[0].toMap().value("allOpen").toBool(), true);
        QCOMPARE(f.controller->serverRows()[1].toMap().value("allOpen").toBool(), false);
    }

    // Connected: the IP test sees the tunnel's address, the demo operator fails the DNS entry, the
    // IPv6 echo on [::1] answers an address (a leak), the kill switch is on.
    void aConnectedRunUsesTheChecks() {
        Fixture f(m_sim, true);
        f.connection.value = {true, QStringLiteral("203.0.113.7"), QStringLiteral("198.51.100.20"),
                              QStringLiteral("VLESS+Reality")};
        f.runAll();
        QCOMPARE(f.statuses(),
                 (QStringList{"passed", "failed", "passed", "skipped", "failed", "passed", "passed"}));
        const QStringList d = f.details();
        QCOMPARE(d[0], QStringLiteral("Conectado via VLESS+Reality"));
        QCOMPARE(d[2], QStringLiteral("IP real oculta correctamente"));
        QCOMPARE(d[4], QStringLiteral("IPv6 expuesta: 2001:db8::7"));
        QCOMPARE(d[5], QStringLiteral("Kill switch activo y listo"));
        // The first echo service already gave an address, so the second was not needed.
        QCOMPARE(m_sim.requests(QStringLiteral("/public/ipv6b")).size(), 0);

        // Both echo services refused: nothing can be told, so the entry is not passed.
        m_sim.script(QStringLiteral("/public/ipv6"), BackendSim::Failure::withStatus(500, -1));
        m_sim.script(QStringLiteral("/public/ipv6b"), BackendSim::Failure::withStatus(503, -1));
        // Runs the same controller again. Entry 4 failed in the first run, so "skipped" below also
        // shows that the old result was not kept.
        f.runAll();
        QCOMPARE(f.statuses()[4], QStringLiteral("skipped"));
    }

    // A completed speed test is taken over; a failed one fails the entry.
    void theSpeedEntryTakesOverACompletedRun() {
        Fixture f(m_sim, false);
        auto first = f.speed->runTest();
        finish(f.clock, first);
        // Taken after the direct run. If the checklist started a speed test of its own, the count
        // would have grown by the comparison below.
        const int heads = f.transport->heads;
        f.runAll();
        QCOMPARE(f.transport->heads, heads);
        QCOMPARE(f.statuses().last(), QStringLiteral("passed"));

        // A second fixture is needed here: f already holds a completed speed result, which would
        // be taken over in place of the failing run.
        Fixture g(m_sim, false);
        g.transport->downChunks = {0};
        g.runAll();
        QCOMPARE(g.statuses().last(), QStringLiteral("failed"));
        QCOMPARE(g.details().last(), QStringLiteral("No se pudo completar el test de velocidad"));
        QVERIFY(!g.controller->hasSpeedSummary());
    }

    // A speed test started from the section and still running is waited for.
    void theSpeedEntryWaitsForARunUnderWay() {
        Fixture f(m_sim, false);
        // Holds the download open until the test completes it, so the speed test can be caught in
        // the middle.
        f.transport->holdDownload.emplace();
        // The copy shares its state with the transport's own handle, so completing it below
        // releases the waiting download.
        const Completion<qint64> hold = *f.transport->holdDownload;
        // Started before the checklist, so the speed entry finds this run already under way.
        auto section = f.speed->runTest();
        auto run = f.controller->runAllTests();
        // Steps only until the speed entry has its turn, for at most 400 passes or 10 s of manual
        // time. The comparison after the loop catches the case where it never got there.
        for (int i = 0; i < 400 && f.statuses().last() != QLatin1String("running"); ++i) {
            QTest::qWait(1);
            f.clock.advance(25ms);
        }
        QCOMPARE(f.statuses().last(), QStringLiteral("running"));
        // Time alone must not settle the entry: five more seconds pass with the download still
        // held.
        f.clock.advance(5s);
        QCOMPARE(f.statuses().last(), QStringLiteral("running"));
        hold.complete(SpeedTestNotifier::kDownloadBytes);
        finish(f.clock, run);
        finish(f.clock, section);
        QCOMPARE(f.statuses().last(), QStringLiteral("passed"));
        // One download for two tasks proves that the checklist shared the running test and did not
        // repeat it.
        QCOMPARE(f.transport->downloads, 1);
    }

    // The second call returns a task that is already complete. The probe count confirms it did no
    // work: 2 servers with 4 ports give 8 probes, and two runs would have given 16.
    void aSecondRunWhileRunningIsIgnored() {
        Fixture f(m_sim, false);
        auto run = f.controller->runAllTests();
        QVERIFY(f.controller->running());
        auto again = f.controller->runAllTests();
        QVERIFY(again.isReady());
        finish(f.clock, run);
        QCOMPARE(f.prober.probed.size(), 8);
    }

    // Destroys the controller while its coroutine is suspended 350 ms into the run. The task must
    // still complete, which finish() checks, and the run must not go on to the port probes or the
    // speed test.
    void leavingMidRunStopsTheRun() {
        Fixture f(m_sim, false);
        auto run = f.controller->runAllTests();
        f.clock.advance(350ms);
        f.controller.reset();
        finish(f.clock, run);
        QCOMPARE(f.prober.probed.size(), 0);
        QCOMPARE(f.transport->heads, 0);
    }

    void theReportTellsEachEntryAndPort() {
        QList<DiagnosticTest> tests = DiagnosticsController::buildInitialTests();
        // copyWith returns a changed copy, so the result has to be assigned back. Entries 3 to 6
        // keep their initial state, which the report prints as [FAIL] with no detail after the
        // name.
        tests[0] = tests[0].copyWith(TestStatus::Passed, QStringLiteral("Conectado via VLESS"));
        tests[1] = tests[1].copyWith(TestStatus::Skipped, QStringLiteral("No se pudo comprobar"));
        tests[2] = tests[2].copyWith(TestStatus::Failed, QStringLiteral("Tu IP real se está filtrando"));
        // Each port is name, number, latency, open, tested. The three cases are covered: open
        // prints "OK 57ms", tested but closed prints "FAIL ", and untested prints "N/A".
        const QList<ServerConnectivityResult> servers{
            {QStringLiteral("Europe (NL)"),
             {{QStringLiteral("Standard Port"), 443, 57, true, true},
              {QStringLiteral("CDN Endpoint"), 80, 0, false, true}}},
            {QStringLiteral("US East (NY)"), {{QStringLiteral("Standard Port"), 443, 0, false, false}}}};
        const QDateTime at(QDate(2026, 12, 18), QTime(4, 30, 0));
        const QString expected = QStringLiteral("Qorvane Diagnostic Report\n"
                                                "Generated: 2026-12-18T04:30:00.000\n"
                                                "\n"
                                                "--- Test Results ---\n"
                                                "[PASS] Conexión VPN: Conectado via VLESS\n"
                                                "[SKIP] Protección DNS: No se pudo comprobar\n"
                                                "[FAIL] Protección IP: Tu IP real se está filtrando\n"
                                                "[FAIL] Protección WebRTC\n"
                                                "[FAIL] Protección IPv6\n"
                                                "[FAIL] Kill Switch\n"
                                                "[FAIL] Test de velocidad\n"
                                                "\n"
                                                "--- Speed Test ---\n"
                                                "Download: 83.9 Mbps\n"
                                                "Upload: 21.0 Mbps\n"
                                                "Latency: 30ms\n"
                                                "\n"
                                                "--- Server Connectivity ---\n"
                                                "Europe (NL)\n"
                                                "  Standard Port (:443) - OK 57ms\n"
                                                "  CDN Endpoint (:80) - FAIL \n"
                                                "US East (NY)\n"
                                                "  Standard Port (:443) - N/A\n");
        // Speeds are rounded to one decimal, so 83.89 becomes 83.9 and 20.97 becomes 21.0.
        QCOMPARE(DiagnosticsController::reportText(tests, SpeedResult{83.89, 20.97, 30}, servers, at),
                 expected);
        // Without a speed result its section disappears with its heading, while the connectivity
        // heading stays even for an empty server list.
        const QString bare = DiagnosticsController::reportText(tests, std::nullopt, {}, at);
        QVERIFY(!bare.contains(QStringLiteral("--- Speed Test ---")));
        QVERIFY(bare.endsWith(QStringLiteral("\n--- Server Connectivity ---\n")));
    }

    // The report goes to the support address as a URI component: ñ, ↓ and line feeds as UTF-8 %XX.
    void theReportIsMailedEncoded() {
        Fixture f(m_sim, false);
        f.runAll();
        f.controller->sendReport();
        QCOMPARE(f.opened.size(), 1);
        // The checks work on the encoded bytes, because a displayed QUrl may show some escapes
        // decoded.
        const QByteArray link = f.opened.first().toEncoded();
        QVERIFY(link.startsWith("mailto:support@qorvane.test?subject=Qorvane%20Diagnostic%20Report&body="));
        // The 6 is the length of "&body=", so body starts at the first character of the report.
        const QByteArray body = link.mid(link.indexOf("&body=") + 6);
        QVERIFY(body.startsWith("Qorvane%20Diagnostic%20Report%0AGenerated%3A%20"));
        QVERIFY(body.contains("Protecci%C3%B3n%20DNS"));   // ó
        QVERIFY(body.contains("%E2%86%93%2083.9%20Mbps")); // ↓
        QVERIFY(body.contains("FAIL%20%0A"));              // the closed port's trailing blank
        QVERIFY(body.contains("(%3A443)"));                // ( ) stay, : is encoded
        const QString decoded = QUrl::fromPercentEncoding(body);
        QVERIFY(decoded.contains(QStringLiteral("\n[FAIL] Conexión VPN: Sin conexión VPN\n")));
        QVERIFY(decoded.contains(
            QStringLiteral("\n[SKIP] Protección IP: Conéctate a la VPN para comprobarlo\n")));
        // The last port of the last server is refused, so the report ends in FAIL, a blank and a
        // line feed. This also shows that nothing was cut from the end of the link.
        QVERIFY(decoded.endsWith(QStringLiteral("\n  Hysteria2 Port (:36712) - FAIL \n")));
    }
};

// Runs on a QCoreApplication, which provides the event loop the sockets need without a display.
// The moc include below is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDiagnosticsChecklist)
#include "tst_diagnostics_checklist.moc"
