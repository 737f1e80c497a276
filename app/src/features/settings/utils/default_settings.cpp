/*
 * Walks a table of default values and writes them one at a time through writeIfAbsent(), then sets
 * a flag that makes later calls return at once. The flag has to be written last, because it is
 * what stops the pass from running again.
 */
#include "features/settings/utils/default_settings.h"

#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

namespace {

const PrefSeed kDefaults[] = {
    {Prefs::killSwitch, true},
    {Prefs::autoConnect, true},
    {Prefs::startOnBoot, false},
    {Prefs::selectedProtocol, "Auto"},
    {Prefs::dnsServer, "1.1.1.1"},
    {Prefs::notifications, true},
    {Prefs::notifInsecureWifi, true},
    {Prefs::notifTrafficAlerts, true},
    {Prefs::notifServerMaintenance, true},
    {Prefs::notifAppUpdates, true},
    {Prefs::ipRotation, false},
    {Prefs::autoReconnect, true},
    {Prefs::showSpeedGraph, true},
    {Prefs::blockAds, false},
    {Prefs::blockTrackers, false},
    {Prefs::blockMalware, false},
};

} // namespace

QCoro::Task<bool> DefaultSettings::applyIfNeeded(PreferenceStore &prefs) {
    if (prefs.get(Prefs::defaultsApplied))
        co_return true;
    for (const PrefSeed &entry : kDefaults) {
        auto write = prefs.writeIfAbsent(entry);
        const bool written = co_await std::move(write);
        // If the fifth entry, dnsServer, fails, the four before it are done and the remaining
        // eleven are not tried.
        if (!written) {
            DebugLog::instance().log(QStringLiteral("SETTINGS"),
                                     QStringLiteral("Valores por defecto interrumpidos en ") +
                                         QString::fromLatin1(entry.key));
            co_return false;
        }
    }
    // The result is that of the flag's own write, so it can be false although every default is in
    // place.
    co_return co_await prefs.set(Prefs::defaultsApplied, true);
}
