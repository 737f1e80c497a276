#pragma once

#include "core/async/clock.h"
#include "features/connection/ip_info.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class HttpClient;
class TcpProber;

struct IpServiceTimings {
    std::chrono::milliseconds connectTimeout{6000};
    std::chrono::milliseconds receiveTimeout{6000};
    std::chrono::milliseconds realIpFreshFor{120000};
    std::chrono::milliseconds latencyFreshFor{120000};
    std::chrono::milliseconds tcpConnectLimit{4000};
};

// The device's public address, asked through a fixed chain of public lookup services, and the
// TCP connect time to a server. Nothing here fails towards the caller: every failure is none.
//
// Each service answers JSON ("ip" or "query"; "country" or "country_name"; "org", "isp" or
// "asn"."org") or plain text. Only an answer that parses as an IPv4 or IPv6 address counts: a
// captive portal's page must never become "the public address".
class IpService {
public:
    using Timings = IpServiceTimings;

    IpService(Clock &clock, TcpProber &prober, QList<QUrl> services, Timings timings = {});
    ~IpService();

    // The four services of the Endpoints table, in order.
    static std::unique_ptr<IpService> provide(AppScope &scope);

    // Cached for 2 minutes unless forceRefresh; a failed refresh keeps the earlier value.
    QCoro::Task<std::optional<IpInfo>> fetchRealIp(bool forceRefresh = false);
    // Asks the chain afresh, without touching the cache.
    QCoro::Task<std::optional<IpInfo>> fetchVpnIp();
    void invalidate();

    // TCP connect time to host:port in whole milliseconds; cached per host (any port) for
    // 2 minutes; a failure is not cached.
    QCoro::Task<std::optional<int>> measureLatency(QString host, int port);

    // What one service's reply says, or none: the reason in *why, and *failed when the answer
    // was wrong (a failed service) rather than merely without an address.
    static std::optional<IpInfo> readAnswer(const QByteArray &body, QString *why, bool *failed);

private:
    QCoro::Task<std::optional<IpInfo>> askServices();

    Clock &m_clock;
    TcpProber &m_prober;
    QList<QUrl> m_services;
    Timings m_timings;
    std::unique_ptr<HttpClient> m_client;

    std::optional<IpInfo> m_realIp;
    std::optional<Clock::ms> m_realIpAt;
    QHash<QString, int> m_latency;
    QHash<QString, Clock::ms> m_latencyAt;
    // Answers may arrive after the service is gone (end of run): they must not touch it then.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
