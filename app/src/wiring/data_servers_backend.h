#pragma once

#include "features/servers/providers/servers_backend.h"

class ApiService;
class CacheService;
class IpService;

// The catalogue's outside services in the running app: the data client's server list, the IP
// lookup's cached latency probe and the cache service's stored copy.
class DataServersBackend : public ServersBackend {
public:
    DataServersBackend(ApiService &api, IpService &ip, CacheService &cache);

    QCoro::Task<QCborArray> fetchServers() override;
    QCoro::Task<std::optional<int>> measureLatency(QString host, int port) override;
    QCoro::Task<std::optional<QList<QCborMap>>> cachedServers() override;
    QCoro::Task<> cacheServers(QList<QCborMap> records) override;

private:
    ApiService &m_api;
    IpService &m_ip;
    CacheService &m_cache;
};
