#include "features/settings/utils/default_settings.h"

#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"

#include <variant>

namespace {

struct Default {
    const char *key;
    std::variant<bool, const char *> value;
};

const Default kDefaults[] = {
    {PrefKey::killSwitch, true},
    {PrefKey::autoConnect, true},
    {PrefKey::startOnBoot, false},
    {PrefKey::selectedProtocol, "Auto"},
    {PrefKey::dnsServer, "1.1.1.1"},
    {PrefKey::notifications, true},
    {PrefKey::notifInsecureWifi, true},
    {PrefKey::notifTrafficAlerts, true},
    {PrefKey::notifServerMaintenance, true},
    {PrefKey::notifAppUpdates, true},
    {PrefKey::ipRotation, false},
    {PrefKey::autoReconnect, true},
    {PrefKey::showSpeedGraph, true},
    {PrefKey::blockAds, false},
    {PrefKey::blockTrackers, false},
    {PrefKey::blockMalware, false},
};

} // namespace

QCoro::Task<bool> DefaultSettings::applyIfNeeded(PreferenceStore &prefs) {
    const QString guard = QString::fromLatin1(PrefKey::defaultsApplied);
    if (prefs.getBool(guard).value_or(false))
        co_return true;
    for (const Default &entry : kDefaults) {
        const QString key = QString::fromLatin1(entry.key);
        if (prefs.containsKey(key))
            continue;
        const bool written =
            std::holds_alternative<bool>(entry.value)
                ? co_await prefs.setBool(key, std::get<bool>(entry.value))
                : co_await prefs.setString(key, QString::fromLatin1(std::get<const char *>(entry.value)));
        if (!written) {
            DebugLog::instance().log(QStringLiteral("SETTINGS"),
                                     QStringLiteral("Valores por defecto interrumpidos en ") + key);
            co_return false;
        }
    }
    co_return co_await prefs.setBool(guard, true);
}
