#pragma once

#include "core/channel/event_channel.h"
#include "core/channel/method_channel.h"

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class ChannelMessenger;
class StatsStream;

// The client's one way to the tunnel engine: the method channel "com.qorvane.vpn" and the event
// channel "com.qorvane.vpn/stats". One per run, from the provider scope.
//
// Failures of the calls:
// - VpnException: the engine answered with an error; its code, and its message or the method's
//   fixed text ("Connection failed", "Disconnect failed", "Status query failed",
//   "Kill switch update failed");
// - MissingHandler: no engine runs, or it does not implement the method;
// - ChannelError: anything else (connection lost mid-call, a result of the wrong shape).
//
// The methods are virtual so that tests can stand a scripted engine in its place.
class VpnService {
public:
    static inline const QString kMethodChannel = QStringLiteral("com.qorvane.vpn");
    static inline const QString kStatsChannel = QStringLiteral("com.qorvane.vpn/stats");

    // What "connect" brings up. The optional texts are sent only when present.
    struct ConnectArgs {
        QString vlessUri = {}; // always sent, even when empty
        QString serverId = {}; // the server's id
        QString protocol = {}; // "vlessReality", "hysteria2", "cdn", "wireguard", "amneziaWg"
        std::optional<QString> hysteria2Uri = {}; // the server's Hysteria2 link
        std::optional<QString> cdnUri = {};       // the server's CDN link
        std::optional<QString> wgConfig = {};     // the server's WireGuard configuration
        std::optional<QString> awgConfig = {};    // the server's AmneziaWG configuration
    };

    explicit VpnService(ChannelMessenger &messenger);
    virtual ~VpnService();
    VpnService(const VpnService &) = delete;
    VpnService &operator=(const VpnService &) = delete;

    // The engine's boolean answer; an absent answer counts as false. Success of the tunnel is
    // judged by polling getStatus, not by this value.
    virtual QCoro::Task<bool> connect(ConnectArgs args);
    virtual QCoro::Task<> disconnect();
    // A map with at least "state" when the engine gave one; {"state": "disconnected"} when the
    // engine gave no result. A result that is not a map fails with ChannelError.
    virtual QCoro::Task<QCborMap> getStatus();
    virtual QCoro::Task<> setKillSwitch(bool enabled);
    // Permission to run a VPN needs nothing on this platform: true at once, no engine traffic.
    virtual QCoro::Task<bool> prepareVpn();

    // Any other method of "com.qorvane.vpn" (the settings methods "setDns", "setBlockAds",
    // "getSplitTunnelApps", "setSplitTunnelApp", "getCurrentSsid", "setBinaryPath"). An engine
    // error fails with VpnException (the engine's message, or method + " failed").
    virtual QCoro::Task<QCborValue> invokeMethod(QString method, std::optional<QCborMap> args = std::nullopt);

    // The speed events, converted. The same stream is returned until resetStatsStream(); the
    // first read after a reset subscribes again. Listeners of an earlier stream stay on it.
    virtual std::shared_ptr<StatsStream> statsStream();
    virtual void resetStatsStream();

    // The "connect" argument map: "vlessUri", "serverId", "protocol", then "hysteria2Uri",
    // "cdnUri", "wgConfig", "awgConfig", each of the last four only when present.
    static QCborMap connectArguments(const ConnectArgs &args);
    // The reading of a "getStatus" result (see getStatus()).
    static QCborMap statusFromResult(const QCborValue &result);
    // The reading of a "connect" result: true only for the boolean true; absent or anything else
    // counts as false and is never a failure.
    static bool connectedFromResult(const QCborValue &result);

    static std::unique_ptr<VpnService> provide(AppScope &scope);

private:
    MethodChannel m_methods;
    EventChannel m_stats;
    std::shared_ptr<StatsStream> m_statsStream;
};
