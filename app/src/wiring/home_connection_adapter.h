#pragma once

#include "features/home/providers/home_connection.h"

#include <functional>

class ConnectionNotifier;
class ServersNotifier;

// The connection and servers notifiers as the home screen drives them.
class NotifierHomeConnection : public HomeConnection {
    Q_OBJECT
public:
    // The catalogue is asked for only when the list is refreshed.
    NotifierHomeConnection(ConnectionNotifier &connection, std::function<ServersNotifier &()> servers);

    HomeConnectionStatus status() const override;
    QCoro::Task<> connectTo(ServerModel server, VpnProtocol protocol) override;
    QCoro::Task<> autoConnect() override;
    QCoro::Task<> disconnect(bool userInitiated) override;
    QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol) override;
    QCoro::Task<bool> needsXrayDownload() override;
    QCoro::Task<> setXrayBinaryPath(QString path) override;
    QCoro::Task<> refreshServers() override;

private:
    ConnectionNotifier &m_connection;
    std::function<ServersNotifier &()> m_servers;
};
