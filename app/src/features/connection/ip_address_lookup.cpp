/*
 * Narrows the IP service's answers to the bare address text, and passes the full record of a real
 * address to an optional listener.
 */
#include "features/connection/ip_address_lookup.h"

#include "core/scope/app_scope.h"
#include "features/connection/ip_service.h"

std::unique_ptr<IpAddressLookup> IpAddressLookup::provide(AppScope &scope) {
    return std::make_unique<IpAddressLookup>(scope.get<IpService>());
}

QCoro::Task<std::optional<QString>> IpAddressLookup::fetchRealIp(bool forceRefresh) {
    const std::optional<IpInfo> info = co_await m_ip.fetchRealIp(forceRefresh);
    // Also runs when the service answered from its cache, so the listener can hear the same
    // address repeatedly.
    if (info && m_seen)
        m_seen(*info);
    co_return info ? std::optional<QString>(info->ip) : std::nullopt;
}

QCoro::Task<std::optional<QString>> IpAddressLookup::fetchVpnIp() {
    const std::optional<IpInfo> info = co_await m_ip.fetchVpnIp();
    co_return info ? std::optional<QString>(info->ip) : std::nullopt;
}

void IpAddressLookup::invalidate() {
    m_ip.invalidate();
}
