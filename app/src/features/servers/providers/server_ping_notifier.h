#pragma once

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "features/servers/providers/server_ping_state.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroTask>

#include <chrono>
#include <memory>

class ServersNotifier;
class TcpProber;

// Fixed times of ServerPingNotifier; tests shrink them.
struct ServerPingTimings {
    std::chrono::milliseconds freshness{ServerPingState::kFreshFor};
    std::chrono::milliseconds refreshEvery{std::chrono::seconds(60)};
    std::chrono::milliseconds probeLimit{std::chrono::seconds(5)};
    int probesAtOnce = 64;
};

// Live TCP times of every server of the catalogue, measured on demand and, while a view wants
// them (the server sheet), every minute. Passes never overlap.
class ServerPingNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPinging READ isPinging NOTIFY changed)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY changed)
    // Server id to whole milliseconds; servers that did not answer are left out.
    Q_PROPERTY(QVariantMap latencies READ latencyValues NOTIFY changed)

public:
    using Timings = ServerPingTimings;

    ServerPingNotifier(ServersNotifier &servers, TcpProber &prober, Clock &clock, Timings timings = {},
                       QObject *parent = nullptr);
    ~ServerPingNotifier() override;

    static std::unique_ptr<ServerPingNotifier> provide(AppScope &scope);

    const ServerPingState &state() const { return m_state; }
    bool isPinging() const { return m_state.isPinging(); }
    bool hasResults() const { return m_state.lastPingTime().has_value(); }
    QVariantMap latencyValues() const { return m_latencyValues; }

    // Measures every server of the current list, unless the last pass is still fresh (force skips
    // that check) or a pass is running (also when forced: it is skipped, not queued). Without a
    // list (loading, error or empty) nothing changes. Never fails.
    QCoro::Task<> pingAllServers(bool force = false);
    // (Re)starts the periodic refresh; one timer at most.
    Q_INVOKABLE void startAutoRefresh();
    Q_INVOKABLE void stopAutoRefresh();
    bool autoRefreshActive() const { return m_timer != nullptr; }

    Q_INVOKABLE void ping(bool force = false);
    // Whole milliseconds, or undefined when the server was not measured or did not answer. A plain
    // call: a binding that must follow new passes reads `latencies[id]` instead.
    Q_INVOKABLE QVariant latencyOf(const QString &serverId) const;

signals:
    void changed();

private:
    void publish(ServerPingState next);

    ServersNotifier &m_servers;
    TcpProber &m_prober;
    Clock &m_clock;
    Timings m_timings;
    ServerPingState m_state;
    QVariantMap m_latencyValues;
    std::unique_ptr<ClockTimer> m_timer;
};
