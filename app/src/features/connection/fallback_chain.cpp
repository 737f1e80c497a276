/*
 * Builds an order of protocols for a server and works through it until the engine reports a
 * tunnel. connectWithFallback hands each protocol to attempt, which sends the connect call and
 * then leaves the verdict to pollUntilConnected. A failed try becomes one line of text, the engine
 * is told to disconnect, and the next port or protocol follows after a pause. Coroutines here can
 * outlive the chain, so they hold a weak copy of m_alive and check it after an await before
 * touching a member again.
 */
#include "features/connection/fallback_chain.h"

#include "core/async/with_timeout.h"
#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"
#include "features/connection/connect_timeout.h"
#include "features/connection/connection_failure.h"
#include "features/connection/smart_protocol_selector.h"

#include <QCborMap>
#include <QStringList>

namespace {

const QString kTag = QStringLiteral("VPN");

// Thrown when the chain was destroyed while a step was awaited. Deliberately not a
// std::exception, so that no failure handler below mistakes it for a failed attempt.
struct ChainGone {};

// Must run after a co_await and before the next use of a member. The chain holds the one strong
// reference, so an expired pointer means the chain is gone.
void ensureAlive(const std::weak_ptr<int> &alive) {
    if (alive.expired())
        throw ChainGone{};
}

// A missing key and a value that is not text both give nullopt; an empty text stays a present
// value.
std::optional<QString> optionalText(const QCborMap &map, const QString &key) {
    const QCborValue v = map.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// The summary line and the log line of one failed try.
struct FailureLines {
    QString line;
    QString log;
};

// Rethrows the stored failure to sort it by type, so the pointer must not be null. The two labels
// differ for port tries: "VLESS:8443" and "VLESS port 8443" give "VLESS:8443: timed out" for the
// summary and "VLESS port 8443 timed out" for the log. A ConnectTimeout is always worded "timed
// out", whatever its own message says.
FailureLines describeFailure(const std::exception_ptr &failure, const QString &lineLabel,
                             const QString &logLabel) {
    try {
        std::rethrow_exception(failure);
    } catch (const VpnException &e) {
        return {lineLabel + QStringLiteral(": ") + e.message(),
                logLabel + QStringLiteral(" failed: ") + e.message()};
    } catch (const ConnectTimeout &) {
        return {lineLabel + QStringLiteral(": timed out"), logLabel + QStringLiteral(" timed out")};
    } catch (const std::exception &e) {
        const QString text = FallbackChain::failureText(e);
        return {lineLabel + QStringLiteral(": ") + text, logLabel + QStringLiteral(" error: ") + text};
    } catch (...) {
        const QString text = QStringLiteral("unknown error");
        return {lineLabel + QStringLiteral(": ") + text, logLabel + QStringLiteral(" error: ") + text};
    }
}

// Thrown by an attempt whose connect call the overall budget cut short: the chain ends with its
// total time-out, not with the summary of failed protocols.
struct BudgetSpent {};

// A failed attempt is torn down whatever the engine says. A dead engine ends the wait through the
// channel's dropped-connection handling; a live but silent one through the limit.
QCoro::Task<> disconnectQuietly(VpnService &vpn, Clock &clock, Clock::ms limit) {
    // Nothing may escape from here: an exception from the teardown would replace the failure that
    // led to it and end the whole chain.
    try {
        auto race = withTimeout(clock, vpn.disconnect(), limit);
        const bool answered = co_await std::move(race);
        if (!answered)
            DebugLog::instance().log(kTag, QStringLiteral("Engine did not answer disconnect in time"));
    } catch (...) {
    }
}

// Counts tries, not protocols: VLESS, three alternative ports and Hysteria2 make 5 attempts,
// although only two protocols were reported.
QString totalTimeoutText(qsizetype failures) {
    return QStringLiteral("Total connection timeout exceeded after %1 attempt(s)").arg(failures);
}

} // namespace

FallbackChain::FallbackChain(VpnService &vpn, SmartProtocolSelector &selector, Clock &clock)
    : FallbackChain(vpn, selector, clock, Timings{}) {}

FallbackChain::FallbackChain(VpnService &vpn, SmartProtocolSelector &selector, Clock &clock, Timings timings)
    : m_vpn(vpn), m_selector(selector), m_clock(clock), m_timings(timings) {}

FallbackChain::~FallbackChain() = default;

std::optional<QString> FallbackChain::linkFor(VpnProtocol protocol, const VpnLinks &links) {
    // There is no default label, so a compiler can warn when a new protocol is left out; a value
    // matching no case ends in the nullopt below.
    switch (protocol) {
    case VpnProtocol::Auto:
    case VpnProtocol::VlessReality:
        return links.vlessLink;
    case VpnProtocol::Hysteria2:
        return links.hysteria2Link;
    case VpnProtocol::Cdn:
        return links.vlessLinkCdn;
    case VpnProtocol::Wireguard:
        return links.wgConfig;
    case VpnProtocol::AmneziaWg:
        return links.awgConfig;
    }
    return std::nullopt;
}

QString FallbackChain::failureText(const std::exception &error) {
    QString text = DebugLog::describe(error);
    // Takes out the first match only and leaves a text without one as it is: "Exception: no route"
    // becomes "no route".
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, int(qstrlen("Exception: ")));
    return text;
}

