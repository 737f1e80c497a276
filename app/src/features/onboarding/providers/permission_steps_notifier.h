#pragma once

#include "features/onboarding/providers/screen_visit.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppScope;
class OnboardingNotifier;
class PermissionPlatform;

// The two permission steps of the onboarding: the VPN step ("/onboarding/vpn-permission") and
// the battery step ("/onboarding/battery-permission"). Each records what it found in the
// onboarding state and passes on; neither can stop the onboarding. A refusal or a failure is
// recorded as skipped and the next step opens all the same.
//
// Each screen calls its open…() when shown and close…() when it goes; work of an earlier visit
// records nothing more and never navigates.
class PermissionStepsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool vpnBusy READ vpnBusy NOTIFY changed)
    Q_PROPERTY(bool batteryBusy READ batteryBusy NOTIFY changed)
public:
    using Navigate = std::function<void(const QString &path)>;

    static inline const QString kBatteryRoute = QStringLiteral("/onboarding/battery-permission");
    static inline const QString kAutoConnectRoute = QStringLiteral("/onboarding/auto-connect");

    PermissionStepsNotifier(PermissionPlatform &platform, OnboardingNotifier &onboarding, Navigate navigate,
                            QObject *parent = nullptr);

    static std::unique_ptr<PermissionStepsNotifier> provide(AppScope &scope);

    bool vpnBusy() const { return m_vpnBusy; }
    bool batteryBusy() const { return m_batteryBusy; }

    Q_INVOKABLE void openVpnStep();
    Q_INVOKABLE void closeVpnStep();
    // "Activar Proteccion": ask, record, go on. Ignored while busy.
    Q_INVOKABLE void activateVpn();
    // "Mas tarde": record the skip, go on.
    Q_INVOKABLE void skipVpn();

    // The battery step passes on by itself once shown, recording nothing: this desktop has no
    // battery optimisation to be exempted from.
    Q_INVOKABLE void openBatteryStep();
    Q_INVOKABLE void closeBatteryStep();
    // "Mantener Activo": request, record, go on. Ignored while busy.
    Q_INVOKABLE void keepBatteryActive();
    // "Omitir": record the skip, go on.
    Q_INVOKABLE void skipBattery();

signals:
    void changed();

private:
    void setVpnBusy(bool busy);
    void setBatteryBusy(bool busy);
    QCoro::Task<> runActivateVpn(ScreenVisit::Token visit);
    QCoro::Task<> runSkipVpn(ScreenVisit::Token visit);
    QCoro::Task<> runKeepBatteryActive(ScreenVisit::Token visit);
    QCoro::Task<> runSkipBattery(ScreenVisit::Token visit);
    // The skip road after a failure: true when the skip was recorded and the next step opened.
    QCoro::Task<bool> skipVpnAfterFailure(ScreenVisit::Token visit);
    QCoro::Task<bool> skipBatteryAfterFailure(ScreenVisit::Token visit);

    PermissionPlatform &m_platform;
    OnboardingNotifier &m_onboarding;
    Navigate m_navigate;
    ScreenVisit m_vpnVisit;
    ScreenVisit m_batteryVisit;
    bool m_vpnBusy = false;
    bool m_batteryBusy = false;
};
