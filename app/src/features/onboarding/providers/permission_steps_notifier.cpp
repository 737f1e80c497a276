/*
 * Turns the button presses of the two permission steps into coroutines that ask the platform,
 * write the answer to the onboarding state and navigate on, in that order. A visit token taken at
 * the press travels with the coroutine and is checked before it navigates or touches the busy
 * flag. A failed request or write leads to a second attempt that records the step as skipped.
 * After a press, navigation happens only once a write has reported success; the battery step's own
 * opening navigates without one.
 */
#include "features/onboarding/providers/permission_steps_notifier.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/onboarding/providers/permission_platform.h"

namespace {
const QString kTag = QStringLiteral("ONBOARDING");

// Turns a false result from the onboarding state into an exception, so a write that reports
// failure takes the same catch road as a call that throws.
struct StoreWriteFailed : std::runtime_error {
    StoreWriteFailed() : std::runtime_error("onboarding state not stored") {}
};

// Rethrows the stored exception to get its type back: a std::exception is logged with its details,
// anything else with the operation name alone.
void logFailure(const QString &operation, const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, operation + QStringLiteral(": fallo, se omite el paso"), e);
    } catch (...) {
        DebugLog::instance().error(kTag, operation + QStringLiteral(": fallo, se omite el paso"));
    }
}
} // namespace

PermissionStepsNotifier::PermissionStepsNotifier(PermissionPlatform &platform, OnboardingNotifier &onboarding,
                                                 Navigate navigate, QObject *parent)
    : QObject(parent), m_platform(platform), m_onboarding(onboarding), m_navigate(std::move(navigate)) {}

// Emits only on a real change. Both busy flags share the changed() signal, so a view reads both
// again when either one moves.
void PermissionStepsNotifier::setVpnBusy(bool busy) {
    if (busy == m_vpnBusy)
        return;
    m_vpnBusy = busy;
    emit changed();
}

void PermissionStepsNotifier::setBatteryBusy(bool busy) {
    if (busy == m_batteryBusy)
        return;
    m_batteryBusy = busy;
    emit changed();
}

// --- VPN step ---

void PermissionStepsNotifier::openVpnStep() {
    m_vpnVisit.open();
    setVpnBusy(false);
}

void PermissionStepsNotifier::closeVpnStep() {
    m_vpnVisit.close();
}

void PermissionStepsNotifier::activateVpn() {
    if (!m_vpnVisit.isShown() || m_vpnBusy)
        return;
    // Set before the coroutine starts, so a second press finds the step busy and no second request
    // goes out.
    setVpnBusy(true);
    spawn(runActivateVpn(m_vpnVisit.token()), kTag);
}

void PermissionStepsNotifier::skipVpn() {
    if (!m_vpnVisit.isShown())
        return;
    spawn(runSkipVpn(m_vpnVisit.token()), kTag);
}

QCoro::Task<> PermissionStepsNotifier::runActivateVpn(ScreenVisit::Token visit) {
    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // fallback is awaited after the try block.
    std::exception_ptr failure;
    try {
        auto asked = m_platform.prepareVpn();
        const bool granted = co_await std::move(asked);
        // The person may have left while the request was open; the answer is then dropped without
        // being recorded.
        if (!visit.isCurrent())
            co_return;
        auto recorded = m_onboarding.setVpnPermission(granted);
        const bool recordedOk = co_await std::move(recorded);
        if (!recordedOk)
            throw StoreWriteFailed();
        // A refusal takes two writes, the answer false and then the skip. If either fails, the
        // catch below takes over and the skip is tried again.
        if (!granted) {
            auto skipped = m_onboarding.skipVpnPermission();
            const bool skippedOk = co_await std::move(skipped);
            if (!skippedOk)
                throw StoreWriteFailed();
        }
        if (!visit.isCurrent())
            co_return;
        m_navigate(kBatteryRoute);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!visit.isCurrent())
            co_return;
        logFailure(QStringLiteral("activateVpn"), failure);
        auto fallback = skipVpnAfterFailure(visit);
        co_await std::move(fallback);
    }
    // A run from an ended visit must leave the flag alone, as a newer run may own it. Opened, left
    // and opened again, the visit number goes 1, 2, 3, so a token holding 1 no longer matches.
    if (visit.isCurrent())
        setVpnBusy(false);
}

