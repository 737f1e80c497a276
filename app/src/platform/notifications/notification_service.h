#pragma once

#include "platform/traffic_prediction.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppScope;
class Clock;
class ClockTimer;
class NotificationBackend;
struct DesktopNotification;

// The app's own notifications over the desktop's notification server. Each kind has a fixed id;
// a newer notification with the same fixed id replaces the older one:
//
//   id   operation              payload             shown as
//   1    showVpnConnected       "vpn_status"        resident, never expires, low urgency, silent
//   1    showVpnDisconnected    "vpn_disconnected"  low urgency, silent, removed after 3 s
//   100  showTrafficWarning80   "traffic_80"        normal urgency
//   101  showTrafficWarning90   "traffic_90"        normal urgency
//   102  showTrafficExhausted   "traffic_100"       normal urgency
//   200  showInsecureWifiAlert  "security_wifi"     normal urgency
//
// Nothing is shown before initialize(). Operations reach the server one after another, in the
// order they were called, so a replacement always knows the server's id of what it replaces. A
// tap on a notification's body reaches the action callback as its payload. A failure of the
// server reaches the caller of the operation.
class NotificationService : public QObject {
    Q_OBJECT
public:
    enum FixedId {
        kStatusId = 1,
        kTraffic80Id = 100,
        kTraffic90Id = 101,
        kTrafficExhaustedId = 102,
        kInsecureWifiId = 200
    };
    static constexpr std::chrono::milliseconds kDisconnectedRemoval{3000};

    NotificationService(NotificationBackend &backend, Clock &clock, QObject *parent = nullptr);
    ~NotificationService() override;

    static std::unique_ptr<NotificationService> provide(AppScope &scope);

    // Asks the server what it offers; fails when no server answers. A second call does nothing.
    QCoro::Task<> initialize();
    // The desktop asks nothing: always true.
    QCoro::Task<bool> requestPermission() { co_return true; }
    bool isInitialized() const { return m_initialized; }

    // All four are ready-made texts.
    QCoro::Task<> showVpnConnected(QString download, QString duration, QString serverName, QString upload);
    // Shows the notice, then removes notification 1 three seconds later, whatever it shows then.
    QCoro::Task<> showVpnDisconnected();
    QCoro::Task<> dismissVpnNotification();
    QCoro::Task<> showTrafficWarning80(TrafficPrediction prediction);
    QCoro::Task<> showTrafficWarning90(TrafficPrediction prediction);
    QCoro::Task<> showTrafficExhausted();
    QCoro::Task<> showInsecureWifiAlert(QString ssid);

    void setActionCallback(std::function<void(const QString &)> callback) {
        m_callback = std::move(callback);
    }
    // A tap: the action id when there is one, else the payload, goes to the callback.
    void handleTap(const std::optional<QString> &payload, const std::optional<QString> &actionId);

    // Texts.
    static QString monthName(int month);
    static QString exhaustionBody(const QDate &date);
    static QString remainingTitle(double remainingGb);
    static QString insecureWifiBody(const QString &ssid);

private:
    struct Shown {
        int fixedId;
        QString payload;
    };
    QCoro::Task<> post(int fixedId, QString payload, DesktopNotification notification);
    QCoro::Task<> closeFixed(int fixedId);
    void onActionInvoked(quint32 id, const QString &actionKey);
    void onClosed(quint32 id);

    NotificationBackend &m_backend;
    Clock &m_clock;
    bool m_initialized = false;
    bool m_actions = false;
    std::function<void(const QString &)> m_callback;
    // Our fixed id -> the server's id, and the server's id -> what it shows.
    QHash<int, quint32> m_serverIds;
    QHash<quint32, Shown> m_shown;
    // Operations wait here for the one before them.
    struct Lane;
    std::shared_ptr<Lane> m_lane;
    std::vector<std::unique_ptr<ClockTimer>> m_removals;
};