QList<VpnProtocol> FallbackChain::buildStaticFallbackOrder(VpnProtocol protocol) {
    QList<VpnProtocol> order{VpnProtocol::VlessReality, VpnProtocol::Hysteria2, VpnProtocol::Cdn,
                             VpnProtocol::AmneziaWg, VpnProtocol::Wireguard};
    if (protocol == VpnProtocol::Auto)
        return order;
    // Removing before prepending keeps each protocol in the list once. A request for Hysteria2
    // gives Hysteria2, VlessReality, Cdn, AmneziaWg, Wireguard.
    order.removeAll(protocol);
    order.prepend(protocol);
    return order;
}

QCoro::Task<QList<VpnProtocol>> FallbackChain::buildSmartFallbackOrder(VpnProtocol protocol, VpnLinks links) {
    // Copied into the coroutine frame, because m_alive itself can no longer be read once the chain
    // is destroyed.
    std::weak_ptr<int> alive = m_alive;
    QList<VpnProtocol> order;
    // Tells a failed selection from one that returned an empty list; the empty list is kept and
    // not replaced by the static order.
    bool selected = false;
    try {
        order = co_await m_selector.selectProtocols(protocol);
        selected = true;
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("Smart selection fallo, usando cadena por defecto"),
                                   e);
    }
    ensureAlive(alive);
    if (!selected)
        order = buildStaticFallbackOrder(protocol);
    // An empty link counts as no link. The result can be empty, and connectWithFallback then fails
    // at once with the bare heading of its summary.
    order.removeIf([&links](VpnProtocol p) {
        const auto link = linkFor(p, links);
        return !link || link->isEmpty();
    });
    co_return order;
}

QCoro::Task<ConnectionInfo> FallbackChain::tryProtocol(VpnLinks links, VpnProtocol protocol,
                                                       ServerModel server, QString link) {
    co_return co_await tryProtocolWithTimeout(std::move(links), protocol, std::move(server),
                                              m_timings.protocolTimeout, std::move(link));
}

QCoro::Task<ConnectionInfo> FallbackChain::tryProtocolWithTimeout(VpnLinks links, VpnProtocol protocol,
                                                                  ServerModel server, Clock::ms timeout,
                                                                  QString link) {
    // Without a deadline attempt never throws BudgetSpent, so that type, known only in this file,
    // cannot reach outside callers.
    co_return co_await attempt(std::move(links), protocol, std::move(server), timeout, std::move(link),
                               std::nullopt);
}

// Works in two phases: the connect call under `limit`, then polling under the full `timeout`.
// Arguments are taken by value so that they live in the coroutine frame across the awaits.
QCoro::Task<ConnectionInfo> FallbackChain::attempt(VpnLinks links, VpnProtocol protocol, ServerModel server,
                                                   Clock::ms timeout, QString link,
                                                   std::optional<Clock::ms> deadline) {
    std::weak_ptr<int> alive = m_alive;
    VpnService::ConnectArgs args;
    // The engine reads a protocol's own material from its own key; "vlessUri" carries the VLESS
    // link whenever the server has one.
    args.vlessUri = protocol != VpnProtocol::VlessReality && links.vlessLink ? *links.vlessLink : link;
    args.serverId = server.id;
    args.protocol = vpnProtocolName(protocol);
    args.hysteria2Uri = links.hysteria2Link;
    args.cdnUri = links.vlessLinkCdn;
    args.wgConfig = links.wgConfig;
    args.awgConfig = links.awgConfig;
    // The connect call gets the attempt's own time, and never more than what is left of the
    // chain's budget: an engine that stays alive but never answers must not hold the chain.
    Clock::ms limit = timeout;
    // Remembers which bound applies, since the two time-outs end differently. With 5000 ms of
    // budget left and a timeout of 10000, the limit is 5000 and running out means BudgetSpent;
    // with 20000 left it is 10000 and means an ordinary ConnectTimeout.
    const bool budgetBound = deadline && *deadline - m_clock.now() < timeout;
    if (budgetBound)
        limit = std::max(Clock::ms(0), *deadline - m_clock.now());
    // The answer is not looked at: only the polled status tells whether the tunnel came up.
    auto connecting = withTimeout(m_clock, m_vpn.connect(std::move(args)), limit);
    // Empty means that the limit ran out. An exception raised by the connect call passes straight
    // through to the caller.
    const std::optional<bool> answered = co_await std::move(connecting);
    ensureAlive(alive);
    if (!answered) {
        if (budgetBound)
            throw BudgetSpent{};
        throw ConnectTimeout(QStringLiteral("La VPN no pudo conectarse. Intenta con otro servidor."));
    }
    // Polling starts its own clock and is not cut by the budget, so with the default times one
    // protocol can take about 10000 ms to answer connect and another 10000 to come up.
    co_return co_await pollUntilConnected(timeout);
}

