#pragma once

#include "features/onboarding/providers/auto_connect_services.h"

class ConnectionNotifier;
class ServersNotifier;

// The servers and connection notifiers as the onboarding's auto-connect step sees them; tells of
// a change of the connection's state only (not of every status change).
class CatalogueConnection : public AutoConnectServices {
public:
    CatalogueConnection(ServersNotifier &servers, ConnectionNotifier &connection);

    QCoro::Task<> refreshServers() override;
    QCoro::Task<std::optional<ServerModel>> selectBestServer() override;
    QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) override;
    VpnConnectionState connectionState() const override;

private:
    ServersNotifier &m_servers;
    ConnectionNotifier &m_connection;
    VpnConnectionState m_lastState;
};
