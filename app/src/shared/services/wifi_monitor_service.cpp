/*
 * Listens for connectivity changes while running and checks the current Wi-Fi network for being
 * open. Each change that includes Wi-Fi, with the VPN not connected, spawns a coroutine that asks
 * for the network's name, then whether it is open, then raises the alert. The coroutine can be
 * suspended while the monitor is stopped or destroyed, so it tests both before going on. m_memory
 * holds the networks already alerted and is emptied at start and stop.
 */
#include "shared/services/wifi_monitor_service.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "platform/notifications/notification_service.h"
#include "platform/wifi_info.h"

#include <QPointer>

namespace {
const QString kTag = QStringLiteral("WIFI");
} // namespace

WifiMonitorService::WifiMonitorService(Connectivity &connectivity, WifiInfo &wifi,
                                       NotificationService &notifications, PreferenceStore &prefs,
                                       QObject *parent)
    : QObject(parent), m_connectivity(connectivity), m_wifi(wifi), m_notifications(notifications),
      m_prefs(prefs) {}

WifiMonitorService::~WifiMonitorService() {
    QObject::disconnect(m_subscription);
}

std::unique_ptr<WifiMonitorService> WifiMonitorService::provide(AppScope &scope) {
    return std::make_unique<WifiMonitorService>(scope.get<Connectivity>(), scope.get<WifiInfo>(),
                                                scope.get<NotificationService>(),
                                                scope.get<PreferenceStore>());
}

QCoro::Task<> WifiMonitorService::start() {
    // A second start while running neither connects the signal twice nor empties the memory.
    if (m_running)
        co_return;
    if (!m_prefs.get(Prefs::notifInsecureWifi)) {
        DebugLog::instance().log(kTag, QStringLiteral("Monitor desactivado por preferencia del usuario"));
        co_return;
    }
    m_running = true;
    m_memory.clear();
    // Connectivity already swallows a report equal to the one before.
    m_subscription =
        connect(&m_connectivity, &Connectivity::changed, this, &WifiMonitorService::onConnectivityChanged);
    DebugLog::instance().log(kTag, QStringLiteral("Monitor de WiFi iniciado"));
}

void WifiMonitorService::stop() {
    QObject::disconnect(m_subscription);
    m_running = false;
    m_memory.clear();
    DebugLog::instance().log(kTag, QStringLiteral("Monitor de WiFi detenido"));
}

void WifiMonitorService::onConnectivityChanged(const Connectivity::Kinds &kinds) {
    if (!kinds.contains(ConnectionKind::wifi))
        return;
    // With no question set the test is skipped and the check goes ahead.
    if (m_isConnected && m_isConnected())
        return;
    spawn(checkWifiSecurity(), kTag);
}

QCoro::Task<> WifiMonitorService::checkWifiSecurity() {
    // Tells after each wait whether this object still exists; members may be touched only once it
    // has been tested.
    QPointer<WifiMonitorService> self(this);
    try {
        auto naming = m_wifi.currentSsid();
        const std::optional<QString> ssid = co_await std::move(naming);
        // self comes first, since m_running is itself a member. A stop() during the wait ends the
        // check here.
        if (!self || !m_running)
            co_return;
        // Networks without a readable name share one key, so after one such alert the others stay
        // quiet until the memory is emptied.
        const QString key = ssid.value_or(kUnknownKey);
        if (m_memory.contains(key))
            co_return;
        auto asking = m_wifi.isCurrentNetworkOpen();
        const bool open = co_await std::move(asking);
        // A network that is not open is not remembered, so it is asked about again at the next
        // change.
        if (!self || !m_running || !open)
            co_return;
        // Remembered before the alert is awaited, so a change arriving meanwhile finds the key and
        // does not alert twice. The key also stays if the alert throws.
        m_memory.insert(key);
        DebugLog::instance().log(kTag, QStringLiteral("Red WiFi insegura detectada: ") +
                                           ssid.value_or(QStringLiteral("desconocida")));
        auto alert = m_notifications.showInsecureWifiAlert(ssid.value_or(QString()));
        // Nothing after this wait uses a member, so self needs no further test; the handlers touch
        // only the log and kTag.
        co_await std::move(alert);
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("Error al verificar seguridad WiFi"), e);
    } catch (...) {
        DebugLog::instance().error(kTag, QStringLiteral("Error al verificar seguridad WiFi"));
    }
}
