#pragma once

#include "shared/models/server_model.h"
#include "shared/models/vpn_enums.h"

#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;

// The connection as the catalogue's quick views (the server sheet, the quick card, the selected
// server's card) see it, without depending on the connection feature: the composition root hands
// out the implementation over the connection notifier. changed() follows the state, the selected
// server and the selected protocol.
class ServerConnection : public QObject {
    Q_OBJECT

public:
    ~ServerConnection() override = default;

    static std::unique_ptr<ServerConnection> provide(AppScope &scope);

    virtual VpnConnectionState state() const = 0;
    virtual std::optional<ServerModel> selectedServer() const = 0;
    virtual VpnProtocol selectedProtocol() const = 0;

    // Completes when the attempt has ended; never fails. Busy states leave it unchanged.
    virtual QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) = 0;
    // Disconnects (not the person's own disconnection), then connects.
    virtual QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol) = 0;

signals:
    void changed();

protected:
    ServerConnection() = default;
};
