#pragma once

#include "core/json/json_tree.h"
#include "shared/models/vpn_enums.h"

#include <QCborMap>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// A server's connection material for this device. The links and configurations are secrets:
// they are never logged and not exposed to QML.
struct VpnLinks {
    Q_GADGET
    Q_PROPERTY(QList<int> alternativePorts MEMBER alternativePorts CONSTANT)

public:
    static constexpr int kMinPort = 1;
    static constexpr int kMaxPort = 65535;

    std::optional<QString> vlessLink;
    std::optional<QString> vlessLinkRestricted;
    std::optional<QString> vlessLinkCdn;
    std::optional<QString> hysteria2Link;
    std::optional<QString> wgConfig;
    std::optional<QString> awgConfig;
    // Further ports for the VLESS link, in the backend's order, each a real port (1..65535).
    QList<int> alternativePorts;

    // Each link and configuration must be a text when present ("cdnLink" stands in for an absent
    // "vlessLinkCdn"); a member of another kind throws ModelFormatError. alternativePorts keeps
    // integers as they are and parses any other element's text form as a decimal integer (so the
    // real 443.0 and junk count as 0), then keeps only real ports.
    static VpnLinks fromJson(const QCborMap &json);
    static VpnLinks fromJson(const JsonNode &json);
    // For maps that went through Qt's JSON parser, which cannot tell 443.0 from 443 (it keeps
    // both as the integer); prefer the QCborMap form from StrictJson::parse for backend answers.
    static VpnLinks fromJson(const QJsonObject &json);

    // A copy with the port of the four links replaced by `port`; the configurations and the
    // alternative ports stay. A port outside 1..65535 changes nothing.
    VpnLinks withPortOverride(int port) const;
    // A copy with `port` on one protocol's material only: VLESS+Reality its two VLESS links, CDN
    // its link, Hysteria2 its link, WireGuard and AmneziaWG the "Endpoint" line of their
    // configuration. Auto, or a port outside 1..65535, changes nothing.
    VpnLinks withPortFor(VpnProtocol protocol, int port) const;

    // Sets the port of `link` by editing its authority text only, so every other byte (user,
    // host, path, query, fragment, escapes) stays as it was. An absent or empty link, or one that
    // is not of the form scheme://authority..., is returned unchanged.
    static std::optional<QString> replacePort(const std::optional<QString> &link, int port);
    // Sets the port of a WireGuard-style configuration's "Endpoint = host:port" line (host may be
    // a bracketed IPv6 address); every other line stays. A configuration without such a line is
    // returned unchanged.
    static std::optional<QString> replaceEndpointPort(const std::optional<QString> &config, int port);

    friend bool operator==(const VpnLinks &a, const VpnLinks &b) {
        return a.vlessLink == b.vlessLink && a.vlessLinkRestricted == b.vlessLinkRestricted &&
               a.vlessLinkCdn == b.vlessLinkCdn && a.hysteria2Link == b.hysteria2Link &&
               a.wgConfig == b.wgConfig && a.awgConfig == b.awgConfig &&
               a.alternativePorts == b.alternativePorts;
    }
    friend bool operator!=(const VpnLinks &a, const VpnLinks &b) { return !(a == b); }
};
