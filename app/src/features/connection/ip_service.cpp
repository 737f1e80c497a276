/*
 * Finds the device's public address by asking a list of web services in turn, and measures TCP
 * connect times to hosts. askServices does the network work and readAnswer judges each reply; the
 * first usable address wins. Only fetchRealIp remembers its result, while the address seen through
 * the tunnel is fetched anew each time. Work that resumes after an await checks m_alive before it
 * writes to a cache.
 */
#include "features/connection/ip_service.h"

#include "core/config/endpoints.h"
#include "core/http/http_client.h"
#include "core/scope/app_scope.h"
#include "data/services/tcp_prober.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// The text form of a JSON value as the services' fields are read: texts as they are, numbers in
// decimal; absent or null is none.
std::optional<QString> textOf(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers go through qint64 because QString::number(double) keeps six significant
        // digits: 1234567 would read "1.23457e+06". A value such as 1.5 takes the second form.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return std::nullopt;
    }
}

std::optional<QString> firstText(const QJsonObject &o, const char *key, const char *fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isUndefined() && !v.isNull())
        return textOf(v);
    return textOf(o.value(QLatin1String(fallback)));
}

bool isAddress(const QString &text) {
    return !QHostAddress(text).isNull();
}

// The service's address for the console: never with its query.
QString shown(const QUrl &url) {
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace

IpService::IpService(Clock &clock, TcpProber &prober, QList<QUrl> services, Timings timings)
    : m_clock(clock), m_prober(prober), m_services(std::move(services)), m_timings(timings) {
    HttpClientConfig config;
    config.connectTimeout = timings.connectTimeout;
    config.receiveTimeout = timings.receiveTimeout;
    m_client = std::make_unique<HttpClient>(clock, std::move(config));
}

IpService::~IpService() = default;

std::unique_ptr<IpService> IpService::provide(AppScope &scope) {
    const Endpoints &e = scope.get<Endpoints>();
    return std::make_unique<IpService>(
        scope.clock(), scope.get<TcpProber>(),
        QList<QUrl>{e.ipEchoUrl, e.ipEchoFallbackUrl, e.ipInfoPrimaryUrl, e.ipInfoFallbackUrl});
}

// On nullopt, `failed` tells the caller how to go on: false is an answer that merely held no
// address, true is a wrong answer that gets reported. Both pointers must be valid.
std::optional<IpInfo> IpService::readAnswer(const QByteArray &body, QString *why, bool *failed) {
    *failed = false;
    HttpResponse reply;
    reply.body = body;
    const std::optional<QJsonValue> json = reply.json();
    if (!json || json->isString()) {
        // Plain text (or a JSON string): the address alone.
        const QString text = (json ? json->toString() : QString::fromUtf8(body)).trimmed();
        if (text.isEmpty()) {
            *why = QStringLiteral("empty answer");
            return std::nullopt;
        }
        if (!isAddress(text)) {
            *failed = true;
            *why = QStringLiteral("answer is not an IP address");
            return std::nullopt;
        }
        return IpInfo{text, std::nullopt, std::nullopt};
    }
    if (!json->isObject()) {
        *why = QStringLiteral("answer is neither an object nor text");
        return std::nullopt;
    }
    const QJsonObject o = json->toObject();
    const std::optional<QString> ip = firstText(o, "ip", "query");
    if (!ip || ip->isEmpty()) {
        *why = QStringLiteral("answer without an address");
        return std::nullopt;
    }
    if (!isAddress(*ip)) {
        *failed = true;
        *why = QStringLiteral("answer is not an IP address");
        return std::nullopt;
    }
    IpInfo info{*ip, firstText(o, "country", "country_name"), std::nullopt};
    const QJsonValue org = o.value(QStringLiteral("org"));
    const QJsonValue isp = o.value(QStringLiteral("isp"));
    // The provider comes from "org", then "isp", then the "org" inside "asn". A null counts as
    // absent, so {"org": null, "isp": "Example"} gives "Example".
    if (!org.isUndefined() && !org.isNull()) {
        info.isp = textOf(org);
    } else if (!isp.isUndefined() && !isp.isNull()) {
        info.isp = textOf(isp);
    } else {
        const QJsonValue asn = o.value(QStringLiteral("asn"));
        if (asn.isObject()) {
            info.isp = textOf(asn.toObject().value(QStringLiteral("org")));
        } else if (!asn.isUndefined() && !asn.isNull()) {
            *failed = true;
            *why = QStringLiteral("\"asn\" is not an object");
            return std::nullopt;
        }
    }
    return info;
}

QCoro::Task<std::optional<IpInfo>> IpService::askServices() {
    const std::weak_ptr<int> alive = m_alive;
    // A local copy, so that the loop does not walk a member list that is destroyed during an
    // await.
    const QList<QUrl> services = m_services;
    for (const QUrl &service : services) {
        // Checked each round because m_client, used just below, goes away with the service.
        if (alive.expired())
            co_return std::nullopt;
        QString why;
        try {
            HttpRequest request;
            request.path = service.toString(QUrl::FullyEncoded);
            auto send = m_client->send(std::move(request));
            const HttpResponse reply = co_await std::move(send);
            bool failed = false;
            if (auto info = readAnswer(reply.body, &why, &failed))
                co_return info;
            // An answer without an address moves on quietly; a wrong one is a failed service.
            if (!failed)
                continue;
        } catch (const HttpException &e) {
            why = e.message();
        }
        // Console only: this is not a diagnostic the user shares.
        std::fprintf(stderr, "[IpService] %s failed: %s\n", qPrintable(shown(service)), qPrintable(why));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<IpInfo>> IpService::fetchRealIp(bool forceRefresh) {
    // forceRefresh skips only the reading of the cache; the new answer is still stored below. An
    // entry whose age equals the limit is no longer fresh.
    if (!forceRefresh && m_realIp && m_realIpAt && m_clock.now() - *m_realIpAt < m_timings.realIpFreshFor)
        co_return m_realIp;
    const std::weak_ptr<int> alive = m_alive;
    auto ask = askServices();
    std::optional<IpInfo> answer = co_await std::move(ask);
    // A failed lookup leaves the earlier address and its time untouched. The answer is returned
    // even when the service is gone; only storing it needs the members.
    if (answer && !alive.expired()) {
        m_realIp = answer;
        m_realIpAt = m_clock.now();
    }
    co_return answer;
}

QCoro::Task<std::optional<IpInfo>> IpService::fetchVpnIp() {
    // Neither reads nor fills the cache, as a tunnel address stored there would later be handed
    // out by fetchRealIp as the real one.
    auto ask = askServices();
    co_return co_await std::move(ask);
}

void IpService::invalidate() {
    // Makes the next fetchRealIp ask the services again; measured latencies are kept.
    m_realIp.reset();
    m_realIpAt.reset();
}

QCoro::Task<std::optional<int>> IpService::measureLatency(QString host, int port) {
    if (m_latency.contains(host) && m_latencyAt.contains(host) &&
        m_clock.now() - m_latencyAt.value(host) < m_timings.latencyFreshFor)
        co_return m_latency.value(host);
    const std::weak_ptr<int> alive = m_alive;
    auto probe = m_prober.connectTime(host, port, m_timings.tcpConnectLimit);
    const std::optional<int> ms = co_await std::move(probe);
    // Only a successful probe is stored, so a host that did not answer is probed again on the next
    // call. Value and time are written together, as the lookup above needs both.
    if (ms && !alive.expired()) {
        m_latency.insert(host, *ms);
        m_latencyAt.insert(host, m_clock.now());
    }
    co_return ms;
}