// Keeps its own exceptions in and reports them as false. Without a stored skip there is no
// navigation, and the caller then clears the busy flag so the person can press again.
QCoro::Task<bool> PermissionStepsNotifier::skipVpnAfterFailure(ScreenVisit::Token visit) {
    bool skipped = false;
    try {
        auto skip = m_onboarding.skipVpnPermission();
        skipped = co_await std::move(skip);
    } catch (...) {
        skipped = false;
    }
    if (skipped && visit.isCurrent())
        m_navigate(kBatteryRoute);
    co_return skipped;
}

QCoro::Task<> PermissionStepsNotifier::runSkipVpn(ScreenVisit::Token visit) {
    auto skip = m_onboarding.skipVpnPermission();
    const bool skipped = co_await std::move(skip);
    // An unsaved skip leaves the step open, so the button can be pressed again.
    if (!skipped) {
        DebugLog::instance().log(kTag, QStringLiteral("skipVpn: no se pudo guardar"));
        co_return;
    }
    if (visit.isCurrent())
        m_navigate(kBatteryRoute);
}

// --- battery step ---

void PermissionStepsNotifier::openBatteryStep() {
    m_batteryVisit.open();
    setBatteryBusy(false);
    // Nothing on this desktop can cut the tunnel to save battery, so the step passes on at once.
    m_navigate(kAutoConnectRoute);
}

void PermissionStepsNotifier::closeBatteryStep() {
    m_batteryVisit.close();
}

void PermissionStepsNotifier::keepBatteryActive() {
    if (!m_batteryVisit.isShown() || m_batteryBusy)
        return;
    setBatteryBusy(true);
    spawn(runKeepBatteryActive(m_batteryVisit.token()), kTag);
}

void PermissionStepsNotifier::skipBattery() {
    if (!m_batteryVisit.isShown())
        return;
    spawn(runSkipBattery(m_batteryVisit.token()), kTag);
}

QCoro::Task<> PermissionStepsNotifier::runKeepBatteryActive(ScreenVisit::Token visit) {
    std::exception_ptr failure;
    try {
        auto request = m_platform.requestBatteryExemption();
        co_await std::move(request);
        if (!visit.isCurrent())
            co_return;
        // Read after the request has finished, so the stored value is the state that resulted from
        // it. Unlike a VPN refusal, false is recorded as it is, with no extra skip write, and the
        // step still passes on.
        const bool exempt = m_platform.isIgnoringBatteryOptimizations();
        auto recorded = m_onboarding.setBatteryExclusion(exempt);
        const bool recordedOk = co_await std::move(recorded);
        if (!recordedOk)
            throw StoreWriteFailed();
        if (!visit.isCurrent())
            co_return;
        m_navigate(kAutoConnectRoute);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!visit.isCurrent())
            co_return;
        logFailure(QStringLiteral("keepBatteryActive"), failure);
        auto fallback = skipBatteryAfterFailure(visit);
        co_await std::move(fallback);
    }
    if (visit.isCurrent())
        setBatteryBusy(false);
}

// Battery twin of skipVpnAfterFailure(): same swallowing of exceptions, but it leads to the
// auto-connect route.
QCoro::Task<bool> PermissionStepsNotifier::skipBatteryAfterFailure(ScreenVisit::Token visit) {
    bool skipped = false;
    try {
        auto skip = m_onboarding.skipBatteryExclusion();
        skipped = co_await std::move(skip);
    } catch (...) {
        skipped = false;
    }
    if (skipped && visit.isCurrent())
        m_navigate(kAutoConnectRoute);
    co_return skipped;
}

QCoro::Task<> PermissionStepsNotifier::runSkipBattery(ScreenVisit::Token visit) {
    auto skip = m_onboarding.skipBatteryExclusion();
    const bool skipped = co_await std::move(skip);
    if (!skipped) {
        DebugLog::instance().log(kTag, QStringLiteral("skipBattery: no se pudo guardar"));
        co_return;
    }
    if (visit.isCurrent())
        m_navigate(kAutoConnectRoute);
}
