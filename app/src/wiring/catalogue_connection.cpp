/*
 * Forwards the onboarding step's calls to the servers and connection notifiers. The connection's
 * broad change signal is narrowed by comparing each new state with the last one seen.
 */
#include "wiring/catalogue_connection.h"

#include "features/connection/connection_notifier.h"
#include "features/servers/providers/servers_notifier.h"

CatalogueConnection::CatalogueConnection(ServersNotifier &servers, ConnectionNotifier &connection)
    : m_servers(servers), m_connection(connection), m_lastState(connection.status().state) {
    QObject::connect(&m_connection, &ConnectionNotifier::changed, this, [this] {
        if (m_connection.status().state == m_lastState)
            return;
        // Stored before the emit, so a listener that sets off another change is compared with the
        // new state, not the old one.
        m_lastState = m_connection.status().state;
        emit connectionStateChanged();
    });
}

QCoro::Task<> CatalogueConnection::refreshServers() {
    return m_servers.refreshServers();
}

QCoro::Task<std::optional<ServerModel>> CatalogueConnection::selectBestServer() {
    return m_servers.selectBestServer();
}

QCoro::Task<> CatalogueConnection::connect(ServerModel server, VpnProtocol protocol) {
    return m_connection.connect(std::move(server), protocol);
}

VpnConnectionState CatalogueConnection::connectionState() const {
    return m_connection.status().state;
}
