/*
 * Reads a server's links and configurations from JSON and rewrites the ports inside them. The
 * three fromJson overloads end in one template, so the same rules hold for each input type. The
 * port methods work on a copy and pass each text to replacePort or replaceEndpointPort, which hand
 * back their input when it doesn't have the expected form or the port is out of range. Callers
 * thus get no signal that nothing was changed.
 */
#include "shared/models/vpn_links.h"

#include "shared/models/json_fields.h"

#include <QCborArray>

using namespace JsonFields;

namespace {

// ASCII letters only in first place; digits, "+", "-" and "." are accepted after it.
bool isSchemeChar(QChar c, bool first) {
    const char16_t u = c.unicode();
    const bool alpha = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first)
        return alpha;
    return alpha || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// True for empty text as well, so a caller that needs at least one digit must check the length
// itself.
bool allDigits(QStringView text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Text that does not parse becomes 0, which the range check then drops along with real
// out-of-range numbers.
template <typename V> std::optional<int> portFrom(const V &item) {
    qint64 value = 0;
    if (item.isInteger()) {
        value = item.toInteger();
    } else {
        bool ok = false;
        value = textForm(item).toLongLong(&ok, 10);
        if (!ok)
            value = 0;
    }
    // Compared while still 64 bits wide: 4294967739 would narrow to 443 if it were cast to int
    // first.
    if (value < VpnLinks::kMinPort || value > VpnLinks::kMaxPort)
        return std::nullopt;
    return int(value);
}

} // namespace

namespace {

template <typename V> VpnLinks readLinks(const V &json) {
    VpnLinks links;
    links.vlessLink = optionalText(json.value(QLatin1String("vlessLink")), "vlessLink");
    links.vlessLinkRestricted =
        optionalText(json.value(QLatin1String("vlessLinkRestricted")), "vlessLinkRestricted");
    links.hysteria2Link = optionalText(json.value(QLatin1String("hysteria2Link")), "hysteria2Link");
    links.wgConfig = optionalText(json.value(QLatin1String("wgConfig")), "wgConfig");
    links.awgConfig = optionalText(json.value(QLatin1String("awgConfig")), "awgConfig");
    // The fallback depends on absence, not on failure: a "vlessLinkCdn" of the wrong kind throws
    // instead of falling through to "cdnLink".
    const V cdn = json.value(QLatin1String("vlessLinkCdn"));
    links.vlessLinkCdn = !isAbsent(cdn) ? optionalText(cdn, "vlessLinkCdn")
                                        : optionalText(json.value(QLatin1String("cdnLink")), "cdnLink");
    const V ports = json.value(QLatin1String("alternativePorts"));
    // Anything but an array leaves the list empty without an error. Unusable elements are skipped
    // one by one; duplicates stay.
    if (ports.isArray()) {
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (const auto port = portFrom(ports.at(i)))
                links.alternativePorts << *port;
        }
    }
    return links;
}

} // namespace

VpnLinks VpnLinks::fromJson(const QCborMap &json) {
    return readLinks(CborView(QCborValue(json)));
}

VpnLinks VpnLinks::fromJson(const JsonNode &json) {
    return readLinks(json);
}

VpnLinks VpnLinks::fromJson(const QJsonObject &json) {
    return fromJson(QCborMap::fromJsonObject(json));
}

VpnLinks VpnLinks::withPortOverride(int port) const {
    VpnLinks copy = *this;
    copy.vlessLink = replacePort(vlessLink, port);
    copy.vlessLinkRestricted = replacePort(vlessLinkRestricted, port);
    copy.vlessLinkCdn = replacePort(vlessLinkCdn, port);
    copy.hysteria2Link = replacePort(hysteria2Link, port);
    return copy;
}

// Starts from a full copy, so material of the other protocols is carried over untouched.
VpnLinks VpnLinks::withPortFor(VpnProtocol protocol, int port) const {
    VpnLinks copy = *this;
    switch (protocol) {
    case VpnProtocol::Auto:
        break;
    case VpnProtocol::VlessReality:
        copy.vlessLink = replacePort(vlessLink, port);
        copy.vlessLinkRestricted = replacePort(vlessLinkRestricted, port);
        break;
    case VpnProtocol::Hysteria2:
        copy.hysteria2Link = replacePort(hysteria2Link, port);
        break;
    case VpnProtocol::Cdn:
        copy.vlessLinkCdn = replacePort(vlessLinkCdn, port);
        break;
    case VpnProtocol::Wireguard:
        copy.wgConfig = replaceEndpointPort(wgConfig, port);
        break;
    case VpnProtocol::AmneziaWg:
        copy.awgConfig = replaceEndpointPort(awgConfig, port);
        break;
    }
    return copy;
}

