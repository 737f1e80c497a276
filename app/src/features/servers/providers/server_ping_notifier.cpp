/*
 * Runs one probe pass at a time over the current server list and publishes each stage as a whole
 * new state. A pass goes through the freshness, busy and list checks, publishes a pinging state,
 * awaits probeAll and ends with a measured state. The periodic timer enters through the same
 * unforced call, so it obeys the same checks.
 */
#include "features/servers/providers/server_ping_notifier.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "data/services/tcp_prober.h"
#include "features/servers/providers/server_probes.h"
#include "features/servers/providers/servers_notifier.h"

#include <QPointer>

namespace {
const QString kTag = QStringLiteral("PING");
} // namespace

ServerPingNotifier::ServerPingNotifier(ServersNotifier &servers, TcpProber &prober, Clock &clock,
                                       Timings timings, QObject *parent)
    : QObject(parent), m_servers(servers), m_prober(prober), m_clock(clock), m_timings(timings) {}

ServerPingNotifier::~ServerPingNotifier() = default;

std::unique_ptr<ServerPingNotifier> ServerPingNotifier::provide(AppScope &scope) {
    return std::make_unique<ServerPingNotifier>(scope.get<ServersNotifier>(), scope.get<TcpProber>(),
                                                scope.clock());
}

void ServerPingNotifier::publish(ServerPingState next) {
    m_state = std::move(next);
    // A pinging state carries the previous latencies, so the map already built for them still
    // matches and is kept.
    if (!m_state.isPinging()) {
        // Built once per pass: every read from QML shares it.
        m_latencyValues.clear();
        for (auto it = m_state.latencies().cbegin(); it != m_state.latencies().cend(); ++it) {
            if (it.value())
                m_latencyValues.insert(it.key(), *it.value());
        }
    }
    emit changed();
}

QVariant ServerPingNotifier::latencyOf(const QString &serverId) const {
    const std::optional<int> ms = m_state.latencyFor(serverId);
    return ms ? QVariant(*ms) : QVariant();
}

void ServerPingNotifier::ping(bool force) {
    spawn(pingAllServers(force), kTag);
}

QCoro::Task<> ServerPingNotifier::pingAllServers(bool force) {
    // The comparison is strict: with the default 30 s, a pass that ended at 100 s blocks unforced
    // calls at 129 s but not at 130 s.
    if (!force && m_state.isFresh(m_clock.now(), m_timings.freshness))
        co_return;
    if (m_state.isPinging())
        co_return;
    // The error form counts as no list: a pass started by the minute timer must not fail each time.
    const std::optional<QList<ServerModel>> list = m_servers.currentList();
    if (!list || list->isEmpty())
        co_return;
    // Results are matched to servers by index after the await, so the pass keeps its own list even
    // if the catalogue changes meanwhile.
    const QList<ServerModel> servers = *list;

    // This object may be destroyed while the probes are awaited; the guard is checked before a
    // member is touched again.
    QPointer<ServerPingNotifier> self(this);
    // Published before the await, so a call that arrives during the probes sees isPinging and
    // returns.
    publish(m_state.pinging());
    DebugLog &log = DebugLog::instance();
    log.log(kTag, QStringLiteral("Iniciando ping a %1 servidores").arg(servers.size()));

    QList<ProbeTarget> targets;
    targets.reserve(servers.size());
    for (const ServerModel &s : servers)
        targets.append(ProbeTarget::of(s));
    auto pass = probeAll(m_prober, std::move(targets), m_timings.probeLimit, m_timings.probesAtOnce);
    const QList<std::optional<int>> results = co_await std::move(pass);
    if (!self)
        co_return;

    QHash<QString, std::optional<int>> latencies;
    latencies.reserve(servers.size());
    int reachable = 0;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        // A server that did not answer is stored as none, which latencyFor reports just like an id
        // never measured.
        latencies.insert(servers[i].id, results[i]);
        if (results[i])
            ++reachable;
    }
    publish(ServerPingState::measured(std::move(latencies), m_clock.now()));
    log.log(kTag, QStringLiteral("Ping completado: %1/%2 alcanzables").arg(reachable).arg(servers.size()));
}

void ServerPingNotifier::startAutoRefresh() {
    m_timer.reset();
    QPointer<ServerPingNotifier> self(this);
    m_timer = m_clock.schedule(
        m_timings.refreshEvery,
        [self] {
            if (self)
                self->ping(false);
        },
        true);
}

// A pass already under way goes on and still publishes its results.
void ServerPingNotifier::stopAutoRefresh() {
    m_timer.reset();
}
