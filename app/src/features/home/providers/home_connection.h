#pragma once

#include "shared/models/vpn_models.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;

// What the home screen reads of the connection at one moment.
struct HomeConnectionStatus {
    VpnConnectionState state = VpnConnectionState::Disconnected;
    std::optional<QString> serverName;
    std::optional<ServerModel> selectedServer;
    VpnProtocol selectedProtocol = VpnProtocol::Auto;
};

// The connection and the catalogue as the home screen drives them, without depending on either
// feature; the composition root hands out the implementation over their notifiers.
class HomeConnection : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<HomeConnection> provide(AppScope &scope);

    virtual HomeConnectionStatus status() const = 0;
    virtual QCoro::Task<> connectTo(ServerModel server, VpnProtocol protocol) = 0;
    // The best server of the catalogue.
    virtual QCoro::Task<> autoConnect() = 0;
    virtual QCoro::Task<> disconnect(bool userInitiated) = 0;
    // Takes server and protocol before a disconnect that is not the person's, then connects.
    virtual QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol) = 0;
    virtual QCoro::Task<bool> needsXrayDownload() = 0;
    virtual QCoro::Task<> setXrayBinaryPath(QString path) = 0;
    virtual QCoro::Task<> refreshServers() = 0;

signals:
    // Any field of the status changed.
    void changed();
    // A reconnection after a network change has started ("Reconectando...").
    void reconnectMessage(const QString &text);
};
