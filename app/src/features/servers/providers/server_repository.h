#pragma once

#include "core/async/clock.h"
#include "shared/models/vpn_models.h"

#include <QList>

#include <QCoroTask>

#include <memory>
#include <optional>

class ServersBackend;

// The catalogue as last fetched from the backend, each server's ping measured, reused for a
// freshness window so several callers within minutes cost one fetch.
class ServerRepository {
public:
    // The clock must outlive the backend (the scope makes it first, so it goes last).
    ServerRepository(ServersBackend &backend, Clock &clock, Clock::ms freshness);

    // The fresh in-memory list unless forced; otherwise fetch and probe. Fails with the data
    // client's failure, or when an entry is not a server object.
    QCoro::Task<QList<ServerModel>> getServers(bool force);

private:
    bool isCacheFresh() const;
    QCoro::Task<QList<ServerModel>> fetchAndPing();

    ServersBackend &m_backend;
    Clock &m_clock;
    Clock::ms m_freshness;
    QList<ServerModel> m_servers;
    std::optional<Clock::ms> m_fetchedAt;
    // Probes may answer after the repository or the backend is gone (end of run): they must not
    // touch either then.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
