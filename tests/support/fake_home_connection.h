#pragma once

#include "features/home/providers/home_connection.h"
#include "support/test_gate.h"

#include <QStringList>

// The connection as the home screen sees it, played by the test: every command is written down
// ("connect S1 Hysteria2", "autoConnect", "disconnect user", "disconnect app", "switch S1 Auto",
// "xrayPath /p", "refresh") and ends at once, except a refresh while `holdRefresh` is set, which
// ends when the test calls finishRefresh(). A disconnect forgets the selected server, as the real
// connection does.
class FakeHomeConnection : public HomeConnection {
public:
    HomeConnectionStatus current;
    QStringList calls;
    bool needsDownload = false;
    bool holdRefresh = false;

    HomeConnectionStatus status() const override { return current; }

    // Publishes a new status.
    void drive(VpnConnectionState state, std::optional<QString> serverName = std::nullopt) {
        current.state = state;
        current.serverName = std::move(serverName);
        emit changed();
    }
    void driveReconnectMessage(const QString &text) { emit reconnectMessage(text); }
    void finishRefresh() { m_refresh.open(true); }

    QCoro::Task<> connectTo(ServerModel server, VpnProtocol protocol) override {
        calls << QStringLiteral("connect %1 %2").arg(server.id, vpnProtocolDisplayName(protocol));
        co_return;
    }
    QCoro::Task<> autoConnect() override {
        calls << QStringLiteral("autoConnect");
        co_return;
    }
    QCoro::Task<> disconnect(bool userInitiated) override {
        calls << (userInitiated ? QStringLiteral("disconnect user") : QStringLiteral("disconnect app"));
        current.selectedServer.reset();
        co_return;
    }
    QCoro::Task<> switchTo(ServerModel server, VpnProtocol protocol) override {
        calls << QStringLiteral("switch %1 %2").arg(server.id, vpnProtocolDisplayName(protocol));
        co_return;
    }
    QCoro::Task<bool> needsXrayDownload() override { co_return needsDownload; }
    QCoro::Task<> setXrayBinaryPath(QString path) override {
        calls << QStringLiteral("xrayPath ") + path;
        co_return;
    }
    QCoro::Task<> refreshServers() override {
        calls << QStringLiteral("refresh");
        if (holdRefresh)
            co_await m_refresh.wait();
    }

private:
    TestGate<bool> m_refresh;
};
