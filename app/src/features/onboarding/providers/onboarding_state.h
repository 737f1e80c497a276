/*
 * A value type for the onboarding flags, readable from QML. Changes are made by taking a modified
 * copy with copyWith() and comparing it with the old one, which tells the owner whether anything
 * needs announcing.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The post-sign-in onboarding flags of this installation. `shownTooltips` is carried along as
// loaded (an insertion-ordered set without repeats) and nothing changes it.
struct OnboardingState {
    Q_GADGET
    QML_VALUE_TYPE(onboardingState)
    Q_PROPERTY(bool hasCompletedOnboarding MEMBER hasCompletedOnboarding)
    Q_PROPERTY(bool hasVpnPermission MEMBER hasVpnPermission)
    Q_PROPERTY(bool hasBatteryExclusion MEMBER hasBatteryExclusion)
    Q_PROPERTY(bool isFirstLogin MEMBER isFirstLogin)
    Q_PROPERTY(QStringList shownTooltips MEMBER shownTooltips)
    Q_PROPERTY(bool shouldShowOnboarding READ shouldShowOnboarding)
public:
    bool hasCompletedOnboarding = false;
    bool hasVpnPermission = false;
    bool hasBatteryExclusion = false;
    // True by default, so a state with nothing loaded asks for the onboarding.
    bool isFirstLogin = true;
    QStringList shownTooltips;

    // Either flag alone is enough to hide it: not completed but past the first sign-in gives
    // false.
    bool shouldShowOnboarding() const { return !hasCompletedOnboarding && isFirstLogin; }

    // An empty argument keeps the current value, while false overwrites it: copyWith(nullopt,
    // false) clears only hasVpnPermission.
    OnboardingState copyWith(std::optional<bool> completed, std::optional<bool> vpnPermission = std::nullopt,
                             std::optional<bool> batteryExclusion = std::nullopt,
                             std::optional<bool> firstLogin = std::nullopt) const {
        OnboardingState next = *this;
        next.hasCompletedOnboarding = completed.value_or(hasCompletedOnboarding);
        next.hasVpnPermission = vpnPermission.value_or(hasVpnPermission);
        next.hasBatteryExclusion = batteryExclusion.value_or(hasBatteryExclusion);
        next.isFirstLogin = firstLogin.value_or(isFirstLogin);
        return next;
    }

    // A field left out here would let its changes pass as equal and go unannounced. Tooltip order
    // counts too.
    bool operator==(const OnboardingState &o) const {
        return hasCompletedOnboarding == o.hasCompletedOnboarding && hasVpnPermission == o.hasVpnPermission &&
               hasBatteryExclusion == o.hasBatteryExclusion && isFirstLogin == o.isFirstLogin &&
               shownTooltips == o.shownTooltips;
    }
    bool operator!=(const OnboardingState &o) const { return !(*this == o); }
};