QCoro::Task<ConnectionInfo> FallbackChain::pollUntilConnected(Clock::ms timeout) {
    std::weak_ptr<int> alive = m_alive;
    const Clock::ms deadline = m_clock.now() + timeout;
    // The time is checked before the sleep, so a last query still follows a sleep that ends on the
    // deadline: 10000 ms at an interval of 1000 gives ten queries if they take no time themselves.
    while (m_clock.now() < deadline) {
        co_await m_clock.sleepFor(m_timings.pollInterval);
        ensureAlive(alive);
        std::optional<QCborMap> status;
        try {
            status = co_await m_vpn.getStatus();
        } catch (const VpnException &) {
            throw; // the engine itself says the attempt failed
        } catch (...) {
            // One lost query (the engine busy, a garbled answer) does not decide the attempt.
        }
        ensureAlive(alive);
        if (!status)
            continue;
        // A status without a state reads as empty text. Like any state other than the two below,
        // it keeps the loop polling until the deadline.
        const QString state = optionalText(*status, QStringLiteral("state")).value_or(QString());
        if (state == QLatin1String("connected"))
            co_return ConnectionInfo{optionalText(*status, QStringLiteral("vpnIp")),
                                     optionalText(*status, QStringLiteral("protocol"))};
        // Thrown outside the inner try, so the handler that ignores lost queries cannot swallow
        // it.
        if (state == QLatin1String("error"))
            throw VpnException(optionalText(*status, QStringLiteral("errorMessage"))
                                   .value_or(QStringLiteral("Error de conexion")));
    }
    throw ConnectTimeout(QStringLiteral("La VPN no pudo conectarse. Intenta con otro servidor."));
}

