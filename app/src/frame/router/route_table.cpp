/*
 * Holds the fixed list of pages and answers two opposite questions: which page a location names,
 * and which location a page has for given parameters. Matching cuts the location down to its path,
 * compares it segment by segment and decodes the placeholders. Building finds a pattern by its
 * exact text and encodes the values into it. Both return a copy of the entry together with the
 * path and parameters. Two further lists of paths feed the sign-in redirect.
 */
#include "frame/router/route_table.h"

#include <QUrl>

namespace {
using T = PageTransition;

// Empty parts are skipped, so "/" has no segments, and "/servers/" splits the same as "/servers".
QStringList segments(const QString &path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}
} // namespace

const QList<RouteEntry> &RouteTable::entries() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid between calls.
    static const QList<RouteEntry> table = {
        {QStringLiteral("/"), QStringLiteral("SplashScreen"), T::Fade},
        {QStringLiteral("/welcome"), QStringLiteral("WelcomeScreen"), T::Fade},
        {QStringLiteral("/trial"), QStringLiteral("TrialRegisterScreen"), T::Slide},
        {QStringLiteral("/onboarding"), QStringLiteral("OnboardingScreen"), T::Fade},
        {QStringLiteral("/login"), QStringLiteral("LoginScreen"), T::Fade},
        {QStringLiteral("/register"), QStringLiteral("RegisterScreen"), T::Slide},
        {QStringLiteral("/forgot-password"), QStringLiteral("ForgotPasswordScreen"), T::Slide},
        {QStringLiteral("/onboarding/vpn-permission"), QStringLiteral("VpnPermissionScreen"), T::Fade},
        {QStringLiteral("/onboarding/battery-permission"), QStringLiteral("BatteryPermissionScreen"),
         T::Slide},
        {QStringLiteral("/onboarding/auto-connect"), QStringLiteral("AutoConnectScreen"), T::Fade},
        // The shell route's pages.
        {QStringLiteral("/home"), QStringLiteral("HomeScreen"), T::Fade, true},
        {QStringLiteral("/servers"), QStringLiteral("ServerListScreen"), T::Fade, true},
        {QStringLiteral("/account"), QStringLiteral("AccountScreen"), T::Fade, true},
        {QStringLiteral("/settings"), QStringLiteral("SettingsScreen"), T::Fade, true},
        {QStringLiteral("/diagnostics"), QStringLiteral("DiagnosticsScreen"), T::Fade, true},
        {QStringLiteral("/support"), QStringLiteral("SupportListScreen"), T::Fade, true},
        // Top-level pages above the shell.
        {QStringLiteral("/settings/kill-switch"), QStringLiteral("KillSwitchScreen"), T::Slide},
        {QStringLiteral("/settings/dns"), QStringLiteral("DnsScreen"), T::Slide},
        {QStringLiteral("/settings/split-tunnel"), QStringLiteral("SplitTunnelScreen"), T::Slide},
        {QStringLiteral("/settings/protocol"), QStringLiteral("ProtocolScreen"), T::Slide},
        {QStringLiteral("/settings/trusted-networks"), QStringLiteral("TrustedNetworksScreen"), T::Slide},
        {QStringLiteral("/settings/changelog"), QStringLiteral("ChangelogScreen"), T::Slide},
        {QStringLiteral("/settings/debug-logs"), QStringLiteral("DebugLogsScreen"), T::Slide},
        {QStringLiteral("/settings/notifications"), QStringLiteral("NotificationSettingsScreen"), T::Slide},
        {QStringLiteral("/account/subscription"), QStringLiteral("SubscriptionScreen"), T::Slide},
        {QStringLiteral("/account/referral"), QStringLiteral("ReferralScreen"), T::Slide},
        {QStringLiteral("/account/2fa-setup"), QStringLiteral("TwoFactorSetupScreen"), T::Slide},
        {QStringLiteral("/account/2fa-verify"), QStringLiteral("TwoFactorVerifyScreen"), T::Fade},
        {QStringLiteral("/account/sessions"), QStringLiteral("ActiveSessionsScreen"), T::Slide},
        {QStringLiteral("/account/history"), QStringLiteral("ConnectionHistoryScreen"), T::Slide},
        {QStringLiteral("/account/stats"), QStringLiteral("UsageStatsScreen"), T::Slide},
        {QStringLiteral("/servers/map"), QStringLiteral("ServerMapScreen"), T::Slide},
        {QStringLiteral("/settings/dns-leak-test"), QStringLiteral("DnsLeakTestScreen"), T::Slide},
        {QStringLiteral("/settings/ipv6-leak-test"), QStringLiteral("Ipv6LeakTestScreen"), T::Slide},
        {QStringLiteral("/support/new"), QStringLiteral("CreateTicketScreen"), T::Slide},
        {QStringLiteral("/support/:id"), QStringLiteral("TicketDetailScreen"), T::Slide},
        {QStringLiteral("/diagnostics/leak-test"), QStringLiteral("LeakTestScreen"), T::Slide},
    };
    return table;
}

