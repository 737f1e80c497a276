/*
 * Carries the onboarding's two permission requests to the tunnel service and the battery helper,
 * and hands the results, or an exception, back to the step that awaits them.
 */
#include "features/onboarding/providers/permission_platform.h"

#include "core/channel/vpn_service.h"
#include "data/services/preference_store.h"
#include "shared/services/battery_optimizer.h"

QCoro::Task<bool> DesktopPermissionPlatform::prepareVpn() {
    auto asked = m_vpn.prepareVpn();
    co_return co_await std::move(asked);
}

QCoro::Task<> DesktopPermissionPlatform::requestBatteryExemption() {
    // The request comes before the mark, so an exception from it leaves the mark unwritten.
    BatteryOptimizer::requestExemption();
    auto marked = BatteryOptimizer::markPrompted(m_prefs);
    co_await std::move(marked);
}

bool DesktopPermissionPlatform::isIgnoringBatteryOptimizations() {
    return BatteryOptimizer::isIgnoringBatteryOptimizations();
}
