#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The protocol and connection-state enumerations. Their order is their index, which other code
// switches on; do not reorder.
namespace VpnEnums {
Q_NAMESPACE
QML_ELEMENT

//  index  member        engine name      display name
//  0      Auto          "auto"           "Auto"
//  1      VlessReality  "vlessReality"   "VLESS+Reality"
//  2      Hysteria2     "hysteria2"      "Hysteria2"
//  3      Cdn           "cdn"            "CDN"
//  4      Wireguard     "wireguard"      "WireGuard"
//  5      AmneziaWg     "amneziaWg"      "AmneziaWG"
enum class VpnProtocol { Auto, VlessReality, Hysteria2, Cdn, Wireguard, AmneziaWg };
Q_ENUM_NS(VpnProtocol)

//  disconnected (0) -> connecting (1) -> connected (2) -> disconnecting (3); error (4)
enum class VpnConnectionState { Disconnected, Connecting, Connected, Disconnecting, Error };
Q_ENUM_NS(VpnConnectionState)

} // namespace VpnEnums

using VpnEnums::VpnConnectionState;
using VpnEnums::VpnProtocol;

inline constexpr VpnProtocol kAllVpnProtocols[] = {VpnProtocol::Auto,      VpnProtocol::VlessReality,
                                                   VpnProtocol::Hysteria2, VpnProtocol::Cdn,
                                                   VpnProtocol::Wireguard, VpnProtocol::AmneziaWg};

// The member's name ("vlessReality"): what the tunnel engine is told.
QString vpnProtocolName(VpnProtocol protocol);
// What a person sees and what the debug log shows ("VLESS+Reality").
QString vpnProtocolDisplayName(VpnProtocol protocol);
// "VpnProtocol." + name.
QString vpnProtocolText(VpnProtocol protocol);
std::optional<VpnProtocol> vpnProtocolFromName(const QString &name);
std::optional<VpnProtocol> vpnProtocolFromDisplayName(const QString &displayName);

// The member's name ("connecting").
QString vpnConnectionStateName(VpnConnectionState state);
// "VpnConnectionState." + name.
QString vpnConnectionStateText(VpnConnectionState state);
