/*
 * Drives a ConnectionNotifier through connecting, reconnecting, disconnecting and failing while
 * the engine, links, address lookup, server backend and monitor are fakes held by
 * ConnectionFixture. A test sets the answers of the fakes, calls start() to get the notifier, then
 * begins a task and lets time pass with drive() or advance(). Results are read from the current
 * status, from the published statuses in f.seen and from what the fakes recorded. Preferences that
 * the notifier loads at startup have to be stored before start(). Two data tables check the
 * protocol names and the error texts directly, without a fixture.
 */
#include "core/channel/vpn_exception.h"
#include "core/log/debug_log.h"
#include "data/services/storage_keys.h"
#include "features/connection/connect_timeout.h"
#include "features/connection/connection_errors.h"
#include "features/connection/connection_failure.h"
#include "support/connection_test_fixture.h"
#include "support/log_lines.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Outcome = FakeVpnEngine::Outcome;

// Tests that involve a notifier build their own ConnectionFixture, so the recorded calls start
// afresh and exact counts mean something. QCOMPARE and QVERIFY return from the function on
// failure, so a later line may rely on an earlier check, for example before it reads an optional
// or the first entry of a list.
class TestConnectionNotifier : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row. DebugLog is a shared
    // singleton, so without the clear a logged() check could pass on a line left by an earlier
    // test.
    void init() { DebugLog::instance().clear(); }

    // The three preferences are written first because the notifier reads them while starting. The
    // stored kill switch must also reach the engine, exactly once: a status that merely shows it
    // as enabled would leave the engine without it.
    void startReadsTheStoredSettingsAndTheRealAddress() {
        ConnectionFixture f;
        runTask(f.prefs->setBool(PrefKey::killSwitch, true));
        runTask(f.prefs->setBool(PrefKey::blockAds, true));
        runTask(f.prefs->setString(PrefKey::selectedProtocol, "VLESS+Reality"));
        ConnectionNotifier &n = f.start();
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QVERIFY(n.status().killSwitchEnabled);
        QVERIFY(n.status().adBlockEnabled);
        QCOMPARE(n.status().selectedProtocol, VpnProtocol::VlessReality);
        QCOMPARE(n.status().realIp, std::optional<QString>("198.51.100.10"));
        QCOMPARE(f.engine.killSwitchCalls, QList<bool>{true});
    }

    // An Auto connect builds its order from the links that exist, here VLESS+Reality and then
    // Hysteria2, and stops at the first protocol that comes up. Success also has effects outside
    // the status: the last server id, the recent list, the protocol recorded with the selector and
    // a single start of the monitor.
    void connectReachesConnectedWithWhatTheEngineReports() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        const ConnectionStatus &s = n.status();
        QCOMPARE(s.state, VpnConnectionState::Connected);
        QCOMPARE(s.vpnIp, std::optional<QString>("203.0.113.7"));
        QCOMPARE(s.activeProtocol, std::optional<VpnProtocol>(VpnProtocol::VlessReality));
        QCOMPARE(s.serverName, std::optional<QString>("Server de1"));
        QVERIFY(s.connectedAt.has_value());
        QCOMPARE(s.totalFallbackProtocols, 2); // the fake links hold VLESS and Hysteria2 only
        QCOMPARE(s.retryingProtocol, std::nullopt);
        QCOMPARE(f.states(),
                 (QList<VpnConnectionState>{VpnConnectionState::Connecting, VpnConnectionState::Connected}));
        // progress: first the protocol being tried, then the success report without it
        bool sawRetrying = false;
        // The whole history is scanned because the retrying protocol shows only in statuses
        // published during the attempt; the final status has it cleared.
        for (const ConnectionStatus &seen : f.seen)
            sawRetrying = sawRetrying || seen.retryingProtocol == VpnProtocol::VlessReality;
        QVERIFY(sawRetrying);
        QCOMPARE(f.prefs->getString(PrefKey::lastServerId), std::optional<QString>("de1"));
        QCOMPARE(f.servers->recentIds(), QStringList{"de1"});
        QCOMPARE(f.selector.recorded, QList<VpnProtocol>{VpnProtocol::VlessReality});
        QCOMPARE(f.monitor->starts, 1);
        QCOMPARE(f.engine.connectedProtocols, QStringList{"vlessReality"});
        QVERIFY(logged("Smart fallback order: [VLESS+Reality, Hysteria2], requested: Auto"));
    }

    void engineWithoutAddressOrProtocolFallsBackToTheLookupAndAuto() {
        ConnectionFixture f;
        f.engine.defaultOutcome.vpnIp.reset();
        f.engine.defaultOutcome.reportProtocol = false;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(n.status().vpnIp, std::optional<QString>("203.0.113.99"));
        QCOMPARE(n.status().activeProtocol, std::optional<VpnProtocol>(VpnProtocol::Auto));
        QVERIFY(f.selector.recorded.isEmpty());
    }

    // connect() runs up to its first wait before it returns, which is why Connecting is visible
    // before the task is driven. The second call must end without publishing a status, asking for
    // the links of fr1 or replacing the server name, so the first attempt stays the only one.
    void connectWhileConnectingIsIgnored() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        auto first = n.connect(f.server("de1"), VpnProtocol::Auto);
        QCOMPARE(n.status().state, VpnConnectionState::Connecting);
        const int published = int(f.seen.size());
        runTask(n.connect(f.server("fr1"), VpnProtocol::Hysteria2));
        QCOMPARE(int(f.seen.size()), published);
        QCOMPARE(n.status().serverName, std::optional<QString>("Server de1"));
        f.drive(std::move(first));
        QCOMPARE(f.engine.connectedProtocols.size(), 1);
        QCOMPARE(f.links->requested, QStringList{"de1"});
    }

    // Reconnecting goes straight from Connected to Connecting, with no engine disconnect in
    // between. Address, connection time and protocol still describe the old tunnel while the
    // attempt runs, but the server name switches to the new target at once.
    void connectFromConnectedKeepsTheOldTunnelFieldsUntilTheAttemptEnds() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        // Taken as a copy, because a reference into the notifier could change with the next
        // connect and the checks below would then compare a field with itself.
        const ConnectionStatus before = n.status();
        f.engine.defaultOutcome.vpnIp = QStringLiteral("203.0.113.50");
        auto second = n.connect(f.server("fr1"), VpnProtocol::Hysteria2);
        QCOMPARE(n.status().state, VpnConnectionState::Connecting);
        QCOMPARE(n.status().vpnIp, before.vpnIp);
        QCOMPARE(n.status().connectedAt, before.connectedAt);
        QCOMPARE(n.status().activeProtocol, before.activeProtocol);
        QCOMPARE(n.status().serverName, std::optional<QString>("Server fr1"));
        QCOMPARE(f.engine.disconnectCalls, 0);
        f.drive(std::move(second));
        QCOMPARE(n.status().vpnIp, std::optional<QString>("203.0.113.50"));
        QCOMPARE(n.status().activeProtocol, std::optional<VpnProtocol>(VpnProtocol::Hysteria2));
    }

    // The engine would report an error after 3 s and the chain would then move on to Hysteria2.
    // The disconnect at 1.5 s falls inside that first wait, so the 60 s that follow must bring
    // neither a second protocol nor an error message on top of the Disconnected state.
    void disconnectWhileConnectingStopsTheChainBeforeItsNextProtocol() {
        ConnectionFixture f;
        f.engine.defaultOutcome.kind = Outcome::Kind::Error;
        f.engine.defaultOutcome.after = 3s;
        ConnectionNotifier &n = f.start();
        auto attempt = n.connect(f.server("de1"), VpnProtocol::Auto);
        f.advance(1500ms);
        f.drive(n.disconnect());
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        f.drive(std::move(attempt));
        f.advance(60s);
        QCOMPARE(f.engine.connectedProtocols, QStringList{"vlessReality"});
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QCOMPARE(n.status().errorMessage, std::nullopt);
    }

    // A disconnect during a poll followed by a new connect: the old attempt must not go on, nor
    // mark the new one connected.
    void disconnectThenConnectAgainLeavesOneAttemptDrivingTheEngine() {
        ConnectionFixture f;
        f.engine.defaultOutcome.kind = Outcome::Kind::Never;
        ConnectionNotifier &n = f.start();
        auto old = n.connect(f.server("de1"), VpnProtocol::Auto);
        f.advance(1500ms);
        f.drive(n.disconnect());
        // The engine's answer changes between the attempts: the old one waits on Never, the new
        // one succeeds after 5 s. Testing for the Connecting state would not be enough to stop the
        // old attempt, since the new one sets that same state again.
        f.engine.defaultOutcome = Outcome{};
        f.engine.defaultOutcome.after = 5s;
        auto fresh = n.connect(f.server("fr1"), VpnProtocol::Auto);
        f.drive(std::move(fresh));
        f.drive(std::move(old));
        f.advance(60s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(n.status().serverName, std::optional<QString>("Server fr1"));
        // One entry comes from each attempt. If the old one had gone on to its next protocol, a
        // hysteria2 entry would show up here, and the single record below shows that only one
        // attempt reported success.
        QCOMPARE(f.engine.connectedProtocols, (QStringList{"vlessReality", "vlessReality"}));
        QCOMPARE(f.selector.recorded.size(), 1);
    }

    // The old attempt's poll runs out after the new attempt has started: it must not tear the new
    // attempt's tunnel down on its way out.
    void staleAttemptRunningOutLeavesTheNewTunnelAlone() {
        ConnectionFixture f;
        f.engine.defaultOutcome.kind = Outcome::Kind::Never;
        ConnectionNotifier &n = f.start();
        auto old = n.connect(f.server("de1"), VpnProtocol::Auto);
        f.advance(1500ms);
        f.drive(n.disconnect());
        f.engine.defaultOutcome = Outcome{};
        // This wait is longer than the 5 s in the test above, so that the old attempt's time limit
        // can pass while the new attempt is still waiting for its tunnel.
        f.engine.defaultOutcome.after = 9s;
        auto fresh = n.connect(f.server("fr1"), VpnProtocol::Auto);
        f.drive(std::move(fresh));
        f.drive(std::move(old));
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(n.status().serverName, std::optional<QString>("Server fr1"));
        QCOMPARE(n.status().activeProtocol, std::optional<VpnProtocol>(VpnProtocol::VlessReality));
        QCOMPARE(f.engine.connectedProtocols, (QStringList{"vlessReality", "vlessReality"}));
        QCOMPARE(f.engine.disconnectCalls, 1); // the user's own
    }

    // The disconnect is called at 1.5 s, the tunnel comes up at about 2.5 s, and the engine needs
    // until about 11.5 s to finish that disconnect. The attempt has to notice that the user has
    // left and ask for a second disconnect; otherwise a live tunnel would remain behind a
    // Disconnected status. The monitor must not start for such a tunnel.
    void tunnelThatComesUpAfterTheUserDisconnectedIsTornDown() {
        ConnectionFixture f;
        f.engine.defaultOutcome.after = 2500ms;
        f.engine.disconnectDelay = 10s; // the engine takes its time; the notifier waits 3 s
        ConnectionNotifier &n = f.start();
        auto attempt = n.connect(f.server("de1"), VpnProtocol::Auto);
        f.advance(1500ms);
        auto leaving = n.disconnect();
        f.drive(std::move(attempt));
        f.drive(std::move(leaving));
        // 15 s is longer than the engine's 10 s delay, so its late answers have arrived before the
        // final state is checked.
        f.advance(15s);
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QCOMPARE(f.engine.disconnectCalls, 2);
        QVERIFY(logged("Tunnel came up after disconnect, tearing it down"));
        QCOMPARE(f.monitor->starts, 0);
    }

    // Disconnecting has two bounded waits in a row: 3 s for the engine, then at most 5 s for the
    // address lookup. Both fakes take 10 s here, so the task is still pending at 3 s and finished
    // by 8 s, and the user is never held up by a slow answer.
    void disconnectEndsDisconnectedWhateverTheEngineAndLookupDo() {
        ConnectionFixture f;
        runTask(f.prefs->setBool(PrefKey::killSwitch, true));
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Hysteria2));
        f.engine.disconnectDelay = 10s;
        f.ip.delay = 10s;
        f.ip.realIp = QStringLiteral("198.51.100.20");
        auto leaving = n.disconnect();
        QCOMPARE(n.status().state, VpnConnectionState::Disconnecting);
        f.advance(3s);
        QVERIFY(!leaving.isReady());
        f.advance(5s);
        QVERIFY(leaving.isReady());
        runTask(std::move(leaving));
        // What belongs to the tunnel or the chosen server is cleared, so nothing of the old
        // connection can show up in the next one. The selected protocol and the kill switch are
        // the user's settings and survive.
        const ConnectionStatus &s = n.status();
        QCOMPARE(s.state, VpnConnectionState::Disconnected);
        QCOMPARE(s.realIp, std::optional<QString>("198.51.100.10")); // the lookup timed out: kept
        QCOMPARE(s.selectedProtocol, VpnProtocol::Hysteria2);
        QVERIFY(s.killSwitchEnabled);
        QCOMPARE(s.selectedServer, std::nullopt);
        QCOMPARE(s.serverName, std::nullopt);
        QCOMPARE(s.vpnIp, std::nullopt);
        QCOMPARE(s.connectedAt, std::nullopt);
        QCOMPARE(s.activeProtocol, std::nullopt);
        QCOMPARE(s.errorMessage, std::nullopt);
        QCOMPARE(s.totalFallbackProtocols, 0);
        QVERIFY(logged("Disconnect timed out, forcing disconnected state"));
        QVERIFY(logged("Estado cambiado a desconectado"));
        QVERIFY(!f.monitor->running);
        QVERIFY(f.engine.statsResets > 0);
        // This count is the baseline for both checks that follow. At 8 s neither fake has answered
        // yet: the engine does so at about 10 s and the lookup, asked after the 3 s wait, at about
        // 13 s. Both moments lie within the 10 s advanced at the end.
        const int published = int(f.seen.size());
        runTask(n.disconnect()); // from disconnected: nothing happens
        QCOMPARE(int(f.seen.size()), published);
        // The engine and the lookup still answer, late; their answers change nothing (and the
        // calls they were left running in end before the fixture does).
        f.advance(10s);
        QCOMPARE(int(f.seen.size()), published);
        QCOMPARE(n.status().realIp, std::optional<QString>("198.51.100.10"));
    }

    // The lookup's answer changes while the tunnel is up, so the expected address can only come
    // from a query made for the disconnect, not from the one read at start.
    void disconnectTakesTheFreshRealAddress() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        f.ip.realIp = QStringLiteral("198.51.100.30");
        f.drive(n.disconnect());
        QCOMPARE(n.status().realIp, std::optional<QString>("198.51.100.30"));
        QCOMPARE(f.ip.realIpCalls.last(), true);
        QCOMPARE(f.ip.invalidations, 1);
    }

    // The cell type is spelled out because a bare literal would be stored as a QString and not
    // match the column. Labels from the settings and names from the engine must lead to the same
    // value. Unknown, empty and absent names give Auto instead of an error.
    void protocolNamesAndLabels_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<VpnProtocol>("expected");
        QTest::newRow("settings label VLESS+Reality")
            << std::optional<QString>("VLESS+Reality") << VpnProtocol::VlessReality;
        QTest::newRow("engine name vlessReality")
            << std::optional<QString>("vlessReality") << VpnProtocol::VlessReality;
        QTest::newRow("vless") << std::optional<QString>("vless") << VpnProtocol::VlessReality;
        QTest::newRow("Hysteria2") << std::optional<QString>("Hysteria2") << VpnProtocol::Hysteria2;
        QTest::newRow("CDN") << std::optional<QString>("CDN") << VpnProtocol::Cdn;
        QTest::newRow("WireGuard") << std::optional<QString>("WireGuard") << VpnProtocol::Wireguard;
        QTest::newRow("settings label AmneziaWG")
            << std::optional<QString>("AmneziaWG") << VpnProtocol::AmneziaWg;
        QTest::newRow("engine name amneziaWg")
            << std::optional<QString>("amneziaWg") << VpnProtocol::AmneziaWg;
        // The underscore and the trailing space drop out, which leaves the same name as in the
        // WireGuard row.
        QTest::newRow("separators ignored")
            << std::optional<QString>("Wire_Guard ") << VpnProtocol::Wireguard;
        QTest::newRow("Auto") << std::optional<QString>("Auto") << VpnProtocol::Auto;
        QTest::newRow("unknown") << std::optional<QString>("xray") << VpnProtocol::Auto;
        QTest::newRow("empty") << std::optional<QString>("") << VpnProtocol::Auto;
        QTest::newRow("absent") << std::optional<QString>() << VpnProtocol::Auto;
    }
    void protocolNamesAndLabels() {
        QFETCH(std::optional<QString>, name);
        QFETCH(VpnProtocol, expected);
        QCOMPARE(ConnectionErrors::protocolFromName(name), expected);
    }

    // Triggers are found anywhere in the text, and the specific ones win over the generic ones.
    // "SocketException: boom" also contains "Exception" but gives the no-internet text, while
    // "StateException" has no specific trigger and ends up generic. Short text without a trigger
    // is passed through as it is, which lets the messages written for the user survive the
    // mapping.
    void errorTable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString noInternet = ConnectionErrors::kNoInternetMessage;
        const QString generic = ConnectionErrors::kGenericMessage;
        QTest::newRow("SocketException") << "SocketException: boom" << noInternet;
        QTest::newRow("NetworkException") << "NetworkException" << noInternet;
        QTest::newRow("No address associated") << "No address associated with hostname" << noInternet;
        QTest::newRow("Connection failed") << "hysteria2: Connection failed" << noInternet;
        QTest::newRow("HandshakeException") << "HandshakeException" << ConnectionErrors::kSecurityMessage;
        QTest::newRow("certificate") << "bad certificate" << ConnectionErrors::kSecurityMessage;
        QTest::newRow("CERTIFICATE") << "CERTIFICATE_VERIFY_FAILED" << ConnectionErrors::kSecurityMessage;
        QTest::newRow("Connection refused") << "Connection refused" << ConnectionErrors::kUnavailableMessage;
        QTest::newRow("ECONNREFUSED") << "ECONNREFUSED" << ConnectionErrors::kUnavailableMessage;
        QTest::newRow("Connection reset")
            << "Connection reset by peer" << ConnectionErrors::kUnavailableMessage;
        QTest::newRow("trigger words are case-sensitive") << "connection refused"
                                                          << "connection refused";
        QTest::newRow("120 characters shown")
            << QString(120, QLatin1Char('x')) << QString(120, QLatin1Char('x'));
        // Together with the row above this fixes the limit from both sides: 120 characters are
        // still shown, 121 are replaced.
        QTest::newRow("121 characters hidden") << QString(121, QLatin1Char('x')) << generic;
        QTest::newRow("' at '") << "failed at line 3" << generic;
        QTest::newRow("Exception") << "StateException" << generic;
        QTest::newRow("Error:") << "Error: nope" << generic;
        QTest::newRow("links text unchanged")
            << "No se encontro credencial VPN. Cierra sesion e inicia de nuevo."
            << "No se encontro credencial VPN. Cierra sesion e inicia de nuevo.";
        QTest::newRow("no links text unchanged")
            << ConnectionErrors::kNoLinksMessage << ConnectionErrors::kNoLinksMessage;
    }
    void errorTable() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ConnectionErrors::mapConnectionError(text), expected);
    }

    // The kind of exception matters before its text does. A VpnException gives its message without
    // the code "E", and a ConnectTimeout gives one fixed text whatever its details say. For a
    // plain runtime_error the leading "Exception: " is removed before the text is judged; left in
    // place, it would turn "plain words" into the generic message.
    void failureKindsGiveTheirMessages() {
        using ConnectionErrors::messageFor;
        QCOMPARE(messageFor(std::make_exception_ptr(VpnException("Engine said no", QString("E")))),
                 QStringLiteral("Engine said no"));
        QCOMPARE(messageFor(std::make_exception_ptr(
                     ConnectTimeout("Total connection timeout exceeded after 2 attempt(s)"))),
                 ConnectionErrors::kTimeoutMessage);
        QCOMPARE(messageFor(std::make_exception_ptr(std::runtime_error("Exception: plain words"))),
                 QStringLiteral("plain words"));
        // The summary of failed protocols is mapped by its text as well: "Connection failed" in
        // one of its lines is enough for the no-internet message.
        QCOMPARE(messageFor(std::make_exception_ptr(ConnectionFailure(
                     "No se pudo conectar con ningun protocolo:\n  - VLESS+Reality: Connection failed"))),
                 ConnectionErrors::kNoInternetMessage);
    }

    // A refusal must not end the chain early: both protocols are tried before the state becomes
    // Error. The user then sees the same text as for the summary with "Connection failed" above,
    // not the list of protocols.
    void engineRefusingEveryProtocolWithoutMessageShowsTheNoInternetText() {
        ConnectionFixture f;
        f.engine.defaultOutcome.kind = Outcome::Kind::Refuse;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        QCOMPARE(n.status().errorMessage, std::optional<QString>(ConnectionErrors::kNoInternetMessage));
        QCOMPARE(f.engine.connectedProtocols, (QStringList{"vlessReality", "hysteria2"}));
        QVERIFY(!f.monitor->running);
    }

    // Both failures happen before the engine is involved: first fetching the links fails, then the
    // fetch works but brings no link. The second connect follows a failed attempt, so a failure
    // must not block the next try.
    void linksFailureAndMissingLinksEndInTheirTexts() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        f.links->failing = 1;
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QCOMPARE(n.status().errorMessage,
                 std::optional<QString>("No se encontro credencial VPN. Cierra sesion e inicia de nuevo."));
        // The single failure set above is used up by the first connect, so the next one gets as
        // far as looking at these empty links.
        f.links->links = VpnLinks();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        QCOMPARE(n.status().errorMessage, std::optional<QString>(ConnectionErrors::kNoLinksMessage));
        QVERIFY(f.engine.connectedProtocols.isEmpty());
        const LogEntry noLinks = DebugLog::instance().entries().first();
        QCOMPARE(noLinks.message, QStringLiteral("No VPN links available"));
        QCOMPARE(noLinks.details, std::optional<QString>("vless=false, hy2=false, cdn=false, wg=false"));
    }

    // No owner is stored with port 2053, and in that case the port goes to the VLESS link. Only
    // the number after the host changes; the id, query and fragment must come through untouched.
    void portOverrideIsAppliedAndLogged() {
        ConnectionFixture f;
        runTask(f.prefs->setInt(PrefKey::selectedPort, 2053));
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QVERIFY(logged("Using custom port override: 2053 (VLESS+Reality)"));
        QCOMPARE(f.engine.connectArgs.first().vlessUri,
                 QStringLiteral("vless://id@vpn.example.test:2053?security=reality#x"));
    }

    // A pinned port changes only the material of the protocol it was chosen for.
    void pinnedPortReachesOnlyItsProtocol_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("protocol"); // stored owner; empty = stored before owners
        QTest::addColumn<QString>("vless");
        QTest::addColumn<QString>("hysteria");
        QTest::addColumn<QString>("wireguard");
        // These are the links without a pinned port: 443, 4443 and 51820. A row replaces at most
        // one of them, so a port that leaks into another protocol fails on that protocol's column.
        const QString vless = QStringLiteral("vless://id@vpn.example.test:443?security=reality#x");
        const QString hy = QStringLiteral("hysteria2://secret@vpn.example.test:4443#x");
        const QString wg = QStringLiteral("[Peer]\nEndpoint = vpn.example.test:51820\n");
        QTest::newRow("wireguard") << 51999 << "WireGuard" << vless << hy
                                   << QStringLiteral("[Peer]\nEndpoint = vpn.example.test:51999\n");
        QTest::newRow("hysteria") << 8443 << "Hysteria2" << vless
                                  << QStringLiteral("hysteria2://secret@vpn.example.test:8443#x") << wg;
        QTest::newRow("vless") << 8443 << "VLESS+Reality"
                               << QStringLiteral("vless://id@vpn.example.test:8443?security=reality#x") << hy
                               << wg;
        // Without an owner, 51820 is taken as WireGuard's port, so the VLESS link must keep 443.
        // The WireGuard endpoint already has that number and looks the same either way. The port
        // 993 in the next row is not WireGuard's and goes to VLESS.
        QTest::newRow("older value, wireguard's port") << 51820 << "" << vless << hy << wg;
        QTest::newRow("older value, vless's port")
            << 993 << "" << QStringLiteral("vless://id@vpn.example.test:993?security=reality#x") << hy << wg;
        // An owner is stored but not recognised, so the port is applied nowhere. Treating it like
        // a missing owner would put 8443 on the VLESS link, for which it was not chosen.
        QTest::newRow("unknown owner") << 8443 << "Gopher" << vless << hy << wg;
    }
    void pinnedPortReachesOnlyItsProtocol() {
        QFETCH(int, port);
        QFETCH(QString, protocol);
        QFETCH(QString, vless);
        QFETCH(QString, hysteria);
        QFETCH(QString, wireguard);
        ConnectionFixture f;
        runTask(f.prefs->setInt(PrefKey::selectedPort, port));
        // An empty cell leaves the key unwritten, as in a store from before owners existed.
        // Writing an empty string instead would test a different case.
        if (!protocol.isEmpty())
            runTask(f.prefs->setString(PrefKey::selectedPortProtocol, protocol));
        ConnectionNotifier &n = f.start();
        // Set before the connect so that the attempt picks it up; the port has to be seen staying
        // out of, or reaching, all three protocols.
        f.links->links.wgConfig = QStringLiteral("[Peer]\nEndpoint = vpn.example.test:51820\n");
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QVERIFY(!f.engine.connectArgs.isEmpty());
        // A single engine call carries the material of all three protocols, whichever one is being
        // tried, so the first call is enough to check them together.
        const auto &args = f.engine.connectArgs.first();
        QCOMPARE(args.vlessUri, vless);
        QCOMPARE(args.hysteria2Uri, std::optional<QString>(hysteria));
        QCOMPARE(args.wgConfig, std::optional<QString>(wireguard));
    }

    // start() has already fetched the server list once, hence the count of 1 before autoConnect().
    // An empty list leads to exactly one more fetch and then to Error, not to a loop, and the
    // engine is never asked to connect.
    void autoConnectWithAnEmptyCatalogueRefreshesOnceThenErrors() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        QCOMPARE(f.backend.fetches, 1);
        f.drive(n.autoConnect());
        QCOMPARE(f.backend.fetches, 2);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        QCOMPARE(n.status().errorMessage, std::optional<QString>(ConnectionErrors::kNoServersMessage));
        QVERIFY(f.engine.connectedProtocols.isEmpty());
        QVERIFY(logged("autoConnect: sin servidores tras refrescar"));
    }

    // The slower server is listed first, so simply taking the first entry would fail here. The
    // probe times decide: 20 for "fast" beats 80 for "slow".
    void autoConnectTakesTheBestServer() {
        ConnectionFixture f;
        f.backend.servers =
            QJsonArray{ConnectionFixture::serverJson("slow"), ConnectionFixture::serverJson("fast")};
        f.prober.times = {{"slow.example.test", 80}, {"fast.example.test", 20}};
        ConnectionNotifier &n = f.start();
        f.drive(n.autoConnect());
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(n.status().selectedServer->id, QStringLiteral("fast"));
        QVERIFY(logged("autoConnect: conectando a Server fast"));
    }

    // Once connected, a failing book-keeping step is logged and the live tunnel is never an error.
    void bookkeepingFailuresAfterConnectedLeaveTheStateConnected() {
        ConnectionFixture f;
        // Two steps that follow a successful connect are made to fail: recording the protocol and
        // starting the monitor. The extra second after the connect leaves time for a late failure
        // to overwrite the state, which would then show in the checks.
        f.selector.recordFails = true;
        ConnectionNotifier &n = f.start();
        f.monitor->startFails = true;
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        f.advance(1s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(n.status().errorMessage, std::nullopt);
        QVERIFY(logged("Monitoring could not start"));
    }

    // The check belongs to one connect and does not repeat: 4.9 s is too early, 5.1 s is just past
    // the mark, and the next 30 s bring no second run. Its run leaves the state Connected.
    void healthCheckRunsOnceFiveSecondsAfterTheConnect() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        f.advance(4900ms);
        QCOMPARE(f.healthCheck.runs, 0);
        f.advance(200ms);
        QCOMPARE(f.healthCheck.runs, 1);
        f.advance(30s);
        QCOMPARE(f.healthCheck.runs, 1);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);

        // Leaving before the 5 s are over must cancel the pending check. After 10 more seconds the
        // count is still the 1 from the first tunnel.
        f.drive(n.connect(f.server("fr1"), VpnProtocol::Auto));
        f.drive(n.disconnect());
        f.advance(10s);
        QCOMPARE(f.healthCheck.runs, 1);
    }

    // When the engine gives a reason, it is shown as it is. Without one the fixed engine message
    // takes its place, so the Error state does not appear with no text.
    void tunnelTheEngineDropsEndsInErrorWithinFiveSeconds_data() {
        QTest::addColumn<std::optional<QString>>("engineMessage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with the engine's message")
            << std::optional<QString>("Tunnel interface vanished") << "Tunnel interface vanished";
        QTest::newRow("without one") << std::optional<QString>() << ConnectionErrors::kEngineErrorMessage;
    }
    void tunnelTheEngineDropsEndsInErrorWithinFiveSeconds() {
        QFETCH(std::optional<QString>, engineMessage);
        QFETCH(QString, expected);
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        // 12 s is more than twice the 5 s in which a loss must be noticed, so a healthy tunnel has
        // been watched for a while without being reported as lost.
        f.advance(12s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        f.engine.dropTunnel(engineMessage);
        f.advance(5s);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        QCOMPARE(n.status().errorMessage, std::optional<QString>(expected));
        QVERIFY(!f.monitor->running);
        // Polling has to end with the tunnel. Another 20 s would leave room for several polls, so
        // an unchanged count shows that they have stopped.
        const int polls = f.engine.statusCalls;
        f.advance(20s);
        QCOMPARE(f.engine.statusCalls, polls);
    }

    // The setting lives in three places, the status, the store and the engine, and they must
    // agree. An accepted change reaches all of them; a refused one is taken back in the status and
    // the store and announced by one signal. The engine's last call is still true then, which
    // shows that it was really asked.
    void killSwitchIsStoredAndPushedAndAnEngineRefusalPutsItBack() {
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        runTask(n.setKillSwitch(true));
        QVERIFY(n.status().killSwitchEnabled);
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), std::optional<bool>(true));
        QCOMPARE(f.engine.killSwitchCalls.last(), true);
        // A refusal used to leave "on" on screen and in the store while the engine stayed off.
        runTask(n.setKillSwitch(false));
        // The switch was turned off while the engine still accepted changes. That gives the
        // rollback a value to return to that differs from the one about to be requested.
        f.engine.killSwitchFails = true;
        // The spy is attached before the call, as it records only signals sent after its creation.
        QSignalSpy refused(&n, &ConnectionNotifier::killSwitchRefused);
        runTask(n.setKillSwitch(true));
        QCOMPARE(f.engine.killSwitchCalls.last(), true);
        QVERIFY(!n.status().killSwitchEnabled);
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), std::optional<bool>(false));
        QCOMPARE(refused.count(), 1);
    }

    // The engine would fail after 2 s and the chain would go on to Hysteria2, but the notifier is
    // destroyed at 1.5 s. The waiting task outlives it, so on waking it has to notice this before
    // it uses the notifier or the engine again. It must also come to an end instead of staying
    // suspended, which isReady() checks.
    void notifierDisposedMidAttemptStopsWithoutTouchingTheEngineAgain() {
        ConnectionFixture f;
        f.engine.defaultOutcome.kind = Outcome::Kind::Error;
        f.engine.defaultOutcome.after = 2s;
        ConnectionNotifier &n = f.start();
        auto attempt = n.connect(f.server("de1"), VpnProtocol::Auto);
        f.advance(1500ms);
        // The reference n must not be used from here on; the remaining checks look only at the
        // fixture and the task.
        f.notifier.reset();
        f.advance(60s);
        QCOMPARE(f.engine.connectedProtocols, QStringList{"vlessReality"});
        QVERIFY(attempt.isReady());
    }

    // The duration follows connectedAt and not the state: without it the result is 0, and with it
    // 90 s are counted even in Error. The current time is passed in, so the comparison can be
    // exact without reading the clock twice.
    void durationIsZeroWithoutConnectionTime() {
        ConnectionStatus s;
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(s.connectionDuration(now), 0ms);
        s.connectedAt = now.addSecs(-90);
        s.state = VpnConnectionState::Error;
        QCOMPARE(s.connectionDuration(now), 90s);
    }
};

// This main runs the tests on a QCoreApplication, so no display is needed. The moc include after
// it is required because a class with Q_OBJECT is defined in a source file, and the generated code
// needs that definition before it.
QTEST_GUILESS_MAIN(TestConnectionNotifier)
#include "tst_connection_notifier.moc"
