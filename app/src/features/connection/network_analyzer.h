#pragma once

#include "core/async/clock.h"
#include "features/connection/network_capabilities.h"
#include "platform/connectivity.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class NetworkProbes;
class WifiInfo;

// Probes the current network (UDP, direct TLS, captive portal), names its type and identifier,
// and keeps the result for a few minutes per network so that repeated connects probe once.
//
// Identifiers: "ethernet", "mobile_data", the Wi-Fi network's name ("wifi_unknown" where the
// desktop does not tell it) or "unknown".
class NetworkAnalyzer {
public:
    struct Timings {
        Clock::ms cacheLifetime{5 * 60 * 1000}; // a cached result is reused while strictly younger
    };

    NetworkAnalyzer(Connectivity &connectivity, NetworkProbes &probes, Clock &clock);
    NetworkAnalyzer(Connectivity &connectivity, NetworkProbes &probes, Clock &clock, Timings timings);
    ~NetworkAnalyzer();

    // Never fails: a probe that breaks answers for itself (see SocketNetworkProbes).
    QCoro::Task<NetworkCapabilities> analyzeNetwork();
    // Forgets the cached result; called on every connectivity change.
    void invalidateCache();
    // Where the Wi-Fi network's name comes from; without one every Wi-Fi network is "wifi_unknown".
    void setWifiInfo(WifiInfo *wifi) { m_wifi = wifi; }

    // "ethernet" wins over "wifi", which wins over "mobile"; anything else, or a failed query, is "unknown".
    static QString networkTypeFor(const std::optional<Connectivity::Kinds> &kinds);
    static QString networkIdFor(const QString &type, const std::optional<QString> &wifiName);

    static std::unique_ptr<NetworkAnalyzer> provide(AppScope &scope);

private:
    QString currentNetworkType() const;
    QCoro::Task<std::optional<QString>> currentWifiName(QString type);

    Connectivity &m_connectivity;
    NetworkProbes &m_probes;
    WifiInfo *m_wifi = nullptr;
    Clock &m_clock;
    Timings m_timings;
    std::optional<NetworkCapabilities> m_cached;
    std::optional<QString> m_cachedId;
    std::optional<Clock::ms> m_cachedAt;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
