#pragma once

#include "features/account/providers/account_data.h"
#include "features/connection/connection_status.h"
#include "features/connection/stats_state.h"
#include "platform/traffic_prediction.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppScope;
class Clock;
class ClockTimer;
class NotificationService;
class WifiMonitorService;

// The notification glue's state.
struct NotificationState {
    bool initialized = false;
    bool permissionGranted = false;
    // The highest traffic alert shown in this run: 0, 80, 90 or 100; never goes down.
    int lastTrafficThreshold = 0;
};

// Ties the desktop notifications and the Wi-Fi monitor to the connection and the account. Created
// once after the first frame; starts both in the background:
//
//   connection change to connected  -> the "Protegido" status now and every 30 s; Wi-Fi memory reset
//   connected -> disconnected|error -> refresh stopped, the disconnected notice (removed after 3 s)
//   connected -> anything else      -> refresh stopped, the status removed (no tunnel is left
//                                      announced as protected)
//   account change                  -> the traffic alerts at 80/90/100 %, each once per run, a higher
//                                      one suppressing the lower ones
//   tap                             -> disconnect, autoConnect, /account or /home
class NotificationNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStatusRefresh{30000};

    struct Deps {
        NotificationService &notifications;
        WifiMonitorService &wifi;
        Clock &clock;
        std::function<ConnectionStatus()> connection;
        // Calls back on every later change of the connection status; the glue disconnects it.
        std::function<QMetaObject::Connection(std::function<void()>)> subscribeConnection;
        std::function<StatsState()> stats;
        std::function<std::optional<AccountData>()> account;
        std::function<QMetaObject::Connection(std::function<void()>)> subscribeAccount;
        std::function<QCoro::Task<>()> disconnect;
        std::function<QCoro::Task<>()> autoConnect;
        std::function<void(const QString &)> navigate;
        // The traffic-alert switch of the notification settings.
        std::function<bool()> trafficAlertsOn;
    };

    explicit NotificationNotifier(Deps deps, QObject *parent = nullptr);
    ~NotificationNotifier() override;

    static std::unique_ptr<NotificationNotifier> provide(AppScope &scope);

    const NotificationState &state() const { return m_state; }
    bool isRefreshing() const { return m_timer != nullptr; }
    // Completes when the start has run (or failed and logged). One waiter at a time.
    QCoro::Task<> started();
    void dispose();

    void onNotificationAction(const std::optional<QString> &id);

    static QString formatSpeed(double mbps);
    static QString formatDuration(std::chrono::milliseconds duration);

signals:
    void startFinished();

private:
    QCoro::Task<> init();
    void onConnectionChanged();
    void onAccountChanged();
    void startStatusUpdates(const ConnectionStatus &status);
    void stopStatusUpdates();
    void updateVpnNotification(const ConnectionStatus &status);
    void checkTrafficThresholds(const AccountData &account);
    std::optional<TrafficPrediction> buildPrediction(const AccountData &account) const;
    void run(QCoro::Task<> task, const QString &failure);
    void navigateTo(const QString &path);

    Deps m_deps;
    NotificationState m_state;
    VpnConnectionState m_lastConnection = VpnConnectionState::Disconnected;
    std::unique_ptr<ClockTimer> m_timer;
    QMetaObject::Connection m_connectionSubscription;
    QMetaObject::Connection m_accountSubscription;
    bool m_disposed = false;
    bool m_startFinished = false;
};