QString RouteTable::pathOf(const QString &location) {
    // Cuts at whichever mark comes first. In "/support?a#b" the end starts at 12, moves to 8 for
    // the question mark and stays there, since the hash is at 10. Without either mark the whole
    // text is the path.
    qsizetype end = location.size();
    for (const QChar stop : {u'?', u'#'}) {
        const qsizetype at = location.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return location.left(end);
}

std::optional<RouteMatch> RouteTable::match(const QString &location) {
    const QString path = pathOf(location);
    // Splitting drops the slashes, so without this test "home" would match as "/home".
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const QStringList parts = segments(path);
    for (const RouteEntry &entry : entries()) {
        const QStringList pattern = segments(entry.pattern);
        // Only patterns with the same number of segments compete, so table order matters only
        // among those: "/support/new" and "/support/:id" have two, "/support" has one.
        if (pattern.size() != parts.size())
            continue;
        QVariantMap params;
        // Starts true, so two empty segment lists match without entering the loop; this is how "/"
        // finds its entry.
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            // A placeholder accepts whatever stands in its place. Decoding comes after the split,
            // so an encoded slash stays inside its segment: "a%2Fb" is stored as "a/b" under the
            // name without its colon.
            if (pattern.at(i).startsWith(u':'))
                params.insert(pattern.at(i).mid(1), QUrl::fromPercentEncoding(parts.at(i).toUtf8()));
            else
                matches = pattern.at(i) == parts.at(i);
        }
        if (matches)
            return RouteMatch{entry, path, params};
    }
    return std::nullopt;
}

std::optional<RouteMatch> RouteTable::build(const QString &pattern, const QVariantMap &params) {
    for (const RouteEntry &entry : entries()) {
        // Compared as text, placeholder name included: "/support/:id" is found here, "/support/42"
        // is not.
        if (entry.pattern != pattern)
            continue;
        QStringList parts;
        QVariantMap used;
        for (const QString &segment : segments(pattern)) {
            if (!segment.startsWith(u':')) {
                parts << segment;
                continue;
            }
            const QString name = segment.mid(1);
            const QString value = params.value(name).toString();
            // An empty id would produce "/support/", which match() reads as the support list and
            // not as a ticket.
            if (value.isEmpty())
                return std::nullopt;
            // The encoding also escapes slashes, so "a/b" becomes "a%2Fb" and remains one segment,
            // which match() turns back into "a/b".
            parts << QString::fromLatin1(QUrl::toPercentEncoding(value));
            // Keeps the unencoded value, as match() does, and leaves out parameters that the
            // pattern does not name.
            used.insert(name, value);
        }
        // The leading slash is added here because the split removed it; for the pattern "/" the
        // joined part is empty and the location is just "/".
        return RouteMatch{entry, QLatin1Char('/') + parts.join(u'/'), used};
    }
    return std::nullopt;
}

// Being listed has two effects in Redirect::target: a signed-out person may stay on the page, and
// a signed-in one is moved off it. "/welcome" has to be in this list or the allowed one, because
// signed-out navigation is sent there and would otherwise be redirected to it again.
const QStringList &RouteTable::publicPaths() {
    static const QStringList paths = {QStringLiteral("/login"), QStringLiteral("/register"),
                                      QStringLiteral("/forgot-password"), QStringLiteral("/welcome"),
                                      QStringLiteral("/trial")};
    return paths;
}

// These paths are left alone whether the person is signed in or out. "/onboarding/vpn-permission"
// must not become public as well: a signed-in person with onboarding due is sent there, and the
// rule would then keep redirecting to the same page.
const QStringList &RouteTable::allowedPaths() {
    static const QStringList paths = {
        QStringLiteral("/onboarding/vpn-permission"), QStringLiteral("/onboarding/battery-permission"),
        QStringLiteral("/onboarding/auto-connect"), QStringLiteral("/account/2fa-verify")};
    return paths;
}
