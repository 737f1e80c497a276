/*
 * Keeps the fixed list of ports for each protocol and finds which protocol a pinned port applies
 * to. The lookup goes by a stored protocol name first and searches the lists only when no name was
 * stored.
 */
#include "shared/models/protocol_ports.h"

#include "shared/models/vpn_links.h"

namespace ProtocolPorts {

namespace {
PortOption automatic() {
    return {QStringLiteral("Auto"), 0, true};
}
} // namespace

const QList<PortOption> &options(VpnProtocol protocol) {
    // The lists are static, so the returned references stay valid after the call.
    static const QList<PortOption> none;
    static const QList<PortOption> vless = {
        automatic(),
        {QStringLiteral("443 (HTTPS)"), 443},
        {QStringLiteral("2096"), 2096},
        {QStringLiteral("993 (IMAPS)"), 993},
        {QStringLiteral("853 (DNS-TLS)"), 853},
        {QStringLiteral("2087"), 2087},
        {QStringLiteral("8443"), 8443},
        {QStringLiteral("8843"), 8843},
        {QStringLiteral("80 (Restricted)"), 80},
        {QStringLiteral("8080 (Restricted)"), 8080},
    };
    static const QList<PortOption> hysteria = {
        automatic(), {QStringLiteral("4443 (UDP)"), 4443}, {QStringLiteral("8443 (UDP)"), 8443}};
    static const QList<PortOption> cdn = {automatic(), {QStringLiteral("443 (WebSocket)"), 443}};
    static const QList<PortOption> wireguard = {automatic(), {QStringLiteral("51820 (UDP)"), 51820}};
    static const QList<PortOption> amnezia = {automatic(), {QStringLiteral("51821 (UDP)"), 51821}};
    switch (protocol) {
    case VpnProtocol::Auto:
        return none;
    case VpnProtocol::VlessReality:
        return vless;
    case VpnProtocol::Hysteria2:
        return hysteria;
    case VpnProtocol::Cdn:
        return cdn;
    case VpnProtocol::Wireguard:
        return wireguard;
    case VpnProtocol::AmneziaWg:
        return amnezia;
    }
    return none;
}

std::optional<VpnProtocol> owner(qint64 port, const std::optional<QString> &storedProtocol) {
    // Comes before the search because the automatic options carry port 0, which would otherwise
    // match.
    if (port < VpnLinks::kMinPort || port > VpnLinks::kMaxPort)
        return std::nullopt;
    // A stored name decides alone: the port is not looked up in its list, and an unknown name or
    // Auto gives none instead of starting the search.
    if (storedProtocol) {
        const auto named = vpnProtocolFromDisplayName(*storedProtocol);
        if (!named || *named == VpnProtocol::Auto)
            return std::nullopt;
        return named;
    }
    // 8443 is in both the vless and hysteria lists, so the order of kAllVpnProtocols settles it;
    // 1234 is in none and falls through to VlessReality.
    for (const VpnProtocol protocol : kAllVpnProtocols) {
        for (const PortOption &option : options(protocol)) {
            if (option.port == port)
                return protocol;
        }
    }
    return VpnProtocol::VlessReality;
}

} // namespace ProtocolPorts
