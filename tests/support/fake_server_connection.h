#pragma once

#include "features/servers/providers/server_connection.h"

#include <QList>
#include <QString>

// The connection as the server sheet and cards see it, played by the test: it records each
// command (with the server and protocol it was given) and changes nothing by itself.
class FakeServerConnection : public ServerConnection {
public:
    struct Call {
        QString command; // "connect" or "switchTo"
        QString serverId;
        VpnProtocol protocol;
    };

    VpnConnectionState state() const override { return m_state; }
    std::optional<ServerModel> selectedServer() const override { return m_selected; }
    VpnProtocol selectedProtocol() const override { return m_protocol; }

    QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) override {
        calls.append({QStringLiteral("connect"), server.id, protocol});
        co_return;
    }
    QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol) override {
        calls.append({QStringLiteral("switchTo"), server.id, protocol});
        co_return;
    }

    void set(VpnConnectionState state, std::optional<ServerModel> selected = std::nullopt,
             VpnProtocol protocol = VpnProtocol::Auto) {
        m_state = state;
        m_selected = std::move(selected);
        m_protocol = protocol;
        emit changed();
    }

    QList<Call> calls;

private:
    VpnConnectionState m_state = VpnConnectionState::Disconnected;
    std::optional<ServerModel> m_selected;
    VpnProtocol m_protocol = VpnProtocol::Auto;
};
