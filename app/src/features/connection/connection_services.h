#pragma once

#include "shared/models/vpn_models.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppScope;

// The few operations of the data layer and the statistics that the connection notifier uses,
// behind small interfaces so that the state machine can be tested with fakes. The production
// implementations forward to the links cache, the IP lookup and the statistics tracker.

// A server's connection material, cached for a few minutes per server.
class LinksSource {
public:
    virtual ~LinksSource() = default;
    // Fails with a text fit for the user (no credential, no data client) or the data client's failure.
    virtual QCoro::Task<VpnLinks> getLinks(QString serverId) = 0;
    virtual void clear() = 0;

    // The notifier's own cache (not shared through the scope).
    static std::unique_ptr<LinksSource> create(AppScope &scope);
};

// The device's public address, without and through the tunnel. Never fails.
class AddressLookup {
public:
    virtual ~AddressLookup() = default;
    virtual QCoro::Task<std::optional<QString>> fetchRealIp(bool forceRefresh) = 0;
    virtual QCoro::Task<std::optional<QString>> fetchVpnIp() = 0;
    virtual void invalidate() = 0;

    static std::unique_ptr<AddressLookup> provide(AppScope &scope);
};

// Speed samples and latency into the statistics state while the tunnel is up.
class ConnectionMonitor {
public:
    virtual ~ConnectionMonitor() = default;
    // Empties the statistics state.
    virtual void reset() = 0;
    // Delivers samples and latency while both tests pass.
    virtual void start(std::function<bool()> isConnected, std::function<bool()> isAlive) = 0;
    virtual void stop() = 0;

    // A monitor of its own for the notifier (not shared through the scope).
    static std::unique_ptr<ConnectionMonitor> create(AppScope &scope);
};
