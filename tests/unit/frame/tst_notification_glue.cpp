/*
 * Runs a NotificationNotifier against fakes and checks what it shows, logs, commands and opens. A
 * test changes plain state in the Fixture and fires the matching signal; the notifier then reads
 * that state back through the callbacks it was given. Its subscriptions are made while it starts,
 * so start() has to come before the changes a test wants noticed. Refreshes and timeouts follow
 * the manual clock and happen only when a test advances it.
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "frame/system/notification_notifier.h"
#include "platform/notifications/notification_service.h"
#include "shared/services/wifi_monitor_service.h"
#include "support/change_signal.h"
#include "support/fake_connectivity.h"
#include "support/fake_notification_backend.h"
#include "support/fake_wifi_info.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Makes the list known to QVariant, which a test table needs to hold it in a column.
Q_DECLARE_METATYPE(QList<VpnConnectionState>)

// The notification glue over a fake notification server, a scripted connection and account, and a
// manual clock.
class TestNotificationGlue : public QObject {
    Q_OBJECT
private:
    // The members the notifier reads are declared before it, so they are ready when start() builds
    // it. The services likewise follow the backend, clock and preferences they are built from.
    struct Fixture {
        ManualClock clock;
        QTemporaryDir dir;
        std::unique_ptr<PreferenceStore> prefs =
            PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        FakeNotificationBackend backend;
        NotificationService notifications{backend, clock};
        FakeConnectivity connectivity{std::nullopt};
        FakeWifiInfo wifiInfo;
        WifiMonitorService wifi{connectivity, wifiInfo, notifications, *prefs};
        ConnectionStatus status;
        ChangeSignal connectionChanged;
        StatsState stats;
        std::optional<AccountData> account;
        ChangeSignal accountChanged;
        QStringList commands;
        QStringList routes;
        bool trafficAlerts = true;
        bool commandsFail = false;
        std::unique_ptr<NotificationNotifier> glue;

        Fixture() { status.serverName = QStringLiteral("Frankfurt"); }
        // The notifier goes first, while the state and signals its callbacks reach through this
        // pointer still exist.
        ~Fixture() { glue.reset(); }

        NotificationNotifier &start() {
            // The entries are matched by position. Neighbours of the same type, such as the
            // disconnect and autoConnect commands, would still compile if swapped and would then
            // do each other's work.
            glue = std::make_unique<NotificationNotifier>(NotificationNotifier::Deps{
                notifications,
                wifi,
                clock,
                [this] { return status; },
                connectionChanged.subscriber(),
                [this] { return stats; },
                [this] { return account; },
                accountChanged.subscriber(),
                [this] { return command(QStringLiteral("disconnect")); },
                [this] { return command(QStringLiteral("autoConnect")); },
                [this](const QString &path) { routes << path; },
                [this] { return trafficAlerts; },
            });
            // Runs the start to its end, so a test sees either a finished start or a failed one.
            // The reference returned is good until glue is reset or start() is called again.
            runTask(glue->started());
            return *glue;
        }
        // The name is recorded before the failure, so commands lists attempts as well as
        // successes. It is taken by value because a coroutine keeps its own copy of such a
        // parameter, which stays valid if it is suspended.
        QCoro::Task<> command(QString name) {
            commands << name;
            if (commandsFail)
                throw MessageError(QStringLiteral("engine gone"));
            co_return;
        }
        void moveTo(VpnConnectionState state) {
            status.state = state;
            // Only the first connection stamps the time. A repeated Connected keeps it, and so
            // does a value a test has set beforehand, which is how the duration test gets its
            // 01:02:03.
            if (state == VpnConnectionState::Connected && !status.connectedAt)
                status.connectedAt = clock.wallNow();
            // Fired after the state is complete, because receivers read status during the call.
            connectionChanged.fire();
        }
        // The percentage is taken of 100 GiB whatever limit is passed, so usage stays high even
        // with a limit of zero or none. The cast to qint64 comes before the shift because 100 <<
        // 30 does not fit in an int.
        void useTraffic(double percent, std::optional<qint64> limit = qint64(100) << 30) {
            AccountData data;
            data.trafficLimit = limit;
            data.bytesUsed = qint64(double(qint64(100) << 30) * percent / 100);
            account = data;
            accountChanged.fire();
        }
        // The alerts shown, by kind: "80", "90", "100".
        QStringList trafficAlertsShown() const {
            QStringList out;
            // Goes through the calls made, not what is on screen, so an alert that was later
            // replaced or closed still counts, and in the order shown.
            for (const FakeNotificationBackend::Shown &shown : backend.calls) {
                const QString &s = shown.notification.summary;
                if (s == QStringLiteral("Tu trafico llega al 80%"))
                    out << QStringLiteral("80");
                else if (s.startsWith(QStringLiteral("Quedan ~")))
                    out << QStringLiteral("90");
                else if (s == QStringLiteral("Trafico agotado"))
                    out << QStringLiteral("100");
            }
            return out;
        }
    };

private slots:
    // The log is one instance shared by the whole program. Without clearing it, the checks on the
    // last or the exact lines would also see those of earlier tests.
    void init() { DebugLog::instance().clear(); }

    void startInitialisesAndListens() {
        Fixture f;
        const NotificationState &state = f.start().state();
        QVERIFY(state.initialized);
        QVERIFY(state.permissionGranted);
        QVERIFY(f.wifi.isRunning());
        QCOMPARE(f.connectionChanged.receivers(), 1);
        QCOMPARE(f.accountChanged.receivers(), 1);
        QCOMPARE(logLines(QStringLiteral("NOTIF")).last(),
                 QStringLiteral("Notification provider inicializado"));
    }

    void aFailedStartLeavesTheLaterStepsUndone() {
        Fixture f;
        // The failure must not leave start() as an exception: it is logged, the state stays
        // uninitialised, and neither the Wi-Fi monitor nor the two subscriptions are begun.
        f.backend.unreachable = true;
        NotificationNotifier &glue = f.start();
        QVERIFY(!glue.state().initialized);
        QVERIFY(!f.wifi.isRunning());
        QCOMPARE(f.connectionChanged.receivers(), 0);
        QCOMPARE(f.accountChanged.receivers(), 0);
        QVERIFY(
            logLines(QStringLiteral("NOTIF")).contains(QStringLiteral("Error inicializando notificaciones")));
    }

    void connectionChangesDriveTheStatus_data() {
        using S = VpnConnectionState;
        QTest::addColumn<QList<VpnConnectionState>>("states");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("refreshing");
        const QString status = QStringLiteral("notify Protegido · Frankfurt");
        const QString notice = QStringLiteral("notify Desconectado");
        QTest::newRow("connecting, then connected")
            << QList<S>{S::Connecting, S::Connected} << QStringList{status} << true;
        // A second Connected is not skipped as a duplicate; the status is sent again and the
        // refresh goes on.
        QTest::newRow("a change while connected shows it again")
            << QList<S>{S::Connected, S::Connected} << QStringList{status, status} << true;
        QTest::newRow("the engine drops the tunnel: the notice")
            << QList<S>{S::Connected, S::Error} << QStringList{status, notice} << false;
        QTest::newRow("straight to disconnected: the notice")
            << QList<S>{S::Connected, S::Disconnected} << QStringList{status, notice} << false;
        // Passing through Disconnecting is what marks the end as wanted. The row above reaches
        // Disconnected without it and gets the notice.
        QTest::newRow("the person disconnects: the status goes, no notice")
            << QList<S>{S::Connected, S::Disconnecting, S::Disconnected} << QStringList{status, "close"}
            << false;
        // The notice needs an earlier Connected; an attempt that never got that far has nothing to
        // announce.
        QTest::newRow("a failed attempt: nothing")
            << QList<S>{S::Connecting, S::Error} << QStringList{} << false;
    }
    void connectionChangesDriveTheStatus() {
        QFETCH(QList<VpnConnectionState>, states);
        Fixture f;
        NotificationNotifier &glue = f.start();
        for (VpnConnectionState state : states)
            f.moveTo(state);
        // Compares the whole list in order, so an extra notification or close fails the row as
        // much as a missing one.
        QTEST(f.backend.events, "events");
        QTEST(glue.isRefreshing(), "refreshing");
    }

    void theNoticeDisappearsAfterThreeSeconds() {
        Fixture f;
        f.start();
        f.moveTo(VpnConnectionState::Connected);
        f.moveTo(VpnConnectionState::Error);
        // The notice is the only summary left, so the status shown before it has already given
        // way.
        QCOMPARE(f.backend.summaries(), QStringList{QStringLiteral("Desconectado")});
        f.clock.advance(3s);
        QVERIFY(f.backend.onScreen.isEmpty());
    }

    void theStatusIsRefreshedEveryThirtySecondsWithDurationAndSpeeds() {
        Fixture f;
        NotificationNotifier &glue = f.start();
        // Without a server name the title falls back to "Servidor".
        f.status.serverName.reset();
        // 3723 seconds are 1 h 2 min 3 s. Setting the time before moveTo() keeps moveTo() from
        // stamping the current one.
        f.status.connectedAt = f.clock.wallNow().addSecs(-3723);
        f.stats.downloadMbps = 0.5;
        f.stats.uploadMbps = 12.34;
        f.moveTo(VpnConnectionState::Connected);
        QCOMPARE(f.backend.last()->notification.summary, QStringLiteral("Protegido · Servidor"));
        QCOMPARE(f.backend.last()->notification.body, QStringLiteral("01:02:03 · ⬇ 500 kbps ⬆ 12.3 Mbps"));

        // New speeds alone send nothing. They wait for the next refresh: none at 29 s, one at 30
        // s, when the duration has grown from 01:02:03 to 01:02:33.
        f.stats.downloadMbps = 48.0;
        f.clock.advance(29s);
        QCOMPARE(f.backend.calls.size(), 1);
        f.clock.advance(1s);
        QCOMPARE(f.backend.calls.size(), 2);
        QCOMPARE(f.backend.last()->notification.body, QStringLiteral("01:02:33 · ⬇ 48.0 Mbps ⬆ 12.3 Mbps"));
        QCOMPARE(f.backend.onScreen.size(), 1); // replaced, not added

        // A tick that finds the tunnel gone stops the refresh.
        f.status.state = VpnConnectionState::Connecting;
        // The state was changed without firing the signal, so only the refresh itself can find
        // out.
        f.clock.advance(30s);
        QCOMPARE(f.backend.calls.size(), 2);
        QVERIFY(!glue.isRefreshing());
        // The timer must be gone from the clock too, not merely ignored when it comes due.
        QCOMPARE(f.clock.pendingCount(), 0);
    }

    void everyConnectionLetsKnownOpenNetworksAlertAgain() {
        Fixture f;
        f.wifiInfo.ssid = QStringLiteral("Cafe");
        f.wifiInfo.open = true;
        f.start();
        f.connectivity.driveChange({ConnectionKind::wifi});
        f.connectivity.driveChange({ConnectionKind::none});
        f.connectivity.driveChange({ConnectionKind::wifi});
        // The second arrival on the same open network stays quiet, as it has been alerted already.
        // The change to none in between is what makes it a new arrival.
        QCOMPARE(f.backend.calls.size(), 1);

        // Connecting wipes the memory of alerted networks, so "Cafe" can alert once more after the
        // tunnel is down.
        f.moveTo(VpnConnectionState::Connected);
        f.connectivity.driveChange({ConnectionKind::none});
        f.connectivity.driveChange({ConnectionKind::wifi}); // connected: no alert
        // Taking the wanted way down avoids the "Desconectado" notice.
        f.moveTo(VpnConnectionState::Disconnecting);
        f.moveTo(VpnConnectionState::Disconnected);
        f.connectivity.driveChange({ConnectionKind::none});
        f.connectivity.driveChange({ConnectionKind::wifi});
        // Filtered by title because the backend has also shown the connection status by now. The
        // two are the alert before the connection and the one after it.
        QCOMPARE(f.backend.events.filter(QStringLiteral("Red WiFi insegura")).size(), 2);
    }

    void trafficAlertsOncePerRunTheHigherSuppressingTheLower_data() {
        QTest::addColumn<QList<double>>("percents");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<int>("last");
        QTest::newRow("70, 85, 92, 100")
            << QList<double>{70, 85, 92, 100} << QStringList{"80", "90", "100"} << 100;
        // Staying within a level, such as 81 then 82, gives no second alert; only crossing into
        // the next one does.
        QTest::newRow("each level seen twice")
            << QList<double>{81, 82, 91, 95, 100, 100} << QStringList{"80", "90", "100"} << 100;
        // Once 100 has been announced, lower readings neither alert nor bring the recorded level
        // down.
        QTest::newRow("first seen at 100, then lower")
            << QList<double>{100, 85, 92} << QStringList{"100"} << 100;
        // The first reading skips the 80 level, and only the highest level reached is announced.
        QTest::newRow("first seen at 95") << QList<double>{95} << QStringList{"90"} << 90;
        // The share is rounded to a whole percent before it is compared, so 79.4 stays below 80
        // while 79.6 in the next row reaches it.
        QTest::newRow("79.4 rounds to 79") << QList<double>{79.4} << QStringList{} << 0;
        QTest::newRow("79.6 rounds to 80") << QList<double>{79.6} << QStringList{"80"} << 80;
    }
    void trafficAlertsOncePerRunTheHigherSuppressingTheLower() {
        QFETCH(QList<double>, percents);
        Fixture f;
        NotificationNotifier &glue = f.start();
        for (double percent : percents)
            f.useTraffic(percent);
        QTEST(f.trafficAlertsShown(), "alerts");
        QTEST(glue.state().lastTrafficThreshold, "last");
    }

    void noAllowanceOrTheSwitchOffMeansNoTrafficAlert() {
        Fixture f;
        f.start();
        f.useTraffic(100, std::nullopt);
        // A limit of zero counts as no allowance, like a missing one, although the usage passed is
        // still 100 GiB.
        f.useTraffic(100, 0);
        f.trafficAlerts = false;
        f.useTraffic(100);
        QVERIFY(f.trafficAlertsShown().isEmpty());
        f.trafficAlerts = true;
        // The same usage alerts now, so a level reached while the switch was off was not marked as
        // announced.
        f.useTraffic(100);
        QCOMPARE(f.trafficAlertsShown(), QStringList{QStringLiteral("100")});
        QCOMPARE(logLines(QStringLiteral("NOTIF")).filter(QStringLiteral("Alerta de trafico")),
                 QStringList{QStringLiteral("Alerta de trafico: 100%")});
    }

    void theEightyPercentAlertNamesTheDayOfExhaustion() {
        Fixture f;
        f.start();
        // Half the period gone with 80 % used: the rest lasts a quarter of the period more.
        AccountData data;
        data.trafficLimit = qint64(100) << 30;
        data.bytesUsed = qint64(80) << 30;
        // An expiry 15 days ahead in a 30-day plan means that 15 days have passed.
        data.planExpiry = f.clock.wallNow().addDays(15);
        data.planTotalDays = 30;
        f.account = data;
        f.accountChanged.fire();
        // 80 GiB in 15 days leaves 20 GiB for 15 * 20 / 80 = 3.75 days, which is named as the day
        // four days on. The day is local, as the person would read it.
        const QDate expected = f.clock.wallNow().toLocalTime().addDays(4).date();
        QCOMPARE(f.backend.last()->notification.body, NotificationService::exhaustionBody(expected));
    }

    void speedsAreMegabitsPerSecond_data() {
        QTest::addColumn<double>("mbps");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.34") << 12.34 << "12.3 Mbps";
        // Exactly 1 is the lowest value here in Mbps with one decimal; the values below it turn
        // into whole kbps, so 0.5 becomes 500.
        QTest::newRow("1") << 1.0 << "1.0 Mbps";
        QTest::newRow("0.5") << 0.5 << "500 kbps";
        QTest::newRow("0") << 0.0 << "0 kbps";
    }
    void speedsAreMegabitsPerSecond() {
        QFETCH(double, mbps);
        QTEST(NotificationNotifier::formatSpeed(mbps), "text");
    }

    void durationsAreHoursMinutesSeconds_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 h 2 min 3 s") << qint64(3723) << "01:02:03";
        // Hours go on past 24 instead of turning into days: 189 seconds are the 3 min 9 s.
        QTest::newRow("26 h 3 min 9 s") << qint64(26 * 3600 + 189) << "26:03:09";
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        // A start time later than now gives a negative duration, which is held at zero.
        QTest::newRow("a clock set back") << qint64(-5) << "00:00:00";
    }
    void durationsAreHoursMinutesSeconds() {
        QFETCH(qint64, seconds);
        QTEST(NotificationNotifier::formatDuration(std::chrono::seconds(seconds)), "text");
    }

    void tapsBecomeCommandsOrPages_data() {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("disconnect") << QVariant("disconnect") << QStringList{"disconnect"} << QStringList{};
        QTest::newRow("auto_connect")
            << QVariant("auto_connect") << QStringList{"autoConnect"} << QStringList{};
        QTest::newRow("traffic_80") << QVariant("traffic_80") << QStringList{} << QStringList{"/account"};
        QTest::newRow("traffic_90") << QVariant("traffic_90") << QStringList{} << QStringList{"/account"};
        QTest::newRow("traffic_100") << QVariant("traffic_100") << QStringList{} << QStringList{"/account"};
        QTest::newRow("security_wifi") << QVariant("security_wifi") << QStringList{} << QStringList{"/home"};
        // A tap on the status itself does nothing, the same as an id nobody knows, but both are
        // still logged.
        QTest::newRow("vpn_status") << QVariant("vpn_status") << QStringList{} << QStringList{};
        QTest::newRow("anything else") << QVariant("promo") << QStringList{} << QStringList{};
        QTest::newRow("none") << QVariant() << QStringList{} << QStringList{};
    }
    void tapsBecomeCommandsOrPages() {
        QFETCH(QVariant, id);
        Fixture f;
        // An invalid QVariant in the table stands for a tap that carries no id.
        f.start().onNotificationAction(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
        QTEST(f.commands, "commands");
        QTEST(f.routes, "routes");
        const QStringList logged =
            logLines(QStringLiteral("NOTIF")).filter(QStringLiteral("Accion de notificacion"));
        // The id is logged whether or not it leads anywhere; without an id there is no line at
        // all.
        QCOMPARE(logged, id.isValid()
                             ? QStringList{QStringLiteral("Accion de notificacion: ") + id.toString()}
                             : QStringList{});
    }

    void aTapOnTheWifiAlertOpensHome() {
        Fixture f;
        f.wifiInfo.open = true;
        f.start();
        f.connectivity.driveChange({ConnectionKind::wifi});
        // Taps through the backend by the id of what is shown, so the way from the server through
        // the service to the notifier is covered too, not just the handler.
        f.backend.driveTap(f.backend.last()->id);
        QCOMPARE(f.routes, QStringList{QStringLiteral("/home")});
    }

    void aFailedCommandFromATapIsLogged() {
        Fixture f;
        // The command throws inside its coroutine. The notifier has to catch that and log it,
        // since a tap has no caller to hand the error to.
        f.commandsFail = true;
        f.start().onNotificationAction(QStringLiteral("disconnect"));
        QVERIFY(logLines(QStringLiteral("NOTIF"))
                    .contains(QStringLiteral("Error al desconectar desde notificacion")));
    }

    void disposeStopsEverything() {
        Fixture f;
        NotificationNotifier &glue = f.start();
        f.moveTo(VpnConnectionState::Connected);
        glue.dispose();
        QVERIFY(!glue.isRefreshing());
        QVERIFY(!f.wifi.isRunning());
        QCOMPARE(f.connectionChanged.receivers(), 0);
        f.moveTo(VpnConnectionState::Error);
        // Sixty seconds would cover two refreshes. The single call left is the status from before
        // dispose(), so neither the error nor the clock brought another.
        f.clock.advance(60s);
        QCOMPARE(f.backend.calls.size(), 1);
    }
};

QTEST_MAIN(TestNotificationGlue)
#include "tst_notification_glue.moc"
