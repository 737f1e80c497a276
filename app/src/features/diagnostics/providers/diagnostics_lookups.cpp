/*
 * Sends one GET per lookup and reduces the reply to an optional text or a small struct, turning
 * standard exceptions into empty results. The coroutines await the reply and then read JSON fields
 * or hand the body to a synchronous parser, traceIpFrom or ipv6From. Each takes its URL by value,
 * so the coroutine keeps its own copy while suspended; the client is only referenced and must
 * outlive the task.
 */
#include "features/diagnostics/providers/diagnostics_lookups.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace DiagnosticsLookups {

std::unique_ptr<HttpClient> makeClient(Clock &clock, std::chrono::milliseconds limit) {
    HttpClientConfig config;
    config.connectTimeout = limit;
    config.receiveTimeout = limit;
    config.maxBodyBytes = 1024 * 1024;
    return std::make_unique<HttpClient>(clock, std::move(config));
}

std::optional<QString> traceIpFrom(const QByteArray &body) {
    // The capture stops at the first whitespace, so "ip=abc" followed by a line break and "ts=1"
    // yields "abc".
    static const QRegularExpression ipLine(QStringLiteral("ip=([^\\s]+)"));
    const QRegularExpressionMatch m = ipLine.match(QString::fromUtf8(body));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QCoro::Task<std::optional<QString>> traceIp(HttpClient &client, QUrl url) {
    try {
        auto task = client.send(HttpRequest::get(url.toString()));
        const HttpResponse reply = co_await std::move(task);
        co_return traceIpFrom(reply.body);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<IpInfo> ipInfo(HttpClient &client, QUrl url) {
    IpInfo info;
    try {
        auto task = client.send(HttpRequest::get(url.toString()));
        const HttpResponse reply = co_await std::move(task);
        // A reply that is not a JSON object becomes an empty object here, so both fields below
        // stay absent without a separate error path.
        const QJsonObject o = reply.json().value_or(QJsonValue()).toObject();
        if (o.value("ip").isString())
            info.ip = o.value("ip").toString();
        if (o.value("org").isString())
            info.org = o.value("org").toString();
    } catch (const std::exception &) {
    }
    co_return info;
}

QCoro::Task<std::optional<QString>> echoIp(HttpClient &client, QUrl url) {
    try {
        auto task = client.send(HttpRequest::get(url.toString()));
        const HttpResponse reply = co_await std::move(task);
        const QJsonValue ip = reply.json().value_or(QJsonValue()).toObject().value("ip");
        if (ip.isString() && !ip.toString().isEmpty())
            co_return ip.toString();
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}

Ipv6Echo ipv6From(const QByteArray &body) {
    const QString text = QString::fromUtf8(body).trimmed();
    // The colon tells IPv6 text from dotted IPv4 text, which counts as NoAddress, as does an empty
    // body.
    if (!text.isEmpty() && text.contains(QLatin1Char(':')))
        return {Ipv6Answer::Address, text};
    return {Ipv6Answer::NoAddress, {}};
}

QCoro::Task<Ipv6Echo> ipv6Echo(HttpClient &client, QUrl url) {
    try {
        auto task = client.send(HttpRequest::get(url.toString()));
        const HttpResponse reply = co_await std::move(task);
        co_return ipv6From(reply.body);
    } catch (const HttpException &e) {
        // No route, no name or a refused connection over IPv6 is itself the answer.
        if (e.kind() == HttpFailureKind::ConnectionError)
            co_return Ipv6Echo{Ipv6Answer::NoAddress, {}};
    } catch (const std::exception &) {
    }
    // Other failures land here with the default NoAnswer, which keeps a time-out apart from a real
    // NoAddress.
    co_return Ipv6Echo{};
}

QCoro::Task<Ipv6Echo> ipv6Lookup(HttpClient &client, QUrl first, QUrl second) {
    auto firstTask = ipv6Echo(client, first);
    const Ipv6Echo a = co_await std::move(firstTask);
    if (a.answer == Ipv6Answer::Address)
        co_return a;
    auto secondTask = ipv6Echo(client, second);
    const Ipv6Echo b = co_await std::move(secondTask);
    // A second NoAnswer never hides what the first service told: NoAddress then NoAnswer returns
    // NoAddress.
    if (b.answer == Ipv6Answer::Address || b.answer == Ipv6Answer::NoAddress)
        co_return b;
    co_return a;
}

} // namespace DiagnosticsLookups
