/*
 * Takes a VPN connection from request to teardown and publishes progress by replacing one
 * ConnectionStatus value. connect() raises m_attempt and passes the number to runAttempt, which
 * fetches links, orders the protocols, runs the fallback chain and ends in finishConnected or
 * setError. disconnect() raises the number again, so a coroutine that resumes late finds its own
 * number stale and leaves the status alone. Coroutines also hold a QPointer to the notifier, since
 * it can be destroyed while they wait. Once connected, a monitor, a repeating engine query and one
 * delayed health check watch the tunnel.
 */
#include "features/connection/connection_notifier.h"

#include "core/async/spawn.h"
#include "core/async/with_timeout.h"
#include "core/channel/vpn_exception.h"
#include "core/channel/vpn_service.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/connection/connection_errors.h"
#include "features/connection/connection_services.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/health_check.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/reconnect_handler.h"
#include "features/connection/smart_protocol_selector.h"
#include "platform/android_widget_service.h"
#include "platform/connectivity.h"
#include "shared/models/protocol_ports.h"
#include "shared/providers/server_catalog.h"
#include "shared/services/kill_switch.h"

#include <QCborMap>
#include <QPointer>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("VPN");

// Runs a task whose failures do not matter to anyone (the engine may be absent, for instance).
QCoro::Task<> ignoringFailures(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// Lets the log say whether a link is present without writing the link itself; an empty string
// counts as absent.
QString yesNo(const std::optional<QString> &value) {
    return value && !value->isEmpty() ? QStringLiteral("true") : QStringLiteral("false");
}

QString labels(const QList<VpnProtocol> &protocols) {
    QStringList names;
    for (VpnProtocol p : protocols)
        names.append(vpnProtocolDisplayName(p));
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

ConnectionNotifier::ConnectionNotifier(Parts parts, Timings timings, QObject *parent)
    : QObject(parent), m_clock(parts.clock), m_vpn(parts.vpn), m_ip(parts.ip), m_prefs(parts.prefs),
      m_servers(parts.servers), m_selector(parts.selector), m_widget(parts.widget),
      m_healthCheck(parts.healthCheck), m_killSwitch(parts.killSwitch), m_links(std::move(parts.links)),
      m_chain(std::move(parts.chain)), m_monitor(std::move(parts.monitor)), m_timings(timings) {
    // Built in the body because it needs this object as its host and the chain after the move:
    // parts.chain is already empty here, so m_chain is passed. init() comes last, as it starts the
    // handler.
    m_reconnect = std::make_unique<ReconnectHandler>(static_cast<ReconnectHost &>(*this), m_vpn, *m_chain,
                                                     parts.selector, parts.analyzer, parts.connectivity,
                                                     m_prefs, m_clock);
    init();
}

ConnectionNotifier::~ConnectionNotifier() {
    // The watch and health timers call back through a bare this, so both are dropped before
    // anything else is torn down.
    stopMonitoring();
    m_healthTimer.reset();
    m_reconnect.reset();
    m_links->clear();
}

void ConnectionNotifier::setStatus(ConnectionStatus next) {
    // An equal status is not announced, so callers may hand in a copy without checking whether
    // they changed anything. The new value is stored before the signal, so a listener that reads
    // the status sees it.
    if (next == m_status)
        return;
    m_status = std::move(next);
    emit changed();
}

void ConnectionNotifier::init() {
    // The three settings go into one copy, so listeners see them arrive in a single change.
    ConnectionStatus next = m_status;
    next.killSwitchEnabled = m_killSwitch.enabled();
    next.adBlockEnabled = m_prefs.get(Prefs::blockAds);
    next.selectedProtocol = ConnectionErrors::protocolFromName(m_prefs.get(Prefs::selectedProtocol));
    setStatus(next);
    // The settings write these keys while the app runs; a choice must count for the next
    // connection, not only after a restart.
    QObject::connect(&m_prefs, &PreferenceStore::valueChanged, this, &ConnectionNotifier::followSettings);
    QObject::connect(&m_killSwitch, &KillSwitch::changed, this, &ConnectionNotifier::followKillSwitch);
    QObject::connect(&m_killSwitch, &KillSwitch::refused, this, &ConnectionNotifier::killSwitchRefused);

    spawn(fetchRealIpAtStart(), kTag);
    spawn(ignoringFailures(m_killSwitch.pushToEngine()), kTag);
    m_reconnect->start();
}

void ConnectionNotifier::followSettings(const QString &changedKey) {
    ConnectionStatus next = m_status;
    if (changedKey == prefKey(Prefs::blockAds))
        next.adBlockEnabled = m_prefs.get(Prefs::blockAds);
    else if (changedKey == prefKey(Prefs::selectedProtocol))
        next.selectedProtocol = ConnectionErrors::protocolFromName(m_prefs.get(Prefs::selectedProtocol));
    else
        return;
    setStatus(next);
}

void ConnectionNotifier::followKillSwitch() {
    ConnectionStatus next = m_status;
    next.killSwitchEnabled = m_killSwitch.enabled();
    setStatus(next);
}

QCoro::Task<> ConnectionNotifier::fetchRealIpAtStart() {
    QPointer<ConnectionNotifier> self(this);
    auto lookup = m_ip.fetchRealIp(false);
    const std::optional<QString> address = co_await std::move(lookup);
    if (address && self) {
        // The copy is taken after the wait, not before it, so that status changes made during the
        // lookup are not overwritten.
        ConnectionStatus next = m_status;
        next.realIp = address;
        setStatus(next);
    }
}

void ConnectionNotifier::setOnReconnectMessage(std::function<void(const QString &)> callback) {
    m_onReconnectMessage = std::move(callback);
}

void ConnectionNotifier::sendReconnectMessage(const QString &text) {
    // The callback is optional and runs first; the signal goes out whether or not one is set.
    if (m_onReconnectMessage)
        m_onReconnectMessage(text);
    emit reconnectMessage(text);
}

// ---- connect -------------------------------------------------------------------------------------

QCoro::Task<> ConnectionNotifier::connect(ServerModel server, VpnProtocol protocol) {
    // A request made while the status is busy is dropped without a message, which is why switchTo
    // waits for the disconnect to finish before it calls here.
    if (m_status.isBusy())
        co_return;
    // From here on, any earlier attempt fails its isCurrent test when it resumes.
    const quint64 attempt = ++m_attempt;
    m_reconnect->markUserConnected();
    ConnectionStatus next = m_status;
    next.state = VpnConnectionState::Connecting;
    next.selectedServer = server;
    next.selectedProtocol = protocol;
    next.serverName = server.name;
    next.serverCountry = server.country;
    next.serverCountryCode = server.countryCode;
    next.fallbackAttempt = 0;
    next.errorMessage.reset();
    next.retryingProtocol.reset();
    next.attemptedProtocols.clear();
    // Connecting has to be published before runAttempt starts, because its cancel test treats any
    // other state as a reason to stop. The server is moved away only below, after the status has
    // its copy.
    setStatus(next);
    auto run = runAttempt(std::move(server), protocol, attempt);
    co_await std::move(run);
}

QCoro::Task<VpnLinks> ConnectionNotifier::linksFor(QString serverId) {
    // Taken before the wait: the notifier may be gone when the links arrive, so the code after it
    // uses locals only.
    PreferenceStore &prefs = m_prefs;
    auto fetch = m_links->getLinks(serverId);
    VpnLinks links = co_await std::move(fetch);
    try {
        // A pinned port belongs to the protocol it was chosen for; only that protocol's link
        // changes (a WireGuard port must never land on a VLESS link).
        if (const auto port = prefs.get(Prefs::selectedPort)) {
            const auto owner = ProtocolPorts::owner(*port, prefs.get(Prefs::selectedPortProtocol));
            // Without an owner the port cannot be tied to a protocol, and the links stay as
            // fetched.
            if (owner) {
                DebugLog::instance().log(kTag, QStringLiteral("Using custom port override: %1 (%2)")
                                                   .arg(*port)
                                                   .arg(vpnProtocolDisplayName(*owner)));
                links = links.withPortFor(*owner, int(*port));
            }
        }
    } catch (...) {
        // an unusable override is skipped: the links as the backend gave them still work
    }
    co_return links;
}

QCoro::Task<> ConnectionNotifier::runAttempt(ServerModel server, VpnProtocol protocol, quint64 attempt) {
    QPointer<ConnectionNotifier> self(this);
    // Sharing ownership keeps the chain alive while its coroutines run, even if the notifier is
    // destroyed meanwhile.
    std::shared_ptr<FallbackChain> chain = m_chain;
    AddressLookup &ip = m_ip;
    DebugLog &log = DebugLog::instance();
    // Filled in the catch block and handled after it, so that finishConnected runs outside the try
    // and a late error there cannot pass for a failed connection.
    std::exception_ptr failure;
    try {
        auto fetch = linksFor(server.id);
        const VpnLinks links = co_await std::move(fetch);
        // The order of the two tests matters: isCurrent reads a member, so the object must be
        // known to exist first. The same pair follows the next wait.
        if (!self || !isCurrent(attempt))
            co_return;
        auto ordering = chain->buildSmartFallbackOrder(protocol, links);
        const QList<VpnProtocol> order = co_await std::move(ordering);
        if (!self || !isCurrent(attempt))
            co_return;
        log.log(kTag, QStringLiteral("Smart fallback order: %1, requested: %2")
                          .arg(labels(order), vpnProtocolDisplayName(protocol)));
        if (order.isEmpty()) {
            log.log(kTag, QStringLiteral("No VPN links available"),
                    QStringLiteral("vless=%1, hy2=%2, cdn=%3, wg=%4")
                        .arg(yesNo(links.vlessLink), yesNo(links.hysteria2Link), yesNo(links.vlessLinkCdn),
                             yesNo(links.wgConfig)));
            // Goes to the catch block below and from there through messageFor. The text is short
            // and holds none of the technical markers, so mapConnectionError leaves it as it is.
            throw std::runtime_error(ConnectionErrors::kNoLinksMessage.toStdString());
        }
        ConnectionStatus counted = m_status;
        counted.totalFallbackProtocols = int(order.size());
        setStatus(counted);

        // Both callbacks capture the QPointer and the attempt number by value, so a late call
        // after destruction or a newer attempt changes nothing.
        auto onProgress = [self, attempt](const FallbackProgress &progress) {
            if (!self || !self->isCurrent(attempt))
                return;
            ConnectionStatus next = self->m_status;
            next.attemptedProtocols = progress.attemptedProtocols;
            next.fallbackAttempt = progress.fallbackAttempt;
            next.retryingProtocol = progress.retryingProtocol;
            self->setStatus(next);
        };
        // Tells the chain to give up when the notifier is gone, a newer attempt or a disconnect
        // has raised the number, or the status has left Connecting for another reason.
        auto isCancelled = [self, attempt] {
            return !self || !self->isCurrent(attempt) ||
                   self->m_status.state != VpnConnectionState::Connecting;
        };
        auto running = chain->connectWithFallback(links, onProgress, order, server, isCancelled);
        const std::optional<ConnectionInfo> info = co_await std::move(running);
        // An empty result ends the attempt without touching the status; only an exception leads to
        // setError.
        if (!info)
            co_return;

        std::optional<QString> vpnIp = info->vpnIp;
        if (!vpnIp || vpnIp->isEmpty()) {
            // A stale attempt skips the lookup, since its address would never be shown, but it
            // must still go on to the check below that may tear the tunnel down.
            if (!self || !isCurrent(attempt)) {
                vpnIp.reset();
            } else {
                auto lookup = ip.fetchVpnIp();
                vpnIp = co_await std::move(lookup);
            }
        }
        if (!self)
            co_return;
        if (!isCurrent(attempt)) {
            // The user left (or moved on) while the tunnel came up: it must not stay up unasked.
            const VpnConnectionState state = m_status.state;
            // Say attempt 3 is overtaken. If a disconnect raised the number to 4, the state is
            // Disconnecting or Disconnected and this tunnel has to go. If a newer connect is
            // already Connecting or Connected, a disconnect sent to the engine now would hit that
            // one's tunnel, so nothing is sent.
            if (state != VpnConnectionState::Connecting && state != VpnConnectionState::Connected) {
                log.log(kTag, QStringLiteral("Tunnel came up after disconnect, tearing it down"));
                spawn(ignoringFailures(m_vpn.disconnect()), kTag);
            }
            co_return;
        }
        ConnectionStatus connected = m_status;
        connected.state = VpnConnectionState::Connected;
        if (vpnIp)
            connected.vpnIp = vpnIp;
        connected.connectedAt = m_clock.wallNow();
        // The engine's name for the protocol that came up, which can differ from the one
        // requested; an unknown name becomes Auto.
        connected.activeProtocol = ConnectionErrors::protocolFromName(info->protocol);
        setStatus(connected);
        m_widget.updateWidgetState(true, server.name, server.country, m_status.vpnIp);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Only existence is tested here, as setError itself drops the message of a stale attempt.
        if (self)
            setError(ConnectionErrors::messageFor(failure), attempt);
        co_return;
    }
    auto finishing = finishConnected(server, attempt);
    co_await std::move(finishing);
}

// Past this point the tunnel is up: a failing book-keeping step is logged and never turns a live
// tunnel into an error.
QCoro::Task<> ConnectionNotifier::finishConnected(ServerModel server, quint64 attempt) {
    // The references let the last server and the recent list be saved even if the notifier goes
    // away or the user disconnects during the write; only the monitoring below depends on both.
    QPointer<ConnectionNotifier> self(this);
    DebugLog &log = DebugLog::instance();
    PreferenceStore &prefs = m_prefs;
    ServerCatalog &servers = m_servers;
    // Auto means the engine's protocol name was not recognised, so there is no protocol to credit
    // with the success.
    if (m_status.activeProtocol && *m_status.activeProtocol != VpnProtocol::Auto)
        spawn(ignoringFailures(m_selector.recordSuccess(*m_status.activeProtocol)), kTag);
    try {
        // Named, not awaited inside the condition: g++ 12 never destroys an awaited temporary there.
        auto write = prefs.set(Prefs::lastServerId, server.id);
        const bool saved = co_await std::move(write);
        if (!saved)
            log.error(kTag, QStringLiteral("No se pudo guardar el ultimo servidor"));
    } catch (const std::exception &e) {
        log.error(kTag, QStringLiteral("No se pudo guardar el ultimo servidor"), e);
    }
    spawn(servers.addToRecent(server.id), kTag);
    // The user may have left during the write. Starting the watch then would leave timers running
    // for a tunnel that is no longer wanted.
    if (!self || !isCurrent(attempt) || m_status.state != VpnConnectionState::Connected)
        co_return;
    try {
        startMonitoring();
        scheduleHealthCheck();
    } catch (const std::exception &e) {
        log.error(kTag, QStringLiteral("Monitoring could not start"), e);
    }
}

void ConnectionNotifier::setError(const QString &message, quint64 attempt) {
    // A failure that belongs to an overtaken attempt must not replace the status of the current
    // one.
    if (!isCurrent(attempt))
        return;
    stopMonitoring();
    // Starting from the current status keeps selectedServer, which retry() needs to try the same
    // server again.
    ConnectionStatus next = m_status;
    next.state = VpnConnectionState::Error;
    next.errorMessage = message;
    setStatus(next);
}

// ---- auto-connect --------------------------------------------------------------------------------

QCoro::Task<> ConnectionNotifier::autoConnect() {
    QPointer<ConnectionNotifier> self(this);
    ServerCatalog &servers = m_servers;
    DebugLog &log = DebugLog::instance();
    std::optional<QList<ServerModel>> list = servers.currentList();
    // A missing list and an empty one are treated alike: one refresh, then an error if there is
    // still nothing to choose from.
    if (!list || list->isEmpty()) {
        log.log(kTag, QStringLiteral("autoConnect: sin servidores, refrescando..."));
        auto refresh = servers.refreshServers();
        co_await std::move(refresh);
        if (!self)
            co_return;
        list = servers.currentList();
        if (!list || list->isEmpty()) {
            log.error(kTag, QStringLiteral("autoConnect: sin servidores tras refrescar"));
            // No attempt of its own has started yet, so the current number is passed to get
            // through setError's stale test.
            setError(ConnectionErrors::kNoServersMessage, m_attempt);
            co_return;
        }
    }
    log.log(
        kTag,
        QStringLiteral("autoConnect: %1 servidores disponibles, seleccionando mejor...").arg(list->size()));
    auto choosing = servers.selectBestServer();
    const std::optional<ServerModel> best = co_await std::move(choosing);
    if (!self)
        co_return;
    // The list cannot be empty here, so its first server is always available when no best one is
    // found.
    ServerModel target = list->first();
    if (!best) {
        log.log(kTag, QStringLiteral("autoConnect: selectBestServer retorno null, usando primer servidor"));
    } else {
        target = *best;
        log.log(kTag, QStringLiteral("autoConnect: conectando a ") + target.name);
    }
    // The protocol is read after the waits, so a choice made in the settings during them counts.
    auto connecting = connect(target, m_status.selectedProtocol);
    co_await std::move(connecting);
}

// ---- disconnect ----------------------------------------------------------------------------------

QCoro::Task<> ConnectionNotifier::disconnect(bool userInitiated) {
    // Only Disconnected returns early. From Error or Connecting the whole teardown runs, since the
    // engine may still hold something.
    if (m_status.state == VpnConnectionState::Disconnected)
        co_return;
    QPointer<ConnectionNotifier> self(this);
    DebugLog &log = DebugLog::instance();
    VpnService &vpn = m_vpn;
    AddressLookup &ip = m_ip;
    Clock &clock = m_clock;
    const Timings timings = m_timings;
    ++m_attempt; // whatever attempt runs is stale from here on
    // switchTo and retry pass false, so their teardown is not recorded as the user's wish to stay
    // disconnected.
    if (userInitiated)
        m_reconnect->markUserDisconnected();
    ConnectionStatus leaving = m_status;
    leaving.state = VpnConnectionState::Disconnecting;
    setStatus(leaving);
    m_vpn.resetStatsStream();
    // Stopped before the engine is asked to disconnect, so that no new status query starts while
    // the tunnel goes down on purpose.
    stopMonitoring();
    m_monitor->reset();

    try {
        // The wait is bounded. Running out of time, like the exceptions caught below, is only
        // logged, and the status still reaches Disconnected, so an engine that does not answer
        // cannot leave the user stuck in Disconnecting.
        auto race = withTimeout(clock, vpn.disconnect(), timings.engineDisconnectLimit);
        const bool answered = co_await std::move(race);
        if (!answered) {
            log.log(kTag, QStringLiteral("Disconnect timed out, forcing disconnected state"));
            log.error(kTag, QStringLiteral("Desconexion VPN timeout (ignorado, forzando estado)"));
        }
    } catch (const VpnException &e) {
        log.log(kTag, QStringLiteral("Disconnect error: ") + e.message());
        log.error(kTag, QStringLiteral("Error al desconectar VPN (ignorado)"), e.message());
    } catch (const std::exception &e) {
        log.log(kTag, QStringLiteral("Disconnect unexpected error: ") + DebugLog::describe(e));
        log.error(kTag, QStringLiteral("Error inesperado al desconectar VPN (ignorado)"), e);
    }
    if (!self)
        co_return;

    std::optional<QString> realIp;
    ip.invalidate();
    try {
        auto race = withTimeout(clock, ip.fetchRealIp(true), timings.realIpRefreshLimit);
        const auto found = co_await std::move(race);
        // There are two layers of optional: an empty outer one means the time ran out and is
        // logged, an empty inner one means the lookup ended without an address. In both cases the
        // previous real address is kept below.
        if (!found)
            log.error(kTag, QStringLiteral("Error al obtener IP real tras desconexion (ignorado)"));
        else if (*found)
            realIp = *found;
    } catch (const std::exception &e) {
        log.error(kTag, QStringLiteral("Error al obtener IP real tras desconexion (ignorado)"), e);
    }
    if (!self)
        co_return;

    // Starting from a default status drops the server, the VPN address, the error and the fallback
    // counters; just the fields copied here survive. They are read from m_status again, not from
    // the copy made before the waits, because settings may have changed since.
    ConnectionStatus fresh;
    fresh.state = VpnConnectionState::Disconnected;
    fresh.realIp = realIp ? realIp : m_status.realIp;
    fresh.selectedProtocol = m_status.selectedProtocol;
    fresh.killSwitchEnabled = m_status.killSwitchEnabled;
    fresh.adBlockEnabled = m_status.adBlockEnabled;
    setStatus(fresh);
    log.log(kTag, QStringLiteral("Estado cambiado a desconectado"));
    m_widget.clearWidgetState();
}

// ---- settings ------------------------------------------------------------------------------------

QCoro::Task<> ConnectionNotifier::setKillSwitch(bool enabled) {
    // The status is not set here: the kill switch announces a change itself and followKillSwitch
    // copies it.
    auto applying = m_killSwitch.set(enabled);
    co_await std::move(applying);
}

QCoro::Task<> ConnectionNotifier::setKillSwitchForSession(bool enabled) {
    auto applying = m_killSwitch.setForSession(enabled);
    co_await std::move(applying);
}

QCoro::Task<> ConnectionNotifier::switchTo(ServerModel server, VpnProtocol protocol) {
    QPointer<ConnectionNotifier> self(this);
    // Has to finish first, because connect() ignores requests while the status is busy. With
    // false, the handler is not told that the user left.
    auto leaving = disconnect(false);
    co_await std::move(leaving);
    if (!self)
        co_return;
    auto connecting = connect(std::move(server), protocol);
    co_await std::move(connecting);
}

QCoro::Task<> ConnectionNotifier::retry() {
    // Taken before the disconnect, which forgets the selection.
    const std::optional<ServerModel> server = m_status.selectedServer;
    const VpnProtocol protocol = m_status.selectedProtocol;
    // Without a remembered server, for instance after an earlier disconnect cleared it, the retry
    // falls back to choosing the best one.
    if (server) {
        auto again = switchTo(*server, protocol);
        co_await std::move(again);
        co_return;
    }
    QPointer<ConnectionNotifier> self(this);
    auto leaving = disconnect(false);
    co_await std::move(leaving);
    if (!self)
        co_return;
    auto best = autoConnect();
    co_await std::move(best);
}

QCoro::Task<> ConnectionNotifier::setXrayBinaryPath(QString path) {
    QCborMap args;
    args.insert(QStringLiteral("path"), path);
    // Any failure is swallowed, so the caller cannot tell whether the engine took the path.
    try {
        auto call = m_vpn.invokeMethod(QStringLiteral("setBinaryPath"), args);
        co_await std::move(call);
    } catch (...) {
    }
}

// ---- monitoring ----------------------------------------------------------------------------------

void ConnectionNotifier::startMonitoring() {
    m_monitor->reset();
    QPointer<ConnectionNotifier> self(this);
    // Both predicates ask the QPointer first, so they answer false once the notifier is gone
    // instead of reading a destroyed object.
    m_monitor->start([self] { return self && self->m_status.state == VpnConnectionState::Connected; },
                     [self] { return !self.isNull(); });
    const quint64 attempt = m_attempt;
    m_engineWatch = m_clock.schedule(
        m_timings.engineWatchInterval,
        [this, attempt] {
            // A query may last as long as the interval itself, so a tick that finds one still
            // running is skipped rather than starting a second.
            if (!m_watchBusy)
                spawn(watchEngine(attempt), kTag);
        },
        true);
}

void ConnectionNotifier::stopMonitoring() {
    if (m_monitor)
        m_monitor->stop();
    // The health timer is left alone here; its callback checks the state and the attempt before it
    // does anything.
    m_engineWatch.reset();
}

// The engine is the only one that knows whether the tunnel is still up; nothing else would tell
// a tunnel it dropped from a live one.
QCoro::Task<> ConnectionNotifier::watchEngine(quint64 attempt) {
    if (m_status.state != VpnConnectionState::Connected || !isCurrent(attempt))
        co_return;
    QPointer<ConnectionNotifier> self(this);
    VpnService &vpn = m_vpn;
    DebugLog &log = DebugLog::instance();
    m_watchBusy = true;
    std::optional<QString> problem;
    try {
        // No answer in time leaves the status empty and is taken as no news: the tunnel stays
        // shown as connected and the next tick asks again. An exception, by contrast, counts as a
        // lost tunnel.
        auto race = withTimeout(m_clock, vpn.getStatus(), m_timings.engineWatchInterval);
        const auto status = co_await std::move(race);
        if (status) {
            const QString state = status->value(QStringLiteral("state")).toString();
            // Anything but "connected" counts as a drop, including an answer without a state,
            // which is logged as "unknown".
            if (state != u"connected") {
                const QString message = status->value(QStringLiteral("errorMessage")).toString();
                problem = message.isEmpty() ? ConnectionErrors::kEngineErrorMessage : message;
                log.log(kTag, QStringLiteral("Engine reports the tunnel as ") +
                                  (state.isEmpty() ? QStringLiteral("unknown") : state));
            }
        }
    } catch (const std::exception &e) {
        problem = ConnectionErrors::kEngineErrorMessage;
        log.error(kTag, QStringLiteral("Engine status unavailable while connected"), e);
    }
    if (!self)
        co_return;
    // Cleared before the staleness test below; returning with it still set would block the queries
    // of later attempts too.
    m_watchBusy = false;
    // The answer describes the moment of the query, so state and attempt are tested again. During
    // a seamless reconnect the handler reports the outcome itself, and an interim engine state
    // must not end in an error.
    if (!problem || m_status.state != VpnConnectionState::Connected || !isCurrent(attempt) ||
        m_reconnect->seamlessInProgress())
        co_return;
    setError(*problem, attempt);
}

void ConnectionNotifier::scheduleHealthCheck() {
    const quint64 attempt = m_attempt;
    // Runs once, unlike the engine watch. The attempt is captured so that a timer left from an
    // earlier connection does not check a later one.
    m_healthTimer = m_clock.schedule(m_timings.healthCheckDelay, [this, attempt] {
        if (m_status.state == VpnConnectionState::Connected && isCurrent(attempt))
            spawn(m_healthCheck.run(), kTag);
    });
}

// ---- reconnection host ---------------------------------------------------------------------------

QCoro::Task<> ConnectionNotifier::reconnectTo(ServerModel server, VpnProtocol protocol) {
    // Unlike switchTo, this does not disconnect first, so connect() drops the request if the
    // status is busy at that moment.
    auto connecting = connect(std::move(server), protocol);
    co_await std::move(connecting);
}

void ConnectionNotifier::seamlessReconnectFailed() {
    ConnectionStatus next = m_status;
    next.state = VpnConnectionState::Error;
    setStatus(next);
}

void ConnectionNotifier::seamlessReconnectSucceeded(const std::optional<QString> &vpnIp,
                                                    VpnProtocol protocol) {
    // The tunnel may now run another protocol through another address: show what the engine says.
    ConnectionStatus next = m_status;
    // Without a reported address the one already shown stays.
    if (vpnIp && !vpnIp->isEmpty())
        next.vpnIp = vpnIp;
    next.activeProtocol = protocol;
    setStatus(next);
    // Replaces the engine watch with a new one. The attempt number has not changed, as a seamless
    // reconnect does not pass through connect().
    startMonitoring();
}

void ConnectionNotifier::clearLinks() {
    m_links->clear();
}

// ---- QML -----------------------------------------------------------------------------------------

void ConnectionNotifier::connectToServer(const QString &serverId) {
    const auto list = m_servers.currentList();
    // Without a server list, or with an id that is not in it, the call does nothing and reports
    // nothing.
    if (!list)
        return;
    for (const ServerModel &server : *list) {
        if (server.id == serverId) {
            spawn(connect(server, m_status.selectedProtocol), kTag);
            return;
        }
    }
}

void ConnectionNotifier::connectToBest() {
    spawn(autoConnect(), kTag);
}

void ConnectionNotifier::disconnectVpn(bool userInitiated) {
    // QML gets no task to wait for; the coroutine runs on its own and the result shows through the
    // status.
    spawn(disconnect(userInitiated), kTag);
}

void ConnectionNotifier::switchToServer(const QString &serverId, const QString &protocol) {
    const auto list = m_servers.currentList();
    if (!list)
        return;
    // An empty name keeps the current choice, while a name that is not recognised selects Auto.
    const VpnProtocol chosen =
        protocol.isEmpty() ? m_status.selectedProtocol : ConnectionErrors::protocolFromName(protocol);
    for (const ServerModel &server : *list) {
        if (server.id == serverId) {
            spawn(switchTo(server, chosen), kTag);
            return;
        }
    }
}

void ConnectionNotifier::retryConnection() {
    spawn(retry(), kTag);
}

void ConnectionNotifier::setKillSwitchEnabled(bool enabled) {
    spawn(setKillSwitch(enabled), kTag);
}
