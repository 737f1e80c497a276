#include "core/async/clock.h"
#include "core/async/manual_clock.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/socket_network_probes.h"
#include "support/backend_sim.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/fake_wifi_info.h"
#include "support/test_support.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;
using Kinds = Connectivity::Kinds;
using OptKinds = std::optional<Kinds>;
// Lets the optional set of link kinds travel through a QTest data table. An empty optional stands
// for a query that failed, which differs from a set holding ConnectionKind::none.
Q_DECLARE_METATYPE(OptKinds)

namespace {

// One second per limit keeps the failing cases short. The slow-answer test depends on it: even two
// limits in a row end after 2 s, below its bound of 2800 ms.
SocketNetworkProbes::Timings quickTimings() {
    return {1000ms, 1000ms, 1000ms, 1000ms};
}

} // namespace

class TestNetworkAnalyzer : public QObject {
    Q_OBJECT
    BackendSim m_sim;

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Runs before each data row too, so a scripted answer or a request count from one row cannot
    // leak into the next.
    void init() { m_sim.reset(); }

    // The rows fix the precedence when several links are up: ethernet before Wi-Fi, Wi-Fi before
    // mobile. Another kind of link, no network and a failed query all end as "unknown" instead of
    // an error.
    void networkTypeAndIdentifierFollowTheLinks_data() {
        QTest::addColumn<OptKinds>("kinds");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::newRow("wifi and ethernet is ethernet")
            << OptKinds(Kinds{ConnectionKind::wifi, ConnectionKind::ethernet}) << "ethernet"
            << "ethernet";
        QTest::newRow("wifi without a name") << OptKinds(Kinds{ConnectionKind::wifi}) << "wifi"
                                             << "wifi_unknown";
        QTest::newRow("wifi wins over mobile")
            << OptKinds(Kinds{ConnectionKind::mobile, ConnectionKind::wifi}) << "wifi"
            << "wifi_unknown";
        QTest::newRow("mobile") << OptKinds(Kinds{ConnectionKind::mobile}) << "mobile"
                                << "mobile_data";
        QTest::newRow("other link") << OptKinds(Kinds{ConnectionKind::other}) << "unknown"
                                    << "unknown";
        QTest::newRow("no network") << OptKinds(Kinds{ConnectionKind::none}) << "unknown"
                                    << "unknown";
        QTest::newRow("failed query") << OptKinds() << "unknown"
                                      << "unknown";
    }
    void networkTypeAndIdentifierFollowTheLinks() {
        QFETCH(OptKinds, kinds);
        QFETCH(QString, type);
        QFETCH(QString, id);
        FakeConnectivity connectivity(kinds);
        ManualClock clock;
        FakeNetworkProbes probes;
        // No Wi-Fi info is set on this analyzer, which is why the Wi-Fi rows expect the identifier
        // "wifi_unknown".
        NetworkAnalyzer analyzer(connectivity, probes, clock);
        const NetworkCapabilities caps = runTask(analyzer.analyzeNetwork());
        QCOMPARE(caps.type, type);
        QCOMPARE(caps.id, id);
    }

    // Walks through the ways an entry stops being used: age, invalidateCache() and a different
    // network. The UDP call count goes 1, 1, 2, 3, 4 over the five analyses.
    void analysisIsCachedPerNetworkForUnderFiveMinutes() {
        FakeConnectivity connectivity(Kinds{ConnectionKind::wifi});
        ManualClock clock;
        FakeNetworkProbes probes;
        NetworkAnalyzer analyzer(connectivity, probes, clock);

        runTask(analyzer.analyzeNetwork());
        clock.advance(299999ms);
        // From here on a new probe would answer false, so a true result can only come from the
        // cache.
        probes.udp = false;
        QVERIFY(runTask(analyzer.analyzeNetwork()).udp); // the cached answer
        QCOMPARE(probes.udpCalls, 1);

        clock.advance(1ms); // exactly 5 minutes: stale
        QVERIFY(!runTask(analyzer.analyzeNetwork()).udp);
        QCOMPARE(probes.udpCalls, 2);

        // The entry is 0 ms old at this point, so age cannot be the reason for the third probe.
        analyzer.invalidateCache();
        runTask(analyzer.analyzeNetwork());
        QCOMPARE(probes.udpCalls, 3);

        connectivity.setKinds(Kinds{ConnectionKind::ethernet}); // another network identifier
        QCOMPARE(runTask(analyzer.analyzeNetwork()).id, QStringLiteral("ethernet"));
        QCOMPARE(probes.udpCalls, 4);
        // The other two probes were called just as often, which shows that a cache miss runs all
        // three and a hit runs none.
        QCOMPARE(probes.tlsCalls, 4);
        QCOMPARE(probes.captiveCalls, 4);
    }

