/*
 * Lets the home screen drive the connection through one object: commands return the notifier's own
 * tasks, two signals are relayed, and the status is read afresh at each call. The servers notifier
 * is reached through a stored function, called at each refresh.
 */
#include "wiring/home_connection_adapter.h"

#include "core/scope/app_scope.h"
#include "features/connection/connection_notifier.h"
#include "features/servers/providers/servers_notifier.h"

NotifierHomeConnection::NotifierHomeConnection(ConnectionNotifier &connection,
                                               std::function<ServersNotifier &()> servers)
    : m_connection(connection), m_servers(std::move(servers)) {
    // Relayed without comparing with an earlier status, so listeners are also told of changes in
    // fields that status() leaves out.
    QObject::connect(&connection, &ConnectionNotifier::changed, this, &HomeConnection::changed);
    QObject::connect(&connection, &ConnectionNotifier::reconnectMessage, this,
                     &HomeConnection::reconnectMessage);
}

std::unique_ptr<HomeConnection> HomeConnection::provide(AppScope &scope) {
    // The function keeps a reference to the scope, so the scope must outlive the adapter.
    return std::make_unique<NotifierHomeConnection>(
        scope.get<ConnectionNotifier>(),
        [&scope]() -> ServersNotifier & { return scope.get<ServersNotifier>(); });
}

HomeConnectionStatus NotifierHomeConnection::status() const {
    const ConnectionStatus &s = m_connection.status();
    // Filled by position: the order here must match the fields of HomeConnectionStatus.
    return {s.state, s.serverName, s.selectedServer, s.selectedProtocol};
}

QCoro::Task<> NotifierHomeConnection::connectTo(ServerModel server, VpnProtocol protocol) {
    return m_connection.connect(std::move(server), protocol);
}

QCoro::Task<> NotifierHomeConnection::autoConnect() {
    return m_connection.autoConnect();
}

QCoro::Task<> NotifierHomeConnection::disconnect(bool userInitiated) {
    return m_connection.disconnect(userInitiated);
}

QCoro::Task<> NotifierHomeConnection::switchTo(ServerModel server, VpnProtocol protocol) {
    return m_connection.switchTo(std::move(server), protocol);
}

QCoro::Task<bool> NotifierHomeConnection::needsXrayDownload() {
    return m_connection.needsXrayDownload();
}

QCoro::Task<> NotifierHomeConnection::setXrayBinaryPath(QString path) {
    return m_connection.setXrayBinaryPath(std::move(path));
}

QCoro::Task<> NotifierHomeConnection::refreshServers() {
    return m_servers().refreshServers();
}
