/*
 * Checks when the insecure Wi-Fi monitor warns and when it stays quiet, then how raw
 * NetworkManager values become a name and an open or secured verdict. Most monitor tests build a
 * Fixture, adjust its preference, Wi-Fi facts or VPN flag, start the monitor and call join(),
 * which drives the fake connectivity. The outcome is read from the fake notification backend and
 * from the WIFI lines of the debug log. The preference has to be set before start().
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "platform/network_manager_wifi_info.h"
#include "platform/notifications/notification_service.h"
#include "shared/services/wifi_monitor_service.h"
#include "support/fake_connectivity.h"
#include "support/fake_notification_backend.h"
#include "support/fake_wifi_info.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

// The insecure Wi-Fi monitor over scripted connectivity and Wi-Fi facts and a fake notification
// server.
class TestWifiMonitor : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        ManualClock clock;
        QTemporaryDir dir;
        // Members are built top to bottom and destroyed in reverse. The folder must exist before
        // the store takes its path, and the monitor stands after the objects it is built from, so
        // it goes away before them.
        std::unique_ptr<PreferenceStore> prefs =
            PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        FakeNotificationBackend backend;
        NotificationService notifications{backend, clock};
        FakeConnectivity connectivity{std::nullopt};
        FakeWifiInfo wifiInfo;
        WifiMonitorService monitor{connectivity, wifiInfo, notifications, *prefs};
        bool vpnConnected = false;

        Fixture() {
            runTask(notifications.initialize());
            monitor.setConnectionQuestion([this] { return vpnConnected; });
            wifiInfo.ssid = QStringLiteral("Cafe");
            wifiInfo.open = true;
        }
        // Leaves the network and joins `kinds` again, so the change is reported.
        void join(const Connectivity::Kinds &kinds = {ConnectionKind::wifi}) {
            connectivity.driveChange({ConnectionKind::none});
            connectivity.driveChange(kinds);
        }
        QStringList alerts() const {
            QStringList out;
            for (const FakeNotificationBackend::Shown &shown : backend.calls)
                out << shown.notification.body;
            return out;
        }
    };

private slots:
    // Qt Test calls init() before each test function and data row. The log is shared by the whole
    // process, and lines left over would break the exact list comparisons.
    void init() { DebugLog::instance().clear(); }

    void theSwitchOffKeepsTheMonitorStopped() {
        Fixture f;
        runTask(f.prefs->set(Prefs::notifInsecureWifi, false));
        runTask(f.monitor.start());
        QVERIFY(!f.monitor.isRunning());
        QCOMPARE(logLines(QStringLiteral("WIFI")),
                 QStringList{"Monitor desactivado por preferencia del usuario"});
        f.join();
        // Zero queries shows that the stopped monitor does not even look at the network, which a
        // missing alert alone would not prove.
        QCOMPARE(f.wifiInfo.ssidQueries, 0);
        QVERIFY(f.backend.calls.isEmpty());
    }

    void anAbsentSwitchStartsIt() {
        Fixture f;
        runTask(f.monitor.start());
        QVERIFY(f.monitor.isRunning());
        QCOMPARE(logLines(QStringLiteral("WIFI")), QStringList{"Monitor de WiFi iniciado"});
    }

    void anOpenNetworkAlertsOnceUntilTheMemoryIsCleared() {
        Fixture f;
        runTask(f.monitor.start());
        f.join();
        f.join();
        QCOMPARE(f.alerts(), QStringList{"Estas en una red WiFi \"Cafe\" sin VPN."});
        QVERIFY(
            logLines(QStringLiteral("WIFI")).contains(QStringLiteral("Red WiFi insegura detectada: Cafe")));

        // The sizes are running totals: 1 after the two joins to Cafe, 2 after the reset and its
        // join, 3 after the restart and its join.
        f.monitor.resetThrottle(); // the VPN connected once in between
        f.join();
        QCOMPARE(f.alerts().size(), 2);

        f.monitor.stop();
        runTask(f.monitor.start()); // a restart forgets too
        f.join();
        QCOMPARE(f.alerts().size(), 3);
        QVERIFY(logLines(QStringLiteral("WIFI")).contains(QStringLiteral("Monitor de WiFi detenido")));
    }

    void networksWithoutANameShareOneKey() {
        Fixture f;
        f.wifiInfo.ssid.reset();
        runTask(f.monitor.start());
        f.join();
        f.join();
        QCOMPARE(f.alerts(), QStringList{"Estas en una red WiFi publica sin VPN."});
        QVERIFY(logLines(QStringLiteral("WIFI"))
                    .contains(QStringLiteral("Red WiFi insegura detectada: desconocida")));
    }

    void nothingIsCheckedOrShown_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<ConnectionKind>>("kinds");
        // Each row blocks the alert by one fact and leaves the others as an alert needs them. The
        // wired and mobile rows keep open at true, so a monitor that ignored the connection kind
        // would fail them.
        QTest::newRow("the VPN is connected") << true << true << QList<ConnectionKind>{ConnectionKind::wifi};
        QTest::newRow("a secured network") << false << false << QList<ConnectionKind>{ConnectionKind::wifi};
        QTest::newRow("wired only") << false << true << QList<ConnectionKind>{ConnectionKind::ethernet};
        QTest::newRow("mobile only") << false << true << QList<ConnectionKind>{ConnectionKind::mobile};
    }
    void nothingIsCheckedOrShown() {
        QFETCH(bool, connected);
        QFETCH(bool, open);
        QFETCH(QList<ConnectionKind>, kinds);
        Fixture f;
        f.vpnConnected = connected;
        f.wifiInfo.open = open;
        runTask(f.monitor.start());
        f.join(kinds);
        QVERIFY(f.backend.calls.isEmpty());
    }

    void aSecuredNetworkIsNotRememberedSoItAlertsOnceItIsOpen() {
        Fixture f;
        // Both joins use the name Cafe. Had the secured visit been remembered under that name, the
        // second join would be throttled and the count would be 0 instead of 1.
        f.wifiInfo.open = false;
        runTask(f.monitor.start());
        f.join();
        f.wifiInfo.open = true;
        f.join();
        QCOMPARE(f.alerts().size(), 1);
    }

    void aBrokenQueryIsLoggedAndTheMonitorGoesOn() {
        Fixture f;
        f.wifiInfo.fails = true;
        runTask(f.monitor.start());
        f.join();
        QVERIFY(
            logLines(QStringLiteral("WIFI")).contains(QStringLiteral("Error al verificar seguridad WiFi")));
        // The alert for the same network proves two things: the monitor still listens after the
        // failure, and the failed check did not use up the one alert for Cafe.
        f.wifiInfo.fails = false;
        f.join();
        QCOMPARE(f.alerts().size(), 1);
    }

    void aDesktopThatTellsNothingNeverAlerts() {
        Fixture f;
        NoWifiInfo none;
        // f.monitor is not started, so an alert could only come from this second monitor.
        // f.wifiInfo still reports an open Cafe, which would alert if it were consulted.
        WifiMonitorService monitor(f.connectivity, none, f.notifications, *f.prefs);
        runTask(monitor.start());
        f.join();
        QVERIFY(f.backend.calls.isEmpty());
    }

    void networkManagerFacts_data() {
        QTest::addColumn<QByteArray>("ssid");
        // An invalid QVariant stands for no name. An empty string would not do: it is a valid
        // QVariant, and the test compares isValid() with has_value().
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<uint>("wpa");
        QTest::addColumn<uint>("rsn");
        QTest::addColumn<bool>("open");
        QTest::newRow("open, named") << QByteArray("Cafe") << QVariant("Cafe") << 0u << 0u << 0u << true;
        // In these rows a network is open just when flags, wpa and rsn are 0 together. Here flags
        // alone is set, in the row without the privacy flag wpa alone, and either gives false.
        QTest::newRow("WEP (privacy flag)")
            << QByteArray("Home") << QVariant("Home") << 1u << 0u << 0u << false;
        QTest::newRow("WPA2") << QByteArray("Home") << QVariant("Home") << 1u << 0u << 0x188u << false;
        QTest::newRow("WPA without the privacy flag")
            << QByteArray("Odd") << QVariant("Odd") << 0u << 0x88u << 0u << false;
        QTest::newRow("hidden (empty name)") << QByteArray() << QVariant() << 0u << 0u << 0u << true;
        QTest::newRow("UTF-8 name") << QByteArray("Caf\xc3\xa9") << QVariant(QStringLiteral("Café")) << 0u
                                    << 0u << 0u << true;
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << QVariant() << 0u << 0u << 0u << true;
    }
    void networkManagerFacts() {
        QFETCH(QByteArray, ssid);
        QFETCH(QVariant, name);
        const std::optional<QString> got = NetworkManagerWifiInfo::ssidName(ssid);
        QCOMPARE(got.has_value(), name.isValid());
        if (got)
            QCOMPARE(*got, name.toString());
        QFETCH(uint, flags);
        QFETCH(uint, wpa);
        QFETCH(uint, rsn);
        QTEST(NetworkManagerWifiInfo::isOpen(flags, wpa, rsn), "open");
    }

    void withoutNetworkManagerTheAnswersAreNothing() {
        // A bus connection that never connected stands for a machine without a system bus.
        NetworkManagerWifiInfo info(QDBusConnection(QStringLiteral("nowhere")));
        QVERIFY(!runTask(info.currentSsid()));
        QVERIFY(!runTask(info.isCurrentNetworkOpen()));
    }
};

QTEST_MAIN(TestWifiMonitor)
#include "tst_wifi_monitor.moc"
