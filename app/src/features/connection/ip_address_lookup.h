#pragma once

#include "features/connection/connection_services.h"
#include "features/connection/ip_info.h"

#include <functional>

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

    // Told of each real (not tunnelled) address found, with whatever country came with it.
    void setRealAddressSeen(std::function<void(const IpInfo &)> seen) { m_seen = std::move(seen); }

private:
    IpService &m_ip;
    std::function<void(const IpInfo &)> m_seen;
};
