/*
 * Records that the battery-optimisation question was asked, without using the store's answer.
 */
#include "shared/services/battery_optimizer.h"

#include "data/services/preference_store.h"
#include "data/services/prefs.h"

QCoro::Task<> BatteryOptimizer::markPrompted(PreferenceStore &prefs) {
    co_await prefs.set(Prefs::batteryOptimizationPrompted, true);
}
