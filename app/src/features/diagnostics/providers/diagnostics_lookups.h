#pragma once

#include "core/http/http_client.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// The plain requests the leak checks make. None of them throws: a failed request, a refused
// status or an unreadable reply gives nothing.
namespace DiagnosticsLookups {

// A client for the public services: both limits as given, nothing but 2xx accepted.
std::unique_ptr<HttpClient> makeClient(Clock &clock, std::chrono::milliseconds limit);

// The address of the first "ip=" line of the trace endpoint.
QCoro::Task<std::optional<QString>> traceIp(HttpClient &client, QUrl url);
std::optional<QString> traceIpFrom(const QByteArray &body);

// The "ip" and "org" texts of the IP-information service; each absent when missing or not text.
struct IpInfo {
    std::optional<QString> ip;
    std::optional<QString> org;
};
QCoro::Task<IpInfo> ipInfo(HttpClient &client, QUrl url);

// A non-empty text "ip" of a JSON object reply.
QCoro::Task<std::optional<QString>> echoIp(HttpClient &client, QUrl url);

// What an IPv6-only echo service said.
enum class Ipv6Answer {
    Address,   // a text with ':' in it
    NoAddress, // an answer, or a refused or unreachable connection: no IPv6 path to it
    NoAnswer,  // a time-out or a refused status: nothing can be told from it
};
struct Ipv6Echo {
    Ipv6Answer answer = Ipv6Answer::NoAnswer;
    QString address;
};
QCoro::Task<Ipv6Echo> ipv6Echo(HttpClient &client, QUrl url);
Ipv6Echo ipv6From(const QByteArray &body);
// The first service, and the second only when the first found no address. The answer is
// NoAddress when either told so, NoAnswer when neither could tell.
QCoro::Task<Ipv6Echo> ipv6Lookup(HttpClient &client, QUrl first, QUrl second);

} // namespace DiagnosticsLookups
