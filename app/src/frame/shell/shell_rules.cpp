/*
 * Answers the shell's layout questions from the location's prefix and the connection state,
 * keeping no state of its own.
 */
#include "frame/shell/shell_rules.h"

#include "shared/models/vpn_enums.h"

int ShellRules::tabIndex(const QString &location) {
    if (location.startsWith(QLatin1String("/servers")))
        return 1;
    if (location.startsWith(QLatin1String("/account")))
        return 2;
    return 0;
}

// The two layouts differ for a location such as "/settings": its tab is 0, so the narrow layout
// hides the banner while the wide one shows it.
bool ShellRules::showsBanner(const QString &location, bool wide) {
    return wide ? !location.startsWith(QLatin1String("/home")) : tabIndex(location) != 0;
}

bool ShellRules::isSelected(const QString &location, const QString &path) {
    return location.startsWith(path);
}

QColor ShellRules::dotColor(int state) {
    switch (VpnConnectionState(state)) {
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        return QColor::fromRgba(0xFFFF9800);
    case VpnConnectionState::Connected:
        return QColor::fromRgba(0xFF00E676);
    case VpnConnectionState::Disconnected:
    case VpnConnectionState::Error:
        break;
    }
    // Reached by the states that break and by a number outside the enum.
    return QColor::fromRgba(0xFFAAAAAC);
}
