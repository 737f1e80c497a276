#pragma once

#include "features/connection/connection_status.h"
#include "shared/models/vpn_models.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// What the reconnection handler needs of the connection notifier that owns it.
class ReconnectHost {
public:
    virtual ~ReconnectHost() = default;

    // The connection state now.
    virtual const ConnectionStatus &currentStatus() const = 0;
    // The normal connect command; completes when that attempt has ended.
    virtual QCoro::Task<> reconnectTo(ServerModel server, VpnProtocol protocol) = 0;
    // Three seamless attempts failed: the state becomes error, without a message.
    virtual void seamlessReconnectFailed() = 0;
    // A seamless attempt brought the tunnel back: take over what the engine reported and monitor again.
    virtual void seamlessReconnectSucceeded(const std::optional<QString> &vpnIp, VpnProtocol protocol) = 0;
    virtual void stopMonitoring() = 0;
    // The server's links (cached for a few minutes) with the user's port override applied.
    virtual QCoro::Task<VpnLinks> linksFor(QString serverId) = 0;
    virtual void clearLinks() = 0;
    // "Reconectando..." for the home screen.
    virtual void sendReconnectMessage(const QString &text) = 0;
};
