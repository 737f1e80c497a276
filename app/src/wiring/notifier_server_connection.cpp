/*
 * Relays the connection to the server views and filters its change signal. The stored state,
 * server and protocol serve only to decide whether to signal; the getters read the live status.
 */
#include "wiring/notifier_server_connection.h"

#include "core/scope/app_scope.h"
#include "features/connection/connection_notifier.h"

namespace {
// Equal when both are empty or both hold servers with the same fields. Presence is compared first,
// so b is dereferenced only when it holds a value.
bool sameServer(const std::optional<ServerModel> &a, const std::optional<ServerModel> &b) {
    return a.has_value() == b.has_value() && (!a || a->sameFields(*b));
}
} // namespace

NotifierServerConnection::NotifierServerConnection(ConnectionNotifier &connection)
    : m_connection(connection), m_state(connection.status().state),
      m_selected(connection.status().selectedServer), m_protocol(connection.status().selectedProtocol) {
    QObject::connect(&m_connection, &ConnectionNotifier::changed, this, [this] {
        const ConnectionStatus &s = m_connection.status();
        if (s.state == m_state && sameServer(s.selectedServer, m_selected) &&
            s.selectedProtocol == m_protocol)
            return;
        // The stored values are updated before the signal, so a change set off by a listener is
        // compared with the new ones. Going from one server to another in the same state signals
        // once; a further update with the same three values is silent.
        m_state = s.state;
        m_selected = s.selectedServer;
        m_protocol = s.selectedProtocol;
        emit changed();
    });
}

VpnConnectionState NotifierServerConnection::state() const {
    return m_connection.status().state;
}

std::optional<ServerModel> NotifierServerConnection::selectedServer() const {
    return m_connection.status().selectedServer;
}

VpnProtocol NotifierServerConnection::selectedProtocol() const {
    return m_connection.status().selectedProtocol;
}

QCoro::Task<> NotifierServerConnection::connect(ServerModel server, VpnProtocol protocol) {
    return m_connection.connect(std::move(server), protocol);
}

QCoro::Task<> NotifierServerConnection::switchTo(ServerModel server, VpnProtocol protocol) {
    return m_connection.switchTo(std::move(server), protocol);
}

std::unique_ptr<ServerConnection> ServerConnection::provide(AppScope &scope) {
    return std::make_unique<NotifierServerConnection>(scope.get<ConnectionNotifier>());
}
