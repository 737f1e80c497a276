/*
 * Answers navigation and status questions from plain strings, with no state of its own. Locations
 * are matched by prefix, so "/servers/list" counts as "/servers", and unmatched input falls to a
 * default.
 */
#include "shared/widgets/shell_rules.h"

int ShellRules::tabIndex(const QString &location) {
    if (location.startsWith(QLatin1String("/servers")))
        return 1;
    if (location.startsWith(QLatin1String("/account")))
        return 2;
    return 0;
}

bool ShellRules::showsBanner(const QString &location, bool wide) {
    // The two layouts differ for locations outside the tabs: "/settings" shows the banner when
    // wide, but not when narrow, where it counts as tab 0.
    return wide ? !location.startsWith(QLatin1String("/home")) : tabIndex(location) != 0;
}

bool ShellRules::isSelected(const QString &location, const QString &path) { return location.startsWith(path); }

QColor ShellRules::dotColor(const QString &state) {
    if (state == QLatin1String("connecting") || state == QLatin1String("disconnecting"))
        return QColor::fromRgba(0xFFFF9800);
    if (state == QLatin1String("connected"))
        return QColor::fromRgba(0xFF00E676);
    return QColor::fromRgba(0xFFAAAAAC);
}
