/*
 * Converts the protocol and connection-state enumerations to text and, for protocols, back again.
 * The two protocol switches hold the spellings; the reverse lookups walk kAllVpnProtocols and
 * compare against what those switches return, so there is no second table to keep in step. A new
 * protocol therefore needs a case in both switches and an entry in that array. The two prefixed
 * forms are built on the plain names.
 */
#include "shared/models/vpn_enums.h"

QString vpnProtocolName(VpnProtocol protocol) {
    switch (protocol) {
    case VpnProtocol::Auto:
        return QStringLiteral("auto");
    case VpnProtocol::VlessReality:
        return QStringLiteral("vlessReality");
    case VpnProtocol::Hysteria2:
        return QStringLiteral("hysteria2");
    case VpnProtocol::Cdn:
        return QStringLiteral("cdn");
    case VpnProtocol::Wireguard:
        return QStringLiteral("wireguard");
    case VpnProtocol::AmneziaWg:
        return QStringLiteral("amneziaWg");
    }
    // Reached for a value outside the enumeration, such as a cast integer; vpnProtocolText then
    // yields just "VpnProtocol.".
    return {};
}

QString vpnProtocolDisplayName(VpnProtocol protocol) {
    switch (protocol) {
    case VpnProtocol::Auto:
        return QStringLiteral("Auto");
    case VpnProtocol::VlessReality:
        return QStringLiteral("VLESS+Reality");
    case VpnProtocol::Hysteria2:
        return QStringLiteral("Hysteria2");
    case VpnProtocol::Cdn:
        return QStringLiteral("CDN");
    case VpnProtocol::Wireguard:
        return QStringLiteral("WireGuard");
    case VpnProtocol::AmneziaWg:
        return QStringLiteral("AmneziaWG");
    }
    return {};
}

QString vpnProtocolText(VpnProtocol protocol) {
    return QStringLiteral("VpnProtocol.") + vpnProtocolName(protocol);
}

// The comparison is exact and case-sensitive: "wireguard" gives Wireguard, "WireGuard" gives
// nullopt.
std::optional<VpnProtocol> vpnProtocolFromName(const QString &name) {
    for (const VpnProtocol protocol : kAllVpnProtocols) {
        if (vpnProtocolName(protocol) == name)
            return protocol;
    }
    return std::nullopt;
}

// Takes the display spelling, not the engine's: "VLESS+Reality" is found, "vlessReality" is not.
std::optional<VpnProtocol> vpnProtocolFromDisplayName(const QString &displayName) {
    for (const VpnProtocol protocol : kAllVpnProtocols) {
        if (vpnProtocolDisplayName(protocol) == displayName)
            return protocol;
    }
    return std::nullopt;
}

QString vpnConnectionStateName(VpnConnectionState state) {
    switch (state) {
    case VpnConnectionState::Disconnected:
        return QStringLiteral("disconnected");
    case VpnConnectionState::Connecting:
        return QStringLiteral("connecting");
    case VpnConnectionState::Connected:
        return QStringLiteral("connected");
    case VpnConnectionState::Disconnecting:
        return QStringLiteral("disconnecting");
    case VpnConnectionState::Error:
        return QStringLiteral("error");
    }
    return {};
}

QString vpnConnectionStateText(VpnConnectionState state) {
    return QStringLiteral("VpnConnectionState.") + vpnConnectionStateName(state);
}
