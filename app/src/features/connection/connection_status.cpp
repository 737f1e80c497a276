/*
 * Compares two status values and turns their protocols into text for the properties QML reads. The
 * equality goes field by field and hands the chosen server to a helper, while the label methods
 * share one mapping in which an absent protocol becomes an empty string. Nothing here changes the
 * status.
 */
#include "features/connection/connection_status.h"

namespace {

bool sameServer(const std::optional<ServerModel> &a, const std::optional<ServerModel> &b) {
    if (a.has_value() != b.has_value())
        return false;
    // Both are set or both empty by now, so testing `a` alone makes dereferencing `b` valid.
    return !a || a->sameFields(*b);
}

QString labelOf(const std::optional<VpnProtocol> &protocol) {
    return protocol ? vpnProtocolDisplayName(*protocol) : QString();
}

} // namespace

std::chrono::milliseconds ConnectionStatus::connectionDuration(const QDateTime &now) const {
    if (!connectedAt)
        return std::chrono::milliseconds(0);
    // Negative when `now` is earlier than `connectedAt`; 12:00:00 to 12:01:30 gives 90000.
    return std::chrono::milliseconds(connectedAt->msecsTo(now));
}

bool ConnectionStatus::operator==(const ConnectionStatus &o) const {
    // Each field is listed by hand: one added to the struct but not here would leave differing
    // values equal.
    return state == o.state && serverName == o.serverName && serverCountry == o.serverCountry &&
           serverCountryCode == o.serverCountryCode && realIp == o.realIp && vpnIp == o.vpnIp &&
           connectedAt == o.connectedAt && activeProtocol == o.activeProtocol &&
           errorMessage == o.errorMessage && sameServer(selectedServer, o.selectedServer) &&
           selectedProtocol == o.selectedProtocol && killSwitchEnabled == o.killSwitchEnabled &&
           adBlockEnabled == o.adBlockEnabled && fallbackAttempt == o.fallbackAttempt &&
           totalFallbackProtocols == o.totalFallbackProtocols && attemptedProtocols == o.attemptedProtocols &&
           retryingProtocol == o.retryingProtocol;
}

QString ConnectionStatus::activeProtocolLabel() const {
    return labelOf(activeProtocol);
}

QString ConnectionStatus::selectedProtocolLabel() const {
    return vpnProtocolDisplayName(selectedProtocol);
}

QStringList ConnectionStatus::attemptedProtocolLabels() const {
    QStringList labels;
    // Keeps the order of the attempts, and repeats too.
    for (VpnProtocol p : attemptedProtocols)
        labels.append(vpnProtocolDisplayName(p));
    return labels;
}

QString ConnectionStatus::retryingProtocolLabel() const {
    return labelOf(retryingProtocol);
}
