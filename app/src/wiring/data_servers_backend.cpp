/*
 * Passes each catalogue request to the network, latency or cache service and hands the result back
 * unchanged.
 */
#include "wiring/data_servers_backend.h"

#include "data/services/api_service.h"
#include "data/services/cache_service.h"
#include "features/connection/ip_service.h"

DataServersBackend::DataServersBackend(ApiService &api, IpService &ip, CacheService &cache)
    : m_api(api), m_ip(ip), m_cache(cache) {}

QCoro::Task<QCborArray> DataServersBackend::fetchServers() {
    auto call = m_api.getServers();
    co_return co_await std::move(call);
}

QCoro::Task<std::optional<int>> DataServersBackend::measureLatency(QString host, int port) {
    auto probe = m_ip.measureLatency(host, port);
    co_return co_await std::move(probe);
}

QCoro::Task<std::optional<QList<QCborMap>>> DataServersBackend::cachedServers() {
    // The cache read is a plain call, so this coroutine finishes without suspending.
    co_return m_cache.getCachedServers();
}

QCoro::Task<> DataServersBackend::cacheServers(QList<QCborMap> records) {
    // The write is awaited, so a caller that awaits this task resumes only after it has ended.
    auto write = m_cache.cacheServers(std::move(records));
    co_await std::move(write);
}