// Edits each line whose key is "Endpoint" in any letter case, not just the first one. For
// "Endpoint = vpn:51820" and port 443, eq is 9, colon 14 and end 20, so the five characters from
// 15 are replaced by "443".
std::optional<QString> VpnLinks::replaceEndpointPort(const std::optional<QString> &config, int port) {
    if (!config || port < kMinPort || port > kMaxPort)
        return config;
    QStringList lines = config->split(QLatin1Char('\n'));
    bool changed = false;
    for (QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(QLatin1String("Endpoint"), Qt::CaseInsensitive) != 0)
            continue;
        // The value ends before trailing blanks or a carriage return, which stay as they were.
        qsizetype end = line.size();
        // Stops just after "=", so for a blank value the colon search below finds nothing beyond
        // eq and the line is skipped.
        while (end > eq + 1 && line.at(end - 1).isSpace())
            --end;
        const qsizetype colon = line.lastIndexOf(QLatin1Char(':'), end - 1);
        if (colon <= eq || end - colon - 1 <= 0 ||
            !allDigits(QStringView(line).mid(colon + 1, end - colon - 1)))
            continue;
        // A bare IPv6 address without brackets has no port to change.
        const QStringView host = QStringView(line).mid(eq + 1, colon - eq - 1).trimmed();
        if (host.isEmpty() || (host.contains(QLatin1Char(':')) && !host.endsWith(QLatin1Char(']'))))
            continue;
        line.replace(colon + 1, end - colon - 1, QString::number(port));
        changed = true;
    }
    if (!changed)
        return config;
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> VpnLinks::replacePort(const std::optional<QString> &link, int port) {
    if (!link || link->isEmpty() || port < kMinPort || port > kMaxPort)
        return link;
    const QString &text = *link;

    // scheme "://"
    qsizetype i = 0;
    while (i < text.size() && isSchemeChar(text.at(i), i == 0))
        ++i;
    if (i == 0 || !QStringView(text).mid(i).startsWith(QLatin1String("://")))
        return link;
    const qsizetype authorityStart = i + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < text.size()) {
        const QChar c = text.at(authorityEnd);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            break;
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return link; // white space or control characters: not a URI
        ++authorityEnd;
    }
    const QStringView authority = QStringView(text).mid(authorityStart, authorityEnd - authorityStart);

    // [userinfo "@"] host [":" port]; the user part (a VLESS id) may itself hold no "@".
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    // The "@" stays with the user part, so joining the pieces restores it.
    const QStringView userPart = at >= 0 ? authority.left(at + 1) : QStringView();
    const QStringView hostPort = at >= 0 ? authority.mid(at + 1) : authority;
    QStringView host;
    QStringView portPart; // the text after the host, ":" included
    // Colons inside brackets belong to an IPv6 address, so the port is looked for after "]".
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0)
            return link;
        host = hostPort.left(close + 1);
        portPart = hostPort.mid(close + 1);
    } else {
        // Taking the first colon makes a bare IPv6 address fail the digit check below, and the
        // link comes back unchanged.
        const qsizetype colon = hostPort.indexOf(QLatin1Char(':'));
        host = colon >= 0 ? hostPort.left(colon) : hostPort;
        portPart = colon >= 0 ? hostPort.mid(colon) : QStringView();
    }
    const QStringView inner = host.startsWith(QLatin1Char('[')) ? host.mid(1, host.size() - 2) : host;
    if (inner.isEmpty() || inner.contains(QLatin1Char('[')) || inner.contains(QLatin1Char(']')))
        return link;
    if (!portPart.isEmpty() && (!portPart.startsWith(QLatin1Char(':')) || !allDigits(portPart.mid(1))))
        return link;

    QString result;
    // Six is the most that can be added: ":" and five digits.
    result.reserve(text.size() + 6);
    result += QStringView(text).left(authorityStart);
    result += userPart;
    result += host;
    result += QLatin1Char(':');
    result += QString::number(port);
    result += QStringView(text).mid(authorityEnd);
    return result;
}
