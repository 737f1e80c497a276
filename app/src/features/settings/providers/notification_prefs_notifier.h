#pragma once

#include "data/services/prefs.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;

// The four notification switches (`notificationPrefsProvider`), each true when absent:
//   insecureWifi "notif_insecure_wifi", trafficAlerts "notif_traffic_alerts",
//   serverMaintenance "notif_server_maintenance", appUpdates "notif_app_updates".
// A setter changes the state at once, then writes its key. The state follows the store, so the
// readers of a switch (the traffic-use alerts read trafficAlerts()) see a change at once.
class NotificationPrefsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool insecureWifi READ insecureWifi NOTIFY changed)
    Q_PROPERTY(bool trafficAlerts READ trafficAlerts NOTIFY changed)
    Q_PROPERTY(bool serverMaintenance READ serverMaintenance NOTIFY changed)
    Q_PROPERTY(bool appUpdates READ appUpdates NOTIFY changed)
public:
    enum class Switch { InsecureWifi, TrafficAlerts, ServerMaintenance, AppUpdates };
    Q_ENUM(Switch)

    explicit NotificationPrefsNotifier(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<NotificationPrefsNotifier> provide(AppScope &scope);

    bool insecureWifi() const { return m_values[0]; }
    bool trafficAlerts() const { return m_values[1]; }
    bool serverMaintenance() const { return m_values[2]; }
    bool appUpdates() const { return m_values[3]; }

    // Completes when written; PreferenceWriteError when not saved (the state keeps the value).
    QCoro::Task<> set(Switch which, bool value);
    // `which` is a Switch (QML passes the enum as a number).
    Q_INVOKABLE void setFromView(int which, bool value);

    static const PrefDef<bool> &defOf(Switch which);

signals:
    void changed();

private:
    void reload();

    PreferenceStore &m_prefs;
    bool m_values[4] = {true, true, true, true};
};