QCoro::Task<std::optional<ConnectionInfo>>
FallbackChain::connectWithFallback(VpnLinks links, ProgressCallback onProgress, QList<VpnProtocol> protocols,
                                   ServerModel server, CancelCheck isCancelled) {
    std::weak_ptr<int> alive = m_alive;
    auto &log = DebugLog::instance();
    auto report = [&](int index, std::optional<VpnProtocol> retrying, const QList<VpnProtocol> &attempted) {
        if (onProgress)
            onProgress(FallbackProgress{attempted, index, retrying});
    };
    // An empty CancelCheck means the chain cannot be cancelled.
    auto cancelled = [&] { return isCancelled && isCancelled(); };

    // One deadline is shared by all protocols, port tries, teardowns and pauses of this call.
    const Clock::ms deadline = m_clock.now() + m_timings.totalBudget;
    QStringList failures;
    QList<VpnProtocol> attempted;
    const int count = int(protocols.size());

    for (int i = 0; i < count; ++i) {
        const VpnProtocol protocol = protocols.at(i);
        const QString label = vpnProtocolDisplayName(protocol);
        // A try may still begin exactly on the deadline; its connect call then gets a limit of 0.
        if (m_clock.now() > deadline)
            throw ConnectTimeout(totalTimeoutText(failures.size()));
        if (cancelled())
            co_return std::nullopt;

        log.log(kTag, QStringLiteral("Fallback attempt %1/%2: trying %3").arg(i + 1).arg(count).arg(label));
        attempted.append(protocol);
        report(i, protocol, attempted);

        std::optional<ConnectionInfo> info;
        std::exception_ptr failure;
        const QString link = linkFor(protocol, links).value_or(QString());
        bool budgetSpent = false;
        try {
            info = co_await attempt(links, protocol, server, m_timings.protocolTimeout, link, deadline);
        } catch (const ChainGone &) {
            throw;
        } catch (const BudgetSpent &) {
            budgetSpent = true;
            // The +1 counts this try, which is not yet in `failures`; the throw after the teardown
            // needs none, because the line has been added by then.
            failure = std::make_exception_ptr(ConnectTimeout(totalTimeoutText(failures.size() + 1)));
        } catch (...) {
            failure = std::current_exception();
        }
        // Needed even though attempt checks too: an exception out of its awaited call skips the
        // check there.
        ensureAlive(alive);
        // Either `info` or `failure` is set at this point, so below this block there is a failure
        // to describe.
        if (info) {
            report(i, std::nullopt, attempted);
            co_return info;
        }
        const FailureLines lines = describeFailure(failure, label, label);
        failures.append(lines.line);
        log.log(kTag, lines.log);
        // A caller that has left has already told the engine; a new attempt may own the engine by
        // now, and tearing its tunnel down would be this stale attempt driving the engine.
        if (cancelled())
            co_return std::nullopt;
        co_await disconnectQuietly(m_vpn, m_clock, m_timings.engineDisconnectLimit);
        ensureAlive(alive);
        // Checked only after the teardown, so that the engine is told to drop the unfinished
        // connect before the chain ends.
        if (budgetSpent)
            throw ConnectTimeout(totalTimeoutText(failures.size()));

        if (protocol == VpnProtocol::VlessReality && !links.alternativePorts.isEmpty() && links.vlessLink) {
            // mid() accepts a list shorter than the maximum: of five ports the first three are
            // tried, of two both.
            const QList<int> ports = links.alternativePorts.mid(0, m_timings.maxAlternativePorts);
            for (const int port : ports) {
                // Out of time: the next protocol's check (or the summary) ends the chain.
                if (m_clock.now() > deadline)
                    break;
                if (cancelled())
                    co_return std::nullopt;
                const std::optional<QString> portLink = VpnLinks::replacePort(links.vlessLink, port);
                // A port that yields no link is skipped without a pause and without a line in the
                // summary.
                if (!portLink || portLink->isEmpty())
                    continue;
                log.log(kTag, QStringLiteral("Trying VLESS on alternative port %1").arg(port));
                log.log(kTag, QStringLiteral("Intentando VLESS en puerto alternativo %1").arg(port));
                co_await m_clock.sleepFor(m_timings.alternativePortPause);
                ensureAlive(alive);

                std::exception_ptr portFailure;
                bool portBudgetSpent = false;
                try {
                    // Tried as VlessReality so that attempt sends the rewritten link and not the
                    // server's original one. `attempted` and the index stay as they are, since the
                    // protocol is the same.
                    info = co_await attempt(links, VpnProtocol::VlessReality, server,
                                            m_timings.alternativePortTimeout, *portLink, deadline);
                } catch (const ChainGone &) {
                    throw;
                } catch (const BudgetSpent &) {
                    portBudgetSpent = true;
                    portFailure =
                        std::make_exception_ptr(ConnectTimeout(totalTimeoutText(failures.size() + 1)));
                } catch (...) {
                    portFailure = std::current_exception();
                }
                ensureAlive(alive);
                if (info) {
                    report(i, std::nullopt, attempted);
                    co_return info;
                }
                const FailureLines portLines =
                    describeFailure(portFailure, QStringLiteral("VLESS:%1").arg(port),
                                    QStringLiteral("VLESS port %1").arg(port));
                failures.append(portLines.line);
                log.log(kTag, portLines.log);
                if (cancelled())
                    co_return std::nullopt;
                co_await disconnectQuietly(m_vpn, m_clock, m_timings.engineDisconnectLimit);
                ensureAlive(alive);
                if (portBudgetSpent)
                    throw ConnectTimeout(totalTimeoutText(failures.size()));
            }
        }

        // The pause counts against the budget, because the deadline is checked at the top of the
        // next round.
        if (i < count - 1) {
            co_await m_clock.sleepFor(m_timings.protocolPause);
            ensureAlive(alive);
        }
    }

    // Reached once the last protocol has failed without its connect call being cut short, even if
    // the deadline has passed meanwhile: the caller then gets this list and not the total
    // time-out.
    QString summary = QStringLiteral("No se pudo conectar con ningun protocolo:");
    for (const QString &line : failures)
        summary += QStringLiteral("\n  - ") + line;
    throw ConnectionFailure(summary);
}
