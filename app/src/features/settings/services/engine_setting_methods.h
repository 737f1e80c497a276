#pragma once

#include <QCborMap>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class VpnService;

// One app the engine can route around the tunnel, as "getSplitTunnelApps" lists it. Every entry
// of the engine's map is optional.
struct SplitTunnelApp {
    std::optional<QString> packageName;
    std::optional<QString> appName;
    std::optional<bool> enabled;

    bool operator==(const SplitTunnelApp &) const = default;
};

// The settings' calls to the tunnel engine on "com.qorvane.vpn" (the kill switch has its own
// owner, KillSwitch). Method names and argument keys:
//
// | method               | argument                                 | result                      |
// |----------------------|------------------------------------------|-----------------------------|
// | "setDns"             | {"server": text, exactly as stored}      | -                           |
// | "setBlockAds"        | {"enabled": bool}                        | -                           |
// | "getSplitTunnelApps" | none                                     | list of maps; null = []     |
// | "setSplitTunnelApp"  | {"packageName": text, "excluded": bool}  | -                           |
// | "getCurrentSsid"     | none                                     | text; "", "<unknown ssid>", |
// |                      |                                          | "0x" = unknown              |
//
// Failures: the engine's own refusal (VpnException) of a setter is logged and swallowed; a missing
// engine or method (MissingHandler) and every other channel failure reach the caller. The two
// readers never fail: any failure reads as an empty list or an unknown network.
class EngineSettingMethods {
public:
    static QCoro::Task<> setDns(VpnService &vpn, QString server);
    static QCoro::Task<> setBlockAds(VpnService &vpn, bool enabled);
    static QCoro::Task<QList<SplitTunnelApp>> getSplitTunnelApps(VpnService &vpn);
    static QCoro::Task<> setSplitTunnelApp(VpnService &vpn, QString packageName, bool excluded);
    // The current Wi-Fi network's name, none when the engine does not know it.
    static QCoro::Task<std::optional<QString>> getCurrentSsid(VpnService &vpn);

    // Calls a setting method and waits for the engine's answer; swallows only VpnException.
    static QCoro::Task<> invokeVpnMethod(VpnService &vpn, QString method, QCborMap args);

    // The readings of the two results, apart from the channel.
    static QList<SplitTunnelApp> appsFromResult(const QCborValue &result);
    static std::optional<QString> ssidFromResult(const QCborValue &result);
};
