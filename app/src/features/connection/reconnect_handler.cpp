/*
 * Reacts to network changes by restoring the VPN in one of two ways. While the host reports
 * Connected, a seamless run replaces the tunnel in several attempts; after an error or a noted
 * loss of network, a delayed normal reconnect goes through the host, and it also follows a
 * seamless run that fails. Both share the single m_pending slot, so scheduling one cancels the
 * other. Once a run has started, m_run is what stops it: user commands raise the number, and the
 * run compares it after its awaits. Nothing happens until start() is called.
 */
#include "features/connection/reconnect_handler.h"

#include "core/async/spawn.h"
#include "core/async/with_timeout.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/connection/connect_timeout.h"
#include "features/connection/connection_errors.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/reconnect_host.h"
#include "features/connection/smart_protocol_selector.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("VPN");
const QString kReconnecting = QStringLiteral("Reconectando...");

// Rethrowing is the way to look inside an exception_ptr. The pointer must not be null, which the
// caller checks first.
bool isTimeout(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ConnectTimeout &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString failureText(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return DebugLog::describe(e);
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace

ReconnectHandler::ReconnectHandler(ReconnectHost &host, VpnService &vpn, FallbackChain &chain,
                                   SmartProtocolSelector &selector, NetworkAnalyzer &analyzer,
                                   Connectivity &connectivity, PreferenceStore &prefs, Clock &clock,
                                   Timings timings, QObject *parent)
    : QObject(parent), m_host(host), m_vpn(vpn), m_chain(chain), m_selector(selector), m_analyzer(analyzer),
      m_connectivity(connectivity), m_prefs(prefs), m_clock(clock), m_timings(timings) {}

ReconnectHandler::~ReconnectHandler() {
    // The scheduled callbacks hold a bare this, so they must be cancelled here. A seamless run
    // already under way notices the destruction through its QPointer instead.
    cancelPending();
    QObject::disconnect(m_subscription);
}

void ReconnectHandler::start() {
    // Drops an earlier subscription, so a second start() does not make each change be handled
    // twice.
    QObject::disconnect(m_subscription);
    m_subscription = connect(&m_connectivity, &Connectivity::changed, this,
                             [this](const Connectivity::Kinds &kinds) { onConnectivityChanged(kinds); });
}

void ReconnectHandler::cancelPending() {
    if (m_pending) {
        m_pending->cancel();
        m_pending.reset();
    }
}

void ReconnectHandler::markUserConnected() {
    m_userDisconnected = false;
    // A command of the user's supersedes whatever was scheduled or running on its own.
    cancelPending();
    // Makes a running attempt stale: a run that began as 4 finds m_run at 5 at its next check and
    // stops. Its cleanup then leaves the flag alone, which is why the flag is cleared here.
    ++m_run;
    m_seamlessInProgress = false;
}

void ReconnectHandler::markUserDisconnected() {
    // Stays set until the user connects again, and until then network changes start no
    // reconnection.
    m_userDisconnected = true;
    m_networkLost = false;
    cancelPending();
    ++m_run;
    m_seamlessInProgress = false;
}

void ReconnectHandler::onConnectivityChanged(const Connectivity::Kinds &kinds) {
    const ConnectionStatus &status = m_host.currentStatus();
    if (!kinds.contains(ConnectionKind::none)) {
        // Done even when the user is disconnected, since results from the earlier network must not
        // steer the next connect.
        m_analyzer.invalidateCache();
        m_selector.onNetworkChanged();
        if (m_userDisconnected)
            return;
        // If the tunnel still counts as connected it is replaced in place. An error leads to a
        // normal reconnect at once, while a plain Disconnected does so only if the loss was noted
        // while connected: Connected, then no network, then Disconnected, then Wi-Fi back ends in
        // autoReconnect().
        if (status.state == VpnConnectionState::Connected)
            seamlessReconnect();
        else if (status.state == VpnConnectionState::Error ||
                 (status.state == VpnConnectionState::Disconnected && m_networkLost))
            autoReconnect();
        return;
    }
    if (status.state == VpnConnectionState::Connected) {
        m_networkLost = true;
        DebugLog::instance().log(kTag, QStringLiteral("Network lost while VPN was connected"));
    }
}

void ReconnectHandler::autoReconnect() {
    DebugLog &log = DebugLog::instance();
    // Only an explicit "off" stops it; an absent or unreadable value counts as on.
    if (!m_prefs.get(Prefs::autoReconnect)) {
        log.log(kTag, QStringLiteral("Auto-reconnect disabled in settings, skipping"));
        // Forgets the loss, so that a later change in the Disconnected state does not come back
        // here for it.
        m_networkLost = false;
        return;
    }
    const ConnectionStatus &status = m_host.currentStatus();
    if (!status.selectedServer) {
        log.log(kTag, QStringLiteral("No previous server to auto-reconnect to"));
        m_networkLost = false;
        return;
    }
    // Copied because the host's status may change before the delay has passed.
    const ServerModel server = *status.selectedServer;
    const VpnProtocol protocol = status.selectedProtocol;
    log.log(kTag, QStringLiteral("Auto-reconnecting to %1 in 2 seconds...").arg(server.name));
    m_host.sendReconnectMessage(kReconnecting);
    // A further change during the delay replaces the waiting reconnect, so a burst of changes
    // leads to one, timed from the last.
    cancelPending();
    m_pending = m_clock.schedule(m_timings.autoReconnectDelay, [this, server, protocol] {
        m_networkLost = false;
        m_userDisconnected = false;
        spawn(m_host.reconnectTo(server, protocol), kTag);
    });
}

void ReconnectHandler::seamlessReconnect() {
    // The flag is set before the start delay, so it covers the waiting time as well as the run;
    // changes arriving meanwhile do not start a second run.
    if (m_seamlessInProgress)
        return;
    const ConnectionStatus &status = m_host.currentStatus();
    if (!status.selectedServer)
        return;
    const ServerModel server = *status.selectedServer;
    const VpnProtocol protocol = status.selectedProtocol;
    m_seamlessInProgress = true;
    DebugLog &log = DebugLog::instance();
    log.log(kTag, QStringLiteral("Seamless reconnect: network changed while connected"));
    log.log(kTag, QStringLiteral("Reconexion transparente: cambio de red detectado"));
    m_host.sendReconnectMessage(kReconnecting);
    cancelPending();
    // Taken now rather than in the callback, so that a user command given during the delay already
    // makes this run stale.
    const quint64 run = m_run;
    m_pending = m_clock.schedule(m_timings.seamlessStartDelay, [this, server, protocol, run] {
        spawn(runSeamless(server, protocol, run), kTag);
    });
}

bool ReconnectHandler::seamlessCancelled(quint64 run) const {
    // The host has to keep reporting Connected throughout, although the run itself takes the old
    // tunnel down; any other state means that something else has taken over.
    return run != m_run || m_host.currentStatus().state != VpnConnectionState::Connected;
}

QCoro::Task<> ReconnectHandler::runSeamless(ServerModel server, VpnProtocol protocol, quint64 run) {
    // Members may be touched after an await only once self is known to be non-null. The checks
    // below test it first, so that a destroyed handler is not asked whether the run was cancelled.
    QPointer<ReconnectHandler> self(this);
    DebugLog &log = DebugLog::instance();
    const int attempts = m_timings.seamlessAttempts;
    // A run that stops early frees the flag unless a user command already did (and a new run owns it).
    auto stopped = [&] {
        if (self && run == m_run)
            m_seamlessInProgress = false;
    };
    // Called once for the run and not again before later attempts.
    m_host.clearLinks();

    for (int n = 1; n <= attempts; ++n) {
        if (!self || seamlessCancelled(run)) {
            stopped();
            co_return;
        }
        log.log(kTag, QStringLiteral("Seamless reconnect attempt %1/%2").arg(n).arg(attempts));
        log.log(kTag, QStringLiteral("Intento reconexion transparente %1/%2").arg(n).arg(attempts));
        std::exception_ptr failure;
        bool noOrder = false;
        try {
            m_vpn.resetStatsStream();
            m_host.stopMonitoring();
            try {
                // The time limit keeps an engine that does not answer from holding up the attempt;
                // running into it is swallowed like any other failure here.
                auto race = withTimeout(m_clock, m_vpn.disconnect(), m_timings.engineDisconnectLimit);
                co_await std::move(race);
            } catch (...) {
                // the tunnel is being replaced; whatever the engine says about the old one is moot
            }
            if (!self || seamlessCancelled(run)) {
                stopped();
                co_return;
            }
            auto fetch = m_host.linksFor(server.id);
            const VpnLinks links = co_await std::move(fetch);
            if (!self || seamlessCancelled(run)) {
                stopped();
                co_return;
            }
            auto ordering = m_chain.buildSmartFallbackOrder(protocol, links);
            const QList<VpnProtocol> order = co_await std::move(ordering);
            if (!self || seamlessCancelled(run)) {
                stopped();
                co_return;
            }
            if (order.isEmpty()) {
                log.log(kTag, QStringLiteral("Seamless reconnect: no protocols available"));
                noOrder = true;
            } else {
                // Each attempt tries just the first protocol of the order. The next attempt builds
                // the order again, so it may begin with another one.
                const VpnProtocol first = order.first();
                const std::optional<QString> link = FallbackChain::linkFor(first, links);
                if (link && !link->isEmpty()) {
                    auto trying = m_chain.tryProtocol(links, first, server, *link);
                    const ConnectionInfo info = co_await std::move(trying);
                    // Tested apart from cancellation, because the cleanup that follows needs the
                    // host and the engine.
                    if (!self)
                        co_return;
                    if (seamlessCancelled(run)) {
                        // The user left while this try ran: the tunnel it brought up must not stay.
                        const VpnConnectionState state = m_host.currentStatus().state;
                        // In any other state the tunnel is left alone, since a newer command may
                        // already be using the engine.
                        if (state == VpnConnectionState::Disconnected ||
                            state == VpnConnectionState::Disconnecting) {
                            log.log(kTag,
                                    QStringLiteral("Seamless reconnect: tunnel came up after disconnect, "
                                                   "tearing it down"));
                            spawn(m_vpn.disconnect(), kTag);
                        }
                        stopped();
                        co_return;
                    }
                    // Spawned rather than awaited, so that storing the success does not delay the
                    // report to the host.
                    spawn(m_selector.recordSuccess(first), kTag);
                    // The protocol named in the engine's answer takes precedence; without a name,
                    // the one that was tried is reported.
                    const VpnProtocol reported =
                        info.protocol ? ConnectionErrors::protocolFromName(info.protocol) : first;
                    m_host.seamlessReconnectSucceeded(info.vpnIp, reported);
                    log.log(kTag, QStringLiteral("Reconexion transparente exitosa con ") +
                                      vpnProtocolDisplayName(first));
                    m_seamlessInProgress = false;
                    co_return;
                }
                // Caught just below, so a missing or empty link counts as a failed attempt and the
                // next one follows after the pause.
                throw std::runtime_error("no link for " + vpnProtocolDisplayName(first).toStdString());
            }
        } catch (...) {
            // Kept for later because C++ does not allow co_await inside a catch block, and the
            // pause before the next attempt has to be awaited.
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Still null after an empty order, which has already been logged and is not an exception.
        if (failure) {
            if (isTimeout(failure))
                log.log(kTag, QStringLiteral("Seamless reconnect attempt %1 timed out").arg(n));
            else
                log.log(kTag, QStringLiteral("Seamless reconnect attempt %1 failed: %2")
                                  .arg(n)
                                  .arg(failureText(failure)));
        }
        // With three attempts there are pauses after the first and second, none after the last. An
        // empty order goes on to the next attempt without one.
        if (n < attempts && !noOrder) {
            co_await m_clock.sleepFor(m_timings.pauseAfterFailedAttempt);
        }
    }
    // Checked once more, since the user may have acted during the last attempt; a normal reconnect
    // must not follow then.
    if (!self || seamlessCancelled(run)) {
        stopped();
        co_return;
    }
    log.log(kTag, QStringLiteral("Seamless reconnect failed, falling back to normal reconnect"));
    log.error(kTag, QStringLiteral("Reconexion transparente fallo tras 3 intentos"));
    m_seamlessInProgress = false;
    // Set so that a later network change in the Disconnected state still leads to a reconnect;
    // autoReconnect() clears it again if it is switched off or has no server.
    m_networkLost = true;
    // The host is told first, because autoReconnect() then reads its status and sends the
    // reconnecting message.
    m_host.seamlessReconnectFailed();
    autoReconnect();
}
