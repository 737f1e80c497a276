#include "shared/services/battery_optimizer.h"

#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"

QCoro::Task<> BatteryOptimizer::markPrompted(PreferenceStore &prefs) {
    co_await prefs.setBool(QLatin1String(PrefKey::batteryOptimizationPrompted), true);
}
