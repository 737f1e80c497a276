#pragma once

#include "platform/connectivity.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppScope;
class NotificationService;
class PreferenceStore;
class WifiInfo;

// Warns once per network when the machine joins an open Wi-Fi network while the VPN is off.
//
//   stopped --start, "notif_insecure_wifi" on (absent = on)--> running (memory empty)
//   stopped --start, switch off---------------------------> stopped (logged)
//   running --stop----------------------------------------> stopped (memory empty)
//
// While running, each connectivity change that includes Wi-Fi, with the VPN not connected, checks
// the network: a name (or "_unknown_") not in the memory whose access point is open is
// remembered, logged and alerted. resetThrottle() empties the memory (at every VPN connection).
class WifiMonitorService : public QObject {
    Q_OBJECT
public:
    static inline const QString kUnknownKey = QStringLiteral("_unknown_");

    WifiMonitorService(Connectivity &connectivity, WifiInfo &wifi, NotificationService &notifications,
                       PreferenceStore &prefs, QObject *parent = nullptr);
    ~WifiMonitorService() override;

    static std::unique_ptr<WifiMonitorService> provide(AppScope &scope);

    // The switch is read here only: a change takes effect at the next start.
    QCoro::Task<> start();
    void stop();
    void resetThrottle() { m_memory.clear(); }
    // True when the VPN is connected; without one the VPN counts as off.
    void setConnectionQuestion(std::function<bool()> isConnected) { m_isConnected = std::move(isConnected); }

    bool isRunning() const { return m_running; }

private:
    void onConnectivityChanged(const Connectivity::Kinds &kinds);
    QCoro::Task<> checkWifiSecurity();

    Connectivity &m_connectivity;
    WifiInfo &m_wifi;
    NotificationService &m_notifications;
    PreferenceStore &m_prefs;
    std::function<bool()> m_isConnected;
    bool m_running = false;
    QSet<QString> m_memory;
    QMetaObject::Connection m_subscription;
};
