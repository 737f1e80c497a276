/*
 * Moves the connection into streaming mode and back by driving the connection notifier's kill
 * switch, disconnect and connect calls. enable() and disable() share one shape: wait for the turn,
 * run runEnable() or runDisable(), then hand the turn on. runEnable() records the present
 * selection in m_state, where runDisable() later finds the server and protocol to return to. After
 * a call to the connection a QPointer is tested before members are touched again, since the
 * notifier may be gone by then.
 */
#include "features/connection/streaming_mode_notifier.h"

#include "core/async/spawn.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/connection/connection_notifier.h"
#include "shared/providers/server_catalog.h"

#include <QPointer>

#include <QCoroSignal>

#include <algorithm>

namespace {
const QString kTag = QStringLiteral("STREAMING");
const QString kHysteria2 = QStringLiteral("hysteria2");

// The lower value wins in runEnable(): CPU 40 and RAM 60 give 50, which beats 30 and 80 with 55.
double meanLoad(const ServerModel &server) {
    return (server.cpuLoad + server.ramLoad) / 2;
}
} // namespace

StreamingModeNotifier::StreamingModeNotifier(ConnectionNotifier &connection, ServerCatalog &servers,
                                             PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_connection(connection), m_servers(servers), m_prefs(prefs) {}

StreamingModeNotifier::~StreamingModeNotifier() = default;

void StreamingModeNotifier::setState(StreamingModeState next) {
    // An equal state is dropped, so changed() fires only when some field really differs.
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<> StreamingModeNotifier::waitTurn() {
    // A loop, not a single wait: one workDone() wakes every waiting call, the first to resume
    // takes the turn, and the others find m_working set again.
    while (m_working)
        co_await qCoro(this, &StreamingModeNotifier::workDone);
    m_working = true;
}

void StreamingModeNotifier::endTurn() {
    // Cleared before the signal, because a call woken by it tests m_working first.
    m_working = false;
    emit workDone();
}

QCoro::Task<> StreamingModeNotifier::toggle() {
    // Decided now, as the person saw the mode when they tapped.
    if (!m_state.isEnabled) {
        auto on = enable();
        co_await std::move(on);
    } else {
        // A second tap while enable() is still connecting comes here, since runEnable() sets the
        // state before its first wait; the call then queues for its turn.
        auto off = disable();
        co_await std::move(off);
    }
}

QCoro::Task<> StreamingModeNotifier::enable() {
    QPointer<StreamingModeNotifier> self(this);
    auto turn = waitTurn();
    co_await std::move(turn);
    auto work = runEnable();
    co_await std::move(work);
    if (self)
        endTurn();
}

QCoro::Task<> StreamingModeNotifier::disable() {
    QPointer<StreamingModeNotifier> self(this);
    auto turn = waitTurn();
    co_await std::move(turn);
    auto work = runDisable();
    co_await std::move(work);
    if (self)
        endTurn();
}

QCoro::Task<> StreamingModeNotifier::runEnable() {
    QPointer<StreamingModeNotifier> self(this);
    const ConnectionStatus status = m_connection.status();
    // No list counts as an empty one: no server is found and the connection stays as it is.
    const QList<ServerModel> list = m_servers.currentList().value_or(QList<ServerModel>{});

    StreamingModeState next;
    next.isEnabled = true;
    next.previousProtocol = status.selectedProtocol;
    next.previousKillSwitch = status.killSwitchEnabled;
    // With no server selected now, the id remembered earlier is kept.
    next.previousServerId =
        status.selectedServer ? std::optional<QString>(status.selectedServer->id) : m_state.previousServerId;
    // Published before the search, so the mode reads as on even when no fitting server turns up.
    setState(next);

    std::optional<ServerModel> best;
    for (const ServerModel &server : list) {
        if (!server.supportsProtocol(kHysteria2) || !server.isHealthy())
            continue;
        // Strictly less, so the earlier server in the list wins a tie.
        if (!best || meanLoad(server) < meanLoad(*best))
            best = server;
    }
    if (!best)
        co_return;

    if (status.killSwitchEnabled) {
        try {
            auto off = m_connection.setKillSwitchForSession(false);
            co_await std::move(off);
        } catch (const std::exception &) {
            // The engine keeps its position; the status shows it.
        }
        if (!self)
            co_return;
    }
    // Asked afresh, as the copy taken at the start may be out of date after the wait.
    if (m_connection.status().state == VpnConnectionState::Connected) {
        auto leaving = m_connection.disconnect(false);
        co_await std::move(leaving);
        if (!self)
            co_return;
    }
    auto connecting = m_connection.connect(*best, VpnProtocol::Hysteria2);
    co_await std::move(connecting);
}

QCoro::Task<> StreamingModeNotifier::runDisable() {
    QPointer<StreamingModeNotifier> self(this);
    // A call that waited its turn may find the mode already off, with nothing to put back.
    if (!m_state.isEnabled)
        co_return;
    const StreamingModeState before = m_state;

    // The stored setting is the person's choice; the position may be ours.
    const bool wanted = m_prefs.get(Prefs::killSwitch);
    if (wanted != m_connection.status().killSwitchEnabled) {
        try {
            auto restoring = m_connection.setKillSwitchForSession(wanted);
            co_await std::move(restoring);
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }

    if (before.previousServerId) {
        const QList<ServerModel> list = m_servers.currentList().value_or(QList<ServerModel>{});
        const auto found = std::find_if(list.cbegin(), list.cend(), [&](const ServerModel &server) {
            return server.id == *before.previousServerId;
        });
        // A server no longer in the catalogue is not reconnected; the connection stays where it is
        // and only the mode is cleared.
        if (found != list.cend()) {
            const ServerModel server = *found;
            if (m_connection.status().state == VpnConnectionState::Connected) {
                auto leaving = m_connection.disconnect(false);
                co_await std::move(leaving);
                if (!self)
                    co_return;
            }
            auto connecting =
                m_connection.connect(server, before.previousProtocol.value_or(VpnProtocol::Auto));
            co_await std::move(connecting);
            if (!self)
                co_return;
        }
    }
    // Cleared last, so isEnabled stays true until the way back is finished.
    setState(StreamingModeState{});
}

void StreamingModeNotifier::toggleMode() {
    spawn(toggle(), kTag);
}

void StreamingModeNotifier::disableMode() {
    spawn(disable(), kTag);
}
