// The settings and the connection notifier over one store and one kill-switch owner: a change made
// through either is seen by both at once, and a choice counts for the next connection without a
// restart.
#include "data/services/storage_keys.h"
#include "features/settings/providers/settings_notifier.h"
#include "support/connection_test_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestSettingsAndConnection : public QObject {
    Q_OBJECT
private slots:
    void killSwitchHasOneOwner() {
        ConnectionFixture f;
        runTask(f.prefs->setBool(PrefKey::killSwitch, true));
        ConnectionNotifier &n = f.start();
        SettingsNotifier settings(*f.prefs, *f.killSwitch, f.engine);
        QVERIFY(settings.state().killSwitch);
        QCOMPARE(f.engine.killSwitchCalls, QList<bool>{true}); // pushed once at start

        // Streaming mode turns it off for the session: both show off, the choice stays stored.
        runTask(n.setKillSwitchForSession(false));
        QVERIFY(!n.status().killSwitchEnabled);
        QVERIFY(!settings.state().killSwitch);
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), true);

        // The settings row turns it on: the connection status follows before the engine answers.
        bool statusAtEngine = false;
        f.engine.onCall = [&](const QString &, const QCborMap &) {
            statusAtEngine = n.status().killSwitchEnabled;
        };
        runTask(settings.setKillSwitch(true));
        QVERIFY(statusAtEngine);
        QVERIFY(n.status().killSwitchEnabled);

        // A refusal reaches both, and both screens hear of it.
        f.engine.killSwitchFails = true;
        QSignalSpy fromSettings(&settings, &SettingsNotifier::killSwitchRefused);
        QSignalSpy fromConnection(&n, &ConnectionNotifier::killSwitchRefused);
        runTask(n.setKillSwitch(false));
        QVERIFY(n.status().killSwitchEnabled);
        QVERIFY(settings.state().killSwitch);
        QCOMPARE(fromSettings.count(), 1);
        QCOMPARE(fromConnection.count(), 1);
    }

    void protocolAndAdBlockingChoicesCountWithoutARestart() {
        ConnectionFixture f;
        f.backend.servers = QJsonArray{ConnectionFixture::serverJson("de1")};
        ConnectionNotifier &n = f.start();
        runTask(f.servers->refreshServers());
        SettingsNotifier settings(*f.prefs, *f.killSwitch, f.engine);
        QCOMPARE(n.status().selectedProtocol, VpnProtocol::Auto);

        runTask(settings.setProtocol(QStringLiteral("Hysteria2")));
        QCOMPARE(n.status().selectedProtocol, VpnProtocol::Hysteria2);
        runTask(settings.setBlockAds(true));
        QVERIFY(n.status().adBlockEnabled);

        n.connectToServer(QStringLiteral("de1"));
        f.advance(10s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(f.engine.connectedProtocols.first(), QStringLiteral("hysteria2"));
    }

    // Every identifier the protocol screen stores reaches the connection as that protocol.
    void storedProtocolIdentifiersReadAsTheirProtocol_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<VpnProtocol>("protocol");
        QTest::newRow("Auto") << "Auto" << VpnProtocol::Auto;
        QTest::newRow("VLESS+Reality") << "VLESS+Reality" << VpnProtocol::VlessReality;
        QTest::newRow("Hysteria2") << "Hysteria2" << VpnProtocol::Hysteria2;
        QTest::newRow("CDN") << "CDN" << VpnProtocol::Cdn;
        QTest::newRow("WireGuard") << "WireGuard" << VpnProtocol::Wireguard;
        QTest::newRow("AmneziaWG") << "AmneziaWG" << VpnProtocol::AmneziaWg;
        QTest::newRow("unknown") << "Carrier pigeon" << VpnProtocol::Auto;
    }
    void storedProtocolIdentifiersReadAsTheirProtocol() {
        QFETCH(QString, stored);
        QFETCH(VpnProtocol, protocol);
        ConnectionFixture f;
        ConnectionNotifier &n = f.start();
        runTask(f.prefs->setString(PrefKey::selectedProtocol, QStringLiteral("CDN")));
        runTask(f.prefs->setString(PrefKey::selectedProtocol, stored));
        QCOMPARE(n.status().selectedProtocol, protocol);
    }

    void switchMovesTheConnectionAndKeepsReconnectionArmed() {
        ConnectionFixture f;
        f.backend.servers =
            QJsonArray{ConnectionFixture::serverJson("de1"), ConnectionFixture::serverJson("fr1")};
        ConnectionNotifier &n = f.start();
        runTask(f.servers->refreshServers());
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        QCOMPARE(n.status().state, VpnConnectionState::Connected);

        n.switchToServer(QStringLiteral("fr1"), QStringLiteral("Hysteria2"));
        f.advance(15s);
        QCOMPARE(n.status().state, VpnConnectionState::Connected);
        QCOMPARE(n.status().selectedServer->id, QStringLiteral("fr1"));
        QCOMPARE(n.status().selectedProtocol, VpnProtocol::Hysteria2);
        QCOMPARE(f.engine.disconnectCalls, 1);
        QCOMPARE(f.engine.connectedProtocols.last(), QStringLiteral("hysteria2"));
        QVERIFY(!n.reconnectHandler().userDisconnected());

        // An unknown server changes nothing.
        n.switchToServer(QStringLiteral("nowhere"));
        f.advance(5s);
        QCOMPARE(f.engine.disconnectCalls, 1);

        // The screens' disconnect that is not the person's keeps reconnection armed too.
        n.disconnectVpn(false);
        f.advance(10s);
        QCOMPARE(n.status().state, VpnConnectionState::Disconnected);
        QVERIFY(!n.reconnectHandler().userDisconnected());
        n.disconnectVpn();
        f.advance(1s);
        f.drive(n.connect(f.server("de1"), VpnProtocol::Auto));
        n.disconnectVpn();
        f.advance(10s);
        QVERIFY(n.reconnectHandler().userDisconnected());
    }
};

QTEST_GUILESS_MAIN(TestSettingsAndConnection)
#include "tst_settings_and_connection.moc"
