/*
 * Drives the connection notifier and its reconnect handler through network changes, with a fake
 * engine, links and connectivity on a clock the test advances. A change while connected starts a
 * seamless run that keeps showing Connected; three failed tries end in Error and hand over to
 * auto-reconnect, which also serves a change in the Error state and waits 2 s. After the user's
 * disconnect, or with the setting off, nothing is started. Most tests connect first, change the
 * network, then advance time in steps placed on both sides of a delay.
 */
#include "core/log/debug_log.h"
#include "data/services/storage_keys.h"
#include "features/connection/reconnect_handler.h"
#include "support/connection_test_fixture.h"

#include <QTest>

using namespace std::chrono_literals;
using Outcome = FakeVpnEngine::Outcome;

namespace {

const Connectivity::Kinds kWifi{ConnectionKind::wifi};
const Connectivity::Kinds kEthernet{ConnectionKind::ethernet};
// "No network" is a set holding the kind none, not an empty set.
const Connectivity::Kinds kNone{ConnectionKind::none};

// Compares the whole message, not a part of it, and returns a number so that a test can demand
// that something happened exactly once.
int count(const QString &message) {
    int n = 0;
    for (const LogEntry &e : DebugLog::instance().entries())
        n += e.message == message ? 1 : 0;
    return n;
}

// Fixture that has already tried to connect to a server with Hysteria2 and records the messages
// shown on reconnect. The callback captures this object, so it has to stay in place while the
// notifier is in use.
struct Connected : ConnectionFixture {
    QStringList messages;
    ConnectionNotifier &connected(const QString &serverId = QStringLiteral("de1")) {
        ConnectionNotifier &n = start();
        n.setOnReconnectMessage([this](const QString &text) { messages << text; });
        // The result is not checked here on purpose of the callers: with the engine set to refuse,
        // the same helper leaves the notifier in the Error state.
        drive(n.connect(server(serverId), VpnProtocol::Hysteria2));
        return n;
    }
};

} // namespace

class TestReconnectHandler : public QObject {
    Q_OBJECT
private slots:
    // count() reads the whole log, so messages from an earlier test would spoil the exact counts.
    void init() { DebugLog::instance().clear(); }

