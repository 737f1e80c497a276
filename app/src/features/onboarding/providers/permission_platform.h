#pragma once

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;
class VpnService;

// The system calls behind the two permission steps. Every call may fail by throwing; the steps
// then take their skip road.
class PermissionPlatform {
public:
    virtual ~PermissionPlatform() = default;

    // Asks for the right to create the tunnel; true when granted.
    virtual QCoro::Task<bool> prepareVpn() = 0;
    // Asks to exempt the app from battery optimisation, then records that the person was asked.
    virtual QCoro::Task<> requestBatteryExemption() = 0;
    virtual bool isIgnoringBatteryOptimizations() = 0;

    static std::unique_ptr<PermissionPlatform> provide(AppScope &scope);
};

// This desktop: the tunnel needs no permission and nothing optimises battery away, so both answer
// yes; only the "asked once" mark is stored.
class DesktopPermissionPlatform : public PermissionPlatform {
public:
    DesktopPermissionPlatform(VpnService &vpn, PreferenceStore &prefs) : m_vpn(vpn), m_prefs(prefs) {}

    QCoro::Task<bool> prepareVpn() override;
    QCoro::Task<> requestBatteryExemption() override;
    bool isIgnoringBatteryOptimizations() override;

private:
    VpnService &m_vpn;
    PreferenceStore &m_prefs;
};
