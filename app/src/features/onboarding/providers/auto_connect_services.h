#pragma once

#include "shared/models/vpn_models.h"

#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;

// What the auto-connect step uses of the server catalogue and of the connection. The running app
// adapts the servers and connection notifiers to it in the composition root; tests play it.
class AutoConnectServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Reloads the catalogue bypassing every cache; never fails (a failed load ends in the
    // catalogue's own state).
    virtual QCoro::Task<> refreshServers() = 0;
    // The recommended server of the loaded list; none when nothing (or an empty list) is loaded.
    virtual QCoro::Task<std::optional<ServerModel>> selectBestServer() = 0;
    // Completes when the attempt has ended; never fails. Does nothing while another attempt or a
    // disconnection is under way.
    virtual QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) = 0;
    virtual VpnConnectionState connectionState() const = 0;

    static std::unique_ptr<AutoConnectServices> provide(AppScope &scope);

signals:
    void connectionStateChanged();
};
