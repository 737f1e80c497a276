#pragma once

#include "features/connection/connection_services.h"

class AppScope;
class IpService;

// The connection notifier's view of the IP lookup: the address text only.
class IpAddressLookup : public AddressLookup {
public:
    explicit IpAddressLookup(IpService &ip) : m_ip(ip) {}
    static std::unique_ptr<IpAddressLookup> provide(AppScope &scope);

    QCoro::Task<std::optional<QString>> fetchRealIp(bool forceRefresh) override;
    QCoro::Task<std::optional<QString>> fetchVpnIp() override;
    void invalidate() override;

private:
    IpService &m_ip;
};
