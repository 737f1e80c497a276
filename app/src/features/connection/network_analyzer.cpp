/*
 * Works out which network is in use, then either returns the stored analysis for that network or
 * runs three probes and stores their combined result. The identifier is settled first because it
 * decides whether the stored result applies. Since the analysis suspends several times, it holds a
 * weak reference to m_alive and checks it before touching members again.
 */
#include "features/connection/network_analyzer.h"

#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "features/connection/network_probes.h"
#include "platform/wifi_info.h"

namespace {
const QString kTag = QStringLiteral("SMART");
}

NetworkAnalyzer::NetworkAnalyzer(Connectivity &connectivity, NetworkProbes &probes, Clock &clock)
    : NetworkAnalyzer(connectivity, probes, clock, Timings{}) {}

NetworkAnalyzer::NetworkAnalyzer(Connectivity &connectivity, NetworkProbes &probes, Clock &clock,
                                 Timings timings)
    : m_connectivity(connectivity), m_probes(probes), m_clock(clock), m_timings(timings) {}

NetworkAnalyzer::~NetworkAnalyzer() = default;

std::unique_ptr<NetworkAnalyzer> NetworkAnalyzer::provide(AppScope &scope) {
    auto analyzer = std::make_unique<NetworkAnalyzer>(scope.get<Connectivity>(), scope.get<NetworkProbes>(),
                                                      scope.clock());
    analyzer->setWifiInfo(&scope.get<WifiInfo>());
    return analyzer;
}

// Several kinds can be present at once, so the order of the tests decides: {wifi, mobile} gives
// "wifi". A failed query (nullopt) and a set with none of the three kinds both give "unknown".
QString NetworkAnalyzer::networkTypeFor(const std::optional<Connectivity::Kinds> &kinds) {
    if (!kinds)
        return QStringLiteral("unknown");
    if (kinds->contains(ConnectionKind::ethernet))
        return QStringLiteral("ethernet");
    if (kinds->contains(ConnectionKind::wifi))
        return QStringLiteral("wifi");
    if (kinds->contains(ConnectionKind::mobile))
        return QStringLiteral("mobile");
    return QStringLiteral("unknown");
}

// Wi-Fi networks whose name is missing or empty all share "wifi_unknown", so the identifier alone
// cannot tell two of them apart; invalidateCache() on a change of network does that.
QString NetworkAnalyzer::networkIdFor(const QString &type, const std::optional<QString> &wifiName) {
    if (type == QLatin1String("wifi"))
        return wifiName && !wifiName->isEmpty() ? *wifiName : QStringLiteral("wifi_unknown");
    if (type == QLatin1String("mobile"))
        return QStringLiteral("mobile_data");
    if (type == QLatin1String("ethernet"))
        return QStringLiteral("ethernet");
    return QStringLiteral("unknown");
}

QString NetworkAnalyzer::currentNetworkType() const {
    return networkTypeFor(m_connectivity.currentKinds());
}

// A missing WifiInfo or a query that throws ends as nullopt, which networkIdFor turns into
// "wifi_unknown", so a failed name lookup does not stop the analysis.
QCoro::Task<std::optional<QString>> NetworkAnalyzer::currentWifiName(QString type) {
    if (type != QLatin1String("wifi") || !m_wifi)
        co_return std::nullopt;
    try {
        auto query = m_wifi->currentSsid();
        co_return co_await std::move(query);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

void NetworkAnalyzer::invalidateCache() {
    m_cached.reset();
    m_cachedId.reset();
    m_cachedAt.reset();
}

QCoro::Task<NetworkCapabilities> NetworkAnalyzer::analyzeNetwork() {
    std::weak_ptr<int> alive = m_alive;
    const QString type = currentNetworkType();
    auto naming = currentWifiName(type);
    const std::optional<QString> wifiName = co_await std::move(naming);
    // The analyzer was destroyed during the name lookup: a default result (all false, empty type
    // and id) goes back without reading any member.
    if (alive.expired())
        co_return NetworkCapabilities{};
    const QString id = networkIdFor(type, wifiName);
    auto &log = DebugLog::instance();

    // All parts must hold: a result exists, it belongs to this identifier and it is young enough.
    // With the default lifetime of 300000 ms, a result stored at 10000 serves until 309999 and is
    // probed anew at 310000.
    if (m_cached && m_cachedId == id && m_cachedAt && m_clock.now() - *m_cachedAt < m_timings.cacheLifetime) {
        log.log(kTag, QStringLiteral("Analisis de red en cache: ") + m_cached->toString());
        co_return *m_cached;
    }
    log.log(kTag, QStringLiteral("Analizando red: tipo=") + type + QStringLiteral(", id=") + id);

    // The three probes start at once (tasks run eagerly) and are collected in turn.
    auto udp = m_probes.testUdp();
    auto tls = m_probes.testDirectTls();
    auto captive = m_probes.testCaptivePortal();
    NetworkCapabilities result;
    result.udp = co_await std::move(udp);
    result.tls = co_await std::move(tls);
    result.captive = co_await std::move(captive);
    result.type = type;
    result.id = id;

    // The probes may have outlasted the analyzer. The caller still gets the result, but the cache
    // is written only while the members exist. The age counts from the end of the probes.
    if (!alive.expired()) {
        m_cached = result;
        m_cachedId = id;
        m_cachedAt = m_clock.now();
    }
    log.log(kTag, QStringLiteral("Resultado analisis: ") + result.toString());
    co_return result;
}
