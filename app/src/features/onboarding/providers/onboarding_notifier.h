#pragma once

#include "features/onboarding/providers/onboarding_state.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;
class QQmlEngine;
class QJSEngine;

// The post-sign-in onboarding flags (`onboardingProvider`), loaded from the preference store when
// created. Every setter changes the state first and then writes, so a reader sees the new value
// at once; a failed write (false) does not roll the state back.
class OnboardingNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(OnboardingState state READ state NOTIFY changed)
    Q_PROPERTY(bool shouldShowOnboarding READ shouldShowOnboarding NOTIFY changed)
public:
    explicit OnboardingNotifier(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<OnboardingNotifier> provide(AppScope &scope);

    OnboardingState state() const { return m_state; }
    bool shouldShowOnboarding() const { return m_state.shouldShowOnboarding(); }

    // Marks the onboarding done and the first sign-in past; both writes run together.
    QCoro::Task<bool> completeOnboarding();
    QCoro::Task<bool> setVpnPermission(bool granted);
    QCoro::Task<bool> skipVpnPermission();
    QCoro::Task<bool> setBatteryExclusion(bool excluded);
    QCoro::Task<bool> skipBatteryExclusion();

signals:
    void changed();

private:
    void load();
    void replace(const OnboardingState &next);

    PreferenceStore &m_prefs;
    OnboardingState m_state;
};
