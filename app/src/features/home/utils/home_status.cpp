/*
 * Turns the connection state, the protocol being retried and the connection time into the text,
 * colour, size and dots shown under the connect button. The work sits in static functions on typed
 * values. The const overloads that QML calls first convert their raw index and display name with
 * stateOf and protocolOf, then hand over to the static function or its helpers. Nothing is cached;
 * the only thing an instance holds is the clock, which elapsedText reads.
 */
#include "features/home/utils/home_status.h"

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "features/home/utils/connect_button_look.h"

#include <cmath>

namespace {

// An empty name becomes nullopt, which the callers read as "not retrying" or "no chip".
std::optional<VpnProtocol> protocolOf(const QString &displayName) {
    if (displayName.isEmpty())
        return std::nullopt;
    return vpnProtocolFromDisplayName(displayName);
}

// The range is tested before the cast, so an index such as -1 reads as Disconnected. The upper
// bound holds only while Error is the last enumerator.
VpnConnectionState stateOf(int index) {
    if (index < 0 || index > int(VpnConnectionState::Error))
        return VpnConnectionState::Disconnected;
    return VpnConnectionState(index);
}

// Two is a minimum width: 7 gives "07" and 123 stays "123", which lets the hours grow past 99.
QString twoDigits(long long value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

HomeStatus::HomeStatus(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

std::unique_ptr<HomeStatus> HomeStatus::provide(AppScope &scope) {
    return std::make_unique<HomeStatus>(scope.get<Clock>());
}

// Only Connecting looks at `retrying`; a leftover retry name in another state does not change the
// line.
QString HomeStatus::statusKey(VpnConnectionState state, bool retrying) {
    switch (state) {
    case VpnConnectionState::Disconnected:
        return QStringLiteral("statusUnprotected");
    case VpnConnectionState::Connecting:
        return retrying ? QString() : QStringLiteral("statusConnecting");
    case VpnConnectionState::Connected:
        return QStringLiteral("statusProtected");
    case VpnConnectionState::Disconnecting:
        return QStringLiteral("disconnecting");
    case VpnConnectionState::Error:
        break;
    }
    return QStringLiteral("connectionError");
}

// Each arg() call fills the lowest-numbered marker left, so the calls must keep the order name,
// attempt, total.
QString HomeStatus::fallbackText(VpnProtocol protocol, int attempt, int total) {
    return QStringLiteral("Probando %1 (%2/%3)")
        .arg(vpnProtocolDisplayName(protocol))
        .arg(attempt + 1)
        .arg(total);
}

QString HomeStatus::statusText(VpnConnectionState state, std::optional<VpnProtocol> retrying, int attempt,
                               int total, const std::function<QString(const QString &)> &tr) {
    const QString key = statusKey(state, retrying.has_value());
    // statusKey returns an empty key only when `retrying` holds a value, so the dereference
    // depends on that rule. Another state with an empty key would break it.
    return key.isEmpty() ? fallbackText(*retrying, attempt, total) : tr(key);
}

QColor HomeStatus::statusColorOf(VpnConnectionState state, const QColor &textSecondary) {
    switch (state) {
    case VpnConnectionState::Connected:
        return ConnectButtonLook::kGreen;
    case VpnConnectionState::Disconnected:
        return textSecondary;
    case VpnConnectionState::Error:
        return ConnectButtonLook::kOrange;
    // Connecting and Disconnecting share the busy colour.
    default:
        return ConnectButtonLook::kBlue;
    }
}

bool HomeStatus::showsDots(VpnConnectionState state) {
    return state == VpnConnectionState::Connecting || state == VpnConnectionState::Disconnecting;
}

// At 0.6 the product is 2.4 and two dots show. The modulo matters at exactly 1, where 4 wraps to 0
// instead of giving a fourth dot.
int HomeStatus::dotCount(double clockValue) {
    return int(std::floor(kDotSteps * clockValue)) % kDotSteps;
}

// The attempt is part of the key, so moving to the next attempt changes it even when state and
// protocol stay the same.
QString HomeStatus::lineKey(VpnConnectionState state, std::optional<VpnProtocol> retrying, int attempt) {
    return QStringLiteral("%1|%2|%3")
        .arg(int(state))
        .arg(retrying ? vpnProtocolName(*retrying) : QString())
        .arg(attempt);
}

// Whole seconds come from integer division, so 1999 ms counts as 1 s. 3725000 ms gives 3725 s: 1
// hour, 62 mod 60 = 2 minutes and 5 seconds, "01:02:05".
QString HomeStatus::formatElapsed(std::chrono::milliseconds elapsed) {
    const long long total = std::max<long long>(0, elapsed.count() / 1000);
    auto mod60 = [](long long v) { return ((v % 60) + 60) % 60; };
    return QStringLiteral("%1:%2:%3")
        .arg(twoDigits(total / 3600), twoDigits(mod60(total / 60)), twoDigits(mod60(total)));
}

std::optional<HomeStatus::Chip> HomeStatus::chipOf(std::optional<VpnProtocol> protocol) {
    if (!protocol)
        return std::nullopt;
    switch (*protocol) {
    case VpnProtocol::Auto:
        return std::nullopt;
    case VpnProtocol::VlessReality:
        return Chip{QStringLiteral("VLESS · Reality"), QColor::fromRgba(0xFF3B82F6)};
    case VpnProtocol::Hysteria2:
        return Chip{QStringLiteral("Hysteria2"), QColor::fromRgba(0xFF10B981)};
    case VpnProtocol::Cdn:
        return Chip{QStringLiteral("CDN · WebSocket"), QColor::fromRgba(0xFFF59E0B)};
    case VpnProtocol::Wireguard:
        return Chip{QStringLiteral("WireGuard"), QColor::fromRgba(0xFFEF4444)};
    // Leaves the switch for the shared return below, which has the same red as WireGuard.
    case VpnProtocol::AmneziaWg:
        break;
    }
    return Chip{QStringLiteral("AmneziaWG"), QColor::fromRgba(0xFFEF4444)};
}

QString HomeStatus::statusKey(int state, const QString &retryingProtocol) const {
    return statusKey(stateOf(state), protocolOf(retryingProtocol).has_value());
}

// Without a protocol there is no progress to tell, so the text is empty.
QString HomeStatus::fallbackText(const QString &retryingProtocol, int attempt, int total) const {
    const auto protocol = protocolOf(retryingProtocol);
    return protocol ? fallbackText(*protocol, attempt, total) : QString();
}

QColor HomeStatus::statusColor(int state, const QColor &textSecondary) const {
    return statusColorOf(stateOf(state), textSecondary);
}

// The size depends on the name alone, whatever the state, so the caller should pass a name only
// during a retry.
int HomeStatus::statusSize(const QString &retryingProtocol) const {
    return lineSize(protocolOf(retryingProtocol).has_value());
}

bool HomeStatus::dots(int state) const {
    return showsDots(stateOf(state));
}

QString HomeStatus::lineKey(int state, const QString &retryingProtocol, int attempt) const {
    return lineKey(stateOf(state), protocolOf(retryingProtocol), attempt);
}

// The text is worked out at the moment of the call and does not tick by itself; the caller must
// ask again to move it on.
QString HomeStatus::elapsedText(const QDateTime &connectedAt) const {
    if (!connectedAt.isValid())
        return formatElapsed(std::chrono::milliseconds(0));
    return formatElapsed(std::chrono::milliseconds(connectedAt.msecsTo(m_clock.wallNow())));
}

QString HomeStatus::chipLabel(const QString &protocol) const {
    const auto chip = chipOf(protocolOf(protocol));
    return chip ? chip->label : QString();
}

// Transparent goes with the empty label of chipLabel, since both come from the same chipOf result.
QColor HomeStatus::chipColor(const QString &protocol) const {
    const auto chip = chipOf(protocolOf(protocol));
    return chip ? chip->color : QColor(Qt::transparent);
}
