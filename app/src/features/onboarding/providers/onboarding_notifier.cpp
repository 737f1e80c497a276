/*
 * Mirrors the stored onboarding flags in one state value. load() fills it at construction; later
 * setters build a changed copy and pass it to replace(), the one place that assigns the state and
 * emits changed.
 */
#include "features/onboarding/providers/onboarding_notifier.h"

#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

#include <QSet>

OnboardingNotifier::OnboardingNotifier(PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs) {
    load();
}

std::unique_ptr<OnboardingNotifier> OnboardingNotifier::provide(AppScope &scope) {
    return std::make_unique<OnboardingNotifier>(scope.get<PreferenceStore>());
}

void OnboardingNotifier::load() {
    OnboardingState next;
    QSet<QString> seen;
    for (const QString &id : m_prefs.get(Prefs::onboardingShownTooltips)) {
        // Keeps the first occurrence and its position: a, b, a becomes a, b.
        if (!seen.contains(id)) {
            seen.insert(id);
            next.shownTooltips.append(id);
        }
    }
    next.hasCompletedOnboarding = m_prefs.get(Prefs::onboardingPostLoginDone);
    next.isFirstLogin = m_prefs.get(Prefs::onboardingIsFirstLogin);
    next.hasVpnPermission = m_prefs.get(Prefs::onboardingVpnPermission);
    next.hasBatteryExclusion = m_prefs.get(Prefs::onboardingBatteryExclusion);
    replace(next);
}

void OnboardingNotifier::replace(const OnboardingState &next) {
    // Writing a flag its current value emits nothing, though the setter still writes to the store.
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

QCoro::Task<bool> OnboardingNotifier::completeOnboarding() {
    // The two empty arguments keep the permission and battery flags. From here
    // shouldShowOnboarding() is false, even if a write fails.
    replace(m_state.copyWith(true, std::nullopt, std::nullopt, false));
    // Both writes are started before either is awaited.
    QCoro::Task<bool> done = m_prefs.set(Prefs::onboardingPostLoginDone, true);
    QCoro::Task<bool> first = m_prefs.set(Prefs::onboardingIsFirstLogin, false);
    const bool doneOk = co_await std::move(done);
    const bool firstOk = co_await std::move(first);
    // False if either write failed; the other may still have been stored.
    co_return doneOk &&firstOk;
}

QCoro::Task<bool> OnboardingNotifier::setVpnPermission(bool granted) {
    replace(m_state.copyWith(std::nullopt, granted));
    co_return co_await m_prefs.set(Prefs::onboardingVpnPermission, granted);
}

QCoro::Task<bool> OnboardingNotifier::skipVpnPermission() {
    // A skip goes under its own key and leaves the state alone, so hasVpnPermission keeps its
    // value and changed is not emitted.
    co_return co_await m_prefs.set(Prefs::vpnPermissionSkipped, true);
}

QCoro::Task<bool> OnboardingNotifier::setBatteryExclusion(bool excluded) {
    replace(m_state.copyWith(std::nullopt, std::nullopt, excluded));
    co_return co_await m_prefs.set(Prefs::onboardingBatteryExclusion, excluded);
}

QCoro::Task<bool> OnboardingNotifier::skipBatteryExclusion() {
    // As with the VPN permission, only the separate skip key is written.
    co_return co_await m_prefs.set(Prefs::batteryExclusionSkipped, true);
}
