#pragma once

#include "features/servers/providers/server_connection.h"

class ConnectionNotifier;

// The connection notifier as the server sheet and the server cards see it; tells of a change of
// the state, the selected server or the selected protocol (not of every status change, such as
// the speed figures).
class NotifierServerConnection : public ServerConnection {
public:
    explicit NotifierServerConnection(ConnectionNotifier &connection);

    VpnConnectionState state() const override;
    std::optional<ServerModel> selectedServer() const override;
    VpnProtocol selectedProtocol() const override;
    QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) override;
    QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol) override;

private:
    ConnectionNotifier &m_connection;
    VpnConnectionState m_state;
    std::optional<ServerModel> m_selected;
    VpnProtocol m_protocol;
};
