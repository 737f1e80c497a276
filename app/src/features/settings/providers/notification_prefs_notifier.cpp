/*
 * Mirrors four stored switches in m_values, so reading one needs no store access. Changes come in
 * two ways: set() updates the mirror and then writes, and a valueChanged from the store makes
 * reload() read the switches again. Both signal only when a value differs, so a store signal that
 * brings back the value just set stays silent.
 */
#include "features/settings/providers/notification_prefs_notifier.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"

namespace {
// reload() fills `next` by way of this list, so a Switch left out here would leave its slot
// uninitialised. The list, the two arrays of 4 and the bound in setFromView() must grow together.
constexpr NotificationPrefsNotifier::Switch kAll[] = {
    NotificationPrefsNotifier::Switch::InsecureWifi, NotificationPrefsNotifier::Switch::TrafficAlerts,
    NotificationPrefsNotifier::Switch::ServerMaintenance, NotificationPrefsNotifier::Switch::AppUpdates};
} // namespace

NotificationPrefsNotifier::NotificationPrefsNotifier(PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs) {
    reload();
    connect(&m_prefs, &PreferenceStore::valueChanged, this, [this](const QString &key) {
        for (const Switch which : kAll) {
            if (key == prefKey(defOf(which)))
                reload();
        }
    });
}

std::unique_ptr<NotificationPrefsNotifier> NotificationPrefsNotifier::provide(AppScope &scope) {
    return std::make_unique<NotificationPrefsNotifier>(scope.get<PreferenceStore>());
}

const PrefDef<bool> &NotificationPrefsNotifier::defOf(Switch which) {
    switch (which) {
    case Switch::InsecureWifi:
        return Prefs::notifInsecureWifi;
    case Switch::TrafficAlerts:
        return Prefs::notifTrafficAlerts;
    case Switch::ServerMaintenance:
        return Prefs::notifServerMaintenance;
    case Switch::AppUpdates:
        return Prefs::notifAppUpdates;
    }
    return Prefs::notifAppUpdates;
}

void NotificationPrefsNotifier::reload() {
    bool next[4];
    for (const Switch which : kAll) {
        next[int(which)] = m_prefs.get(defOf(which));
    }
    if (std::equal(std::begin(next), std::end(next), std::begin(m_values)))
        return;
    std::copy(std::begin(next), std::end(next), std::begin(m_values));
    emit changed();
}

QCoro::Task<> NotificationPrefsNotifier::set(Switch which, bool value) {
    if (m_values[int(which)] != value) {
        m_values[int(which)] = value;
        emit changed();
    }
    // Written even when the mirror already held the value, so setting it again retries a save that
    // failed.
    auto write = m_prefs.set(defOf(which), value);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(prefKey(defOf(which)));
}

void NotificationPrefsNotifier::setFromView(int which, bool value) {
    // A number outside 0 to 3 would index past m_values in set().
    if (which < 0 || which > int(Switch::AppUpdates))
        return;
    spawn(set(Switch(which), value), QStringLiteral("SETTINGS"));
}
