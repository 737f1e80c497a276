#include "features/servers/providers/server_repository.h"

#include "core/log/debug_log.h"
#include "features/servers/providers/servers_backend.h"
#include "shared/models/model_format_error.h"

#include <stdexcept>
#include <vector>

namespace {
constexpr int kDefaultProbePort = 443;
}

ServerRepository::ServerRepository(ServersBackend &backend, Clock &clock, Clock::ms freshness)
    : m_backend(backend), m_clock(clock), m_freshness(freshness) {}

bool ServerRepository::isCacheFresh() const {
    return m_fetchedAt && !m_servers.isEmpty() && m_clock.now() - *m_fetchedAt < m_freshness;
}

QCoro::Task<QList<ServerModel>> ServerRepository::getServers(bool force) {
    if (!force && isCacheFresh())
        co_return QList<ServerModel>(m_servers); // a copy: QCoro moves from an lvalue it is given
    auto fetch = fetchAndPing();
    co_return co_await std::move(fetch);
}

// A fetch in flight holds this repository, but not the backend and clock it borrows from the scope:
// after each wait both lifetimes are read before anything of either is touched.
QCoro::Task<QList<ServerModel>> ServerRepository::fetchAndPing() {
    const std::weak_ptr<int> alive = m_alive;
    const std::weak_ptr<const void> backendAlive = m_backend.lifetime();
    auto fetch = m_backend.fetchServers();
    const QCborArray entries = co_await std::move(fetch);
    if (alive.expired() || backendAlive.expired())
        throw std::runtime_error("server list fetch outlived its repository");
    QList<ServerModel> servers;
    servers.reserve(entries.size());
    for (const QCborValue &entry : entries) {
        if (!entry.isMap())
            throw std::runtime_error("server entry is not a JSON object");
        try {
            servers.append(ServerModel::fromJson(entry.toMap()));
        } catch (const ModelTooLongError &e) {
            // One oversized record is dropped, never stored; the rest of the catalogue stands.
            DebugLog::instance().error(QStringLiteral("SERVERS"),
                                       QStringLiteral("Servidor omitido: registro no válido"), e);
        }
    }

    // All probes at once: the slowest one bounds the fetch, not their sum.
    std::vector<QCoro::Task<std::optional<int>>> probes;
    probes.reserve(servers.size());
    for (const ServerModel &server : servers)
        probes.push_back(
            m_backend.measureLatency(server.hostname, server.portStandard.value_or(kDefaultProbePort)));
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const std::optional<int> ms = co_await std::move(probes[size_t(i)]);
        if (ms)
            servers[i] = servers[i].copyWith(*ms);
    }
    if (alive.expired() || backendAlive.expired())
        throw std::runtime_error("server list fetch outlived its repository");

    m_servers = servers;
    m_fetchedAt = m_clock.now();
    co_return servers;
}