    void networkLossThenReturnReconnectsSeamlesslyWhileStayingConnected() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        // A new address for the second tunnel: finding it in the status at the end proves that the
        // status was refreshed, not just left as it was.
        f.engine.defaultOutcome.vpnIp = QStringLiteral("203.0.113.80");
        const int connectsBefore = int(f.engine.connectedProtocols.size());
        f.connectivity.driveChange(kNone);
        QVERIFY(n.reconnectHandler().networkLost());
        QCOMPARE(count("Network lost while VPN was connected"), 1);
        // Drops the statuses of the first connection, so the loop below judges only those
        // published during the seamless run.
        f.seen.clear();
        f.connectivity.driveChange(kWifi);
        QCOMPARE(f.messages, QStringList{"Reconectando..."});
        // The message appears at once but the engine is not called yet 400 ms after the change;
        // the run waits a little for the network to settle.
        f.advance(400ms);
        QCOMPARE(int(f.engine.connectedProtocols.size()), connectsBefore);
        f.advance(5s);
        QCOMPARE(int(f.engine.connectedProtocols.size()), connectsBefore + 1);
        QCOMPARE(f.engine.connectedProtocols.last(), QStringLiteral("hysteria2"));
        for (const ConnectionStatus &s : f.seen)
            QCOMPARE(s.state, VpnConnectionState::Connected);
        QCOMPARE(n.status().vpnIp, std::optional<QString>("203.0.113.80"));
        QVERIFY(f.monitor->running);
        QVERIFY(f.monitor->starts >= 2);
        QVERIFY(!n.reconnectHandler().seamlessInProgress());
        // The cached links are cleared once for the new network, so the run does not reuse those
        // fetched on the old one.
        QCOMPARE(f.links->clears, 1);
        QCOMPARE(f.selector.networkChanges, 1);
        QCOMPARE(count("Reconexion transparente exitosa con Hysteria2"), 1);
    }

    void seamlessRunWhoseLinksFailThreeTimesFallsBackToAutoReconnect() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        const int linkRequests = int(f.links->requested.size());
        // Three failures use up the three tries of one seamless run, so the auto-reconnect that
        // follows gets its links.
        f.links->failing = 3;
        f.connectivity.driveChange(kEthernet);
        // The tries ask for links at 0.5 s, 1.5 s and 2.5 s after the change, one request each.
        // After the third the state is Error, but without an error text, since a further attempt
        // is already planned.
        f.advance(500ms);
        QCOMPARE(int(f.links->requested.size()), linkRequests + 1);
        f.advance(1s);
        QCOMPARE(int(f.links->requested.size()), linkRequests + 2);
        f.advance(1s);
        QCOMPARE(int(f.links->requested.size()), linkRequests + 3);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        QCOMPARE(n.status().errorMessage, std::nullopt);
        QCOMPARE(count("Reconexion transparente fallo tras 3 intentos"), 1);
        // One message from the seamless run and one from the auto-reconnect that takes over.
        QCOMPARE(f.messages, (QStringList{"Reconectando...", "Reconectando..."}));
        // Auto-reconnect waits 2 s: after 1.9 s the state is still Error, after 2.1 s it is
        // Connecting, with the same server and protocol as before.
        f.advance(1900ms);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        f.advance(200ms);
        QCOMPARE(n.status().state, VpnConnectionState::Connecting);
        QCOMPARE(n.status().selectedServer->id, QStringLiteral("de1"));
        QCOMPARE(n.status().selectedProtocol, VpnProtocol::Hysteria2);
        f.advance(10s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(count("Seamless reconnect attempt 1/3"), 1);
        QCOMPARE(count("Seamless reconnect attempt 3/3"), 1);
    }

    void changeInTheErrorStateReconnectsAfterTwoSeconds() {
        Connected f;
        // Refusing the first connection is what brings the notifier into the Error state; the
        // outcome is set back afterwards so that the retry can succeed.
        f.engine.defaultOutcome.kind = Outcome::Kind::Refuse;
        ConnectionNotifier &n = f.connected();
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        f.engine.defaultOutcome = Outcome{};
        f.connectivity.driveChange(kEthernet);
        QCOMPARE(f.messages, QStringList{"Reconectando..."});
        f.advance(1900ms);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        f.advance(10s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
    }

    // The setting is read when a reconnect is due, so switching it off after connecting still
    // takes effect.
    void autoReconnectSwitchedOffDoesNothingAndClearsNetworkLost() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        runTask(f.prefs->setBool(PrefKey::autoReconnect, false));
        f.connectivity.driveChange(kNone);
        f.engine.dropTunnel(std::nullopt);
        f.advance(5s);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        f.connectivity.driveChange(kWifi);
        f.advance(10s);
        QCOMPARE(n.status().state, VpnConnectionState::Error);
        // The flag must be cleared even though no reconnect follows, otherwise a later change
        // would still be taken for the network's return.
        QVERIFY(!n.reconnectHandler().networkLost());
        QCOMPARE(count("Auto-reconnect disabled in settings, skipping"), 1);
    }

    // A deliberate disconnect outranks both a loss and a new network: no message, no engine call
    // and no change of state.
    void afterTheUsersDisconnectNetworkChangesDoNothing() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        f.drive(n.disconnect());
        const int connects = int(f.engine.connectedProtocols.size());
        f.connectivity.driveChange(kNone);
        f.connectivity.driveChange(kEthernet);
        f.advance(10s);
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QCOMPARE(int(f.engine.connectedProtocols.size()), connects);
        QVERIFY(f.messages.isEmpty());
    }

    void secondChangeDuringASeamlessRunStartsNothingNew() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        // Three seconds to connect keep the first run busy when the second change arrives after 1
        // s. One more engine connect and one message show that the second change was absorbed by
        // the run in progress.
        f.engine.defaultOutcome.after = 3s;
        const int connects = int(f.engine.connectedProtocols.size());
        f.connectivity.driveChange(kEthernet);
        f.advance(1s);
        f.connectivity.driveChange(kWifi);
        f.advance(10s);
        QCOMPARE(int(f.engine.connectedProtocols.size()), connects + 1);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
    }

    void disconnectDuringASeamlessRunEndsDisconnectedAndTellsTheEngine() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        f.engine.defaultOutcome.after = 3s;
        f.connectivity.driveChange(kEthernet);
        f.advance(1500ms); // the seamless try is polling the engine now
        f.drive(n.disconnect());
        // Long enough for the interrupted try to run out. Its late result must not bring back
        // Connected or restart the monitor.
        f.advance(20s);
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QCOMPARE(f.engine.state(), QStringLiteral("disconnected"));
        QVERIFY(!f.monitor->running);
        QVERIFY(!n.reconnectHandler().seamlessInProgress());
    }

    // The seamless try brings the tunnel up after the user left: the engine is told to take it down.
    void tunnelASeamlessTryBringsUpAfterTheUserLeftIsTornDown() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        f.engine.disconnectDelay = 20s; // the engine is slow to answer "disconnect"
        // A try begun at 2.5 s brings the tunnel up at about 5.5 s, well after the user has left
        // at 3 s.
        f.engine.defaultOutcome.after = 3s;
        f.connectivity.driveChange(kEthernet);
        f.advance(3s); // seamless try started at 2.5 s (after its 2 s disconnect wait)
        // Taken after the run's own disconnect, so the difference below counts only the user's
        // call and the tear-down.
        const int before = f.engine.disconnectCalls;
        auto leaving = n.disconnect();
        f.drive(std::move(leaving));
        f.advance(30s);
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QCOMPARE(f.engine.disconnectCalls, before + 2); // the user's and the tear-down
        QCOMPARE(count("Seamless reconnect: tunnel came up after disconnect, tearing it down"), 1);
        QVERIFY(!f.monitor->running);
    }

    // Disconnecting does not reset the lost flag; the return of the network does. With no previous
    // server to go back to, the handler logs that, clears the flag and leaves the state alone.
    void disconnectedAfterNetworkLossWithoutServerClearsTheFlag() {
        Connected f;
        ConnectionNotifier &n = f.connected();
        f.connectivity.driveChange(kNone);
        f.drive(n.disconnect(false));
        QVERIFY(n.reconnectHandler().networkLost());
        f.connectivity.driveChange(kWifi);
        QVERIFY(!n.reconnectHandler().networkLost());
        QCOMPARE(count("No previous server to auto-reconnect to"), 1);
        f.advance(5s);
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
    }

    // The user picks fr1 while the retry to de1 is still waiting. The 10 s step passes the 2 s
    // delay, so a retry that was not cancelled would show up as a switch back to de1.
    void userConnectCancelsAPendingAutoReconnect() {
        Connected f;
        f.engine.defaultOutcome.kind = Outcome::Kind::Refuse;
        ConnectionNotifier &n = f.connected();
        f.engine.defaultOutcome = Outcome{};
        f.connectivity.driveChange(kEthernet); // auto-reconnect to de1 in 2 s
        f.drive(n.connect(f.server("fr1"), VpnProtocol::Auto));
        f.advance(10s);
        QCOMPARE(n.status().selectedServer->id, QStringLiteral("fr1"));
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
    }
};

QTEST_GUILESS_MAIN(TestReconnectHandler)
#include "tst_reconnect_handler.moc"
