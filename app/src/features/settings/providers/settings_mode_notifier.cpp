/*
 * Reads one flag from the store at construction and afterwards changes it only through toggle(),
 * which the view starts without waiting.
 */
#include "features/settings/providers/settings_mode_notifier.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"

namespace {
const QString kKey = prefKey(Prefs::settingsAdvancedMode);
} // namespace

SettingsModeNotifier::SettingsModeNotifier(PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_advanced(prefs.get(Prefs::settingsAdvancedMode)) {}

std::unique_ptr<SettingsModeNotifier> SettingsModeNotifier::provide(AppScope &scope) {
    return std::make_unique<SettingsModeNotifier>(scope.get<PreferenceStore>());
}

QCoro::Task<> SettingsModeNotifier::toggle() {
    m_advanced = !m_advanced;
    emit changed();
    // Listeners have already been told of the new value. When the write fails the flag is not
    // turned back; the caller learns of it from the exception.
    auto write = m_prefs.set(Prefs::settingsAdvancedMode, m_advanced);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(kKey);
}

void SettingsModeNotifier::toggleFromView() {
    spawn(toggle(), QStringLiteral("SETTINGS"));
}