    // With a Wi-Fi name available, the name itself is the identifier and so the cache key. Moving
    // from "Cafe" to "Home" probes again although the clock stands still and the link kind is the
    // same.
    void eachWifiNetworkIsKnownByItsName() {
        FakeConnectivity connectivity(Kinds{ConnectionKind::wifi});
        ManualClock clock;
        FakeNetworkProbes probes;
        FakeWifiInfo wifi;
        wifi.ssid = QStringLiteral("Cafe");
        NetworkAnalyzer analyzer(connectivity, probes, clock);
        // The analyzer is given a plain pointer, so the fake is declared first and outlives it.
        analyzer.setWifiInfo(&wifi);

        QCOMPARE(runTask(analyzer.analyzeNetwork()).id, QStringLiteral("Cafe"));
        wifi.ssid = QStringLiteral("Home"); // another network: probed anew
        QCOMPARE(runTask(analyzer.analyzeNetwork()).id, QStringLiteral("Home"));
        QCOMPARE(probes.udpCalls, 2);
        wifi.fails = true; // a broken query reads as a network without a name
        QCOMPARE(runTask(analyzer.analyzeNetwork()).id, QStringLiteral("wifi_unknown"));
        connectivity.setKinds(Kinds{ConnectionKind::ethernet}); // the name is asked for Wi-Fi only
        // Read after the failed query, so the comparison below covers only the ethernet analysis.
        const int asked = wifi.ssidQueries;
        QCOMPARE(runTask(analyzer.analyzeNetwork()).id, QStringLiteral("ethernet"));
        QCOMPARE(wifi.ssidQueries, asked);
    }

    // Each fake probe takes 3 s on the manual clock. Run one after another they would need 9 s; a
    // single step of 3 s is enough only if all three wait at once.
    void theThreeProbesRunAtTheSameTime() {
        FakeConnectivity connectivity;
        ManualClock clock;
        FakeNetworkProbes probes(&clock);
        probes.delay = 3s;
        probes.captive = true;
        NetworkAnalyzer analyzer(connectivity, probes, clock);
        // A QCoro task starts running when it is called, so the probes are already waiting on the
        // clock before it is advanced.
        auto task = analyzer.analyzeNetwork();
        clock.advance(3s);
        // Checked before runTask(), which could otherwise wait for a task that was not finished
        // yet.
        QVERIFY(task.isReady());
        const NetworkCapabilities caps = runTask(std::move(task));
        QCOMPARE(caps, (NetworkCapabilities{true, true, true, "wifi", "wifi_unknown"}));
        QCOMPARE(caps.toString(),
                 QStringLiteral(
                     "NetworkCapabilities(udp=true, tls=true, captive=true, type=wifi, id=wifi_unknown)"));
    }

