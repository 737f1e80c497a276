#include "features/settings/providers/settings_mode_notifier.h"

#include "core/async/spawn.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/storage_keys.h"

namespace {
const QString kKey = QString::fromLatin1(PrefKey::settingsAdvancedMode);
} // namespace

SettingsModeNotifier::SettingsModeNotifier(PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_advanced(prefs.getBool(kKey).value_or(false)) {}

std::unique_ptr<SettingsModeNotifier> SettingsModeNotifier::provide(AppScope &scope) {
    return std::make_unique<SettingsModeNotifier>(scope.get<PreferenceStore>());
}

SettingsModeNotifier *SettingsModeNotifier::create(QQmlEngine *, QJSEngine *) {
    return scopeSingleton<SettingsModeNotifier>();
}

QCoro::Task<> SettingsModeNotifier::toggle() {
    m_advanced = !m_advanced;
    emit changed();
    auto write = m_prefs.setBool(kKey, m_advanced);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(kKey);
}

void SettingsModeNotifier::toggleFromView() {
    spawn(toggle(), QStringLiteral("SETTINGS"));
}
