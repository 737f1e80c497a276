#pragma once

#include <QCoroTask>

class PreferenceStore;

// Battery-optimisation exemption. Desktops do not stop background apps to save battery, so the
// app always counts as exempt and there is nothing to request; only the "asked once" mark is kept.
class BatteryOptimizer {
public:
    static bool isIgnoringBatteryOptimizations() { return true; }
    static void requestExemption() {}
    // Remembers that the person was asked ("battery_optimization_prompted" = true).
    static QCoro::Task<> markPrompted(PreferenceStore &prefs);

    BatteryOptimizer() = delete;
};