    // Only the expected 204 means open internet. A redirect, an ordinary page and even a server
    // error count as a portal, because something other than the check's own answer came back.
    void captivePortalProbeReadsTheCheckAnswer_data() {
        QTest::addColumn<int>("status"); // 0: the stand-in's own 204
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("captive");
        QTest::newRow("204 is the open internet") << 0 << QByteArray() << false;
        QTest::newRow("a redirect is a portal") << 302 << QByteArray("http://portal.example/login") << true;
        QTest::newRow("a page instead of 204 is a portal") << 200 << QByteArray() << true;
        QTest::newRow("a server error is not 204 either") << 500 << QByteArray() << true;
    }
    void captivePortalProbeReadsTheCheckAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(bool, captive);
        // Row 0 scripts nothing and so gets the backend's normal answer.
        if (status) {
            BackendSim::Failure f = BackendSim::Failure::withStatus(status);
            if (!location.isEmpty())
                f.headers.append({"Location", location});
            m_sim.script(QStringLiteral("/generate_204"), f);
        }
        SystemClock clock;
        SocketNetworkProbes probes(clock, {{}, {}, 443, m_sim.url(QStringLiteral("/generate_204"))},
                                   quickTimings());
        QCOMPARE(runTask(probes.testCaptivePortal()), captive);
        QCOMPARE(m_sim.requests(QStringLiteral("/generate_204")).size(), 1); // the redirect was not followed
    }

    // No answer at all is read as "not captive", whether the connection is refused or the answer
    // is too slow. This is the opposite of a wrong answer, which counts as a portal.
    void captivePortalProbeWithoutAnAnswerIsNotCaptive() {
        SystemClock clock;
        QUrl unreachable(QStringLiteral("http://127.0.0.1/generate_204"));
        unreachable.setPort(closedPort());
        SocketNetworkProbes refused(clock, {{}, {}, 443, unreachable}, quickTimings());
        QCOMPARE(runTask(refused.testCaptivePortal()), false);

        // The answer would come after 3000 ms, well past the limits in quickTimings().
        m_sim.script(QStringLiteral("/generate_204"), BackendSim::Failure::delayed(3000));
        SocketNetworkProbes slow(clock, {{}, {}, 443, m_sim.url(QStringLiteral("/generate_204"))},
                                 quickTimings());
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(runTask(slow.testCaptivePortal()), false);
        // 2800 ms lies between the 2 s that two limits can add up to and the 3 s delay, so a probe
        // that waited for the answer would fail here.
        QVERIFY2(elapsed.elapsed() < 2800, "the answer limit must cut the wait");
    }

    // Opening the request and waiting for its answer have a limit each, not one shared limit.
    void captivePortalAnswerHasItsOwnLimitAfterTheRequestIsSent() {
        // The answer takes 600 ms, more than the 300 ms limit and less than the 2000 ms one below.
        // If the short limit also covered the answer, the probe would time out and return false.
        // The 302 makes a received answer true, so the two outcomes cannot be confused.
        BackendSim::Failure f = BackendSim::Failure::withStatus(302);
        f.delayMs = 600;
        m_sim.script(QStringLiteral("/generate_204"), f);
        SystemClock clock;
        SocketNetworkProbes probes(clock, {{}, {}, 443, m_sim.url(QStringLiteral("/generate_204"))},
                                   {1000ms, 1000ms, 300ms, 2000ms});
        QCOMPARE(runTask(probes.testCaptivePortal()), true);
    }

    // The listener speaks no TLS, yet the probe succeeds: an accepted TCP connection is enough and
    // no handshake is required.
    void directTlsProbeNeedsAnOpenPort() {
        QTcpServer listener;
        // Port 0 lets the system pick a free port, which serverPort() then reports.
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        SystemClock clock;
        SocketNetworkProbes open(clock, {{}, QStringLiteral("127.0.0.1"), listener.serverPort(), {}},
                                 quickTimings());
        QCOMPARE(runTask(open.testDirectTls()), true);
        SocketNetworkProbes closed(clock, {{}, QStringLiteral("127.0.0.1"), closedPort(), {}},
                                   quickTimings());
        QCOMPARE(runTask(closed.testDirectTls()), false);
    }

    // Neither row needs a working network: "localhost" resolves locally, and .invalid is a
    // reserved top-level domain that does not resolve.
    void udpProbeNeedsAnAddress_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("usable");
        QTest::newRow("resolvable") << "localhost" << true;
        QTest::newRow("lookup fails") << "x.invalid" << false;
    }
    void udpProbeNeedsAnAddress() {
        QFETCH(QString, host);
        QFETCH(bool, usable);
        SystemClock clock;
        SocketNetworkProbes probes(clock, {host, {}, 443, {}}, quickTimings());
        QCOMPARE(runTask(probes.testUdp()), usable);
    }

    // Only an address or a failed resolution decide; any other lookup failure leaves UDP usable.
    void udpProbeAnswersByTheLookupsOutcome_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<bool>("usable");
        QTest::newRow("an address") << int(QHostInfo::NoError) << true << true;
        QTest::newRow("no error, no address") << int(QHostInfo::NoError) << false << false;
        QTest::newRow("name not found") << int(QHostInfo::HostNotFound) << false << false;
        // A lookup that broke for an unclear reason does not prove that UDP is blocked, so this
        // row expects true although there is no address.
        QTest::newRow("any other failure") << int(QHostInfo::UnknownError) << false << true;
    }
    // Calls the decision function directly with a hand-built lookup result, because a real lookup
    // cannot be made to fail in each of these ways on demand. The error code travels as an int in
    // the table and is cast back here.
    void udpProbeAnswersByTheLookupsOutcome() {
        QFETCH(int, error);
        QFETCH(bool, withAddress);
        QFETCH(bool, usable);
        QHostInfo lookup;
        lookup.setError(QHostInfo::HostInfoError(error));
        if (withAddress)
            lookup.setAddresses({QHostAddress(QHostAddress::LocalHost)});
        QCOMPARE(SocketNetworkProbes::udpUsable(lookup), usable);
    }
};

QTEST_GUILESS_MAIN(TestNetworkAnalyzer)
#include "tst_network_analyzer.moc"
