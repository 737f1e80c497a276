/*
 * Decides from the location, the sign-in phase and the onboarding flag whether a navigation is
 * sent elsewhere; an empty result lets it proceed.
 */
#include "frame/router/redirect.h"

#include "frame/router/route_table.h"

#include <QUrl>

std::optional<QString> Redirect::target(const QString &location, SignInPhase phase, bool onboardingDue) {
    const QUrl uri(location);
    if (uri.scheme() == QLatin1String("qorvane"))
        return QStringLiteral("/") + uri.host() + uri.path();
    if (phase == SignInPhase::Checking)
        return std::nullopt;
    const QString matched = RouteTable::pathOf(location);
    // The path is compared whole, without its query: "/login?x" counts as public, "/login/" does
    // not.
    const bool isPublic = RouteTable::publicPaths().contains(matched);
    if (phase == SignInPhase::SignedOut && !isPublic && !RouteTable::allowedPaths().contains(matched))
        return QStringLiteral("/welcome");
    // Neither destination is a public path, so applying the rule again to the result changes
    // nothing.
    if (phase == SignInPhase::SignedIn && isPublic)
        return onboardingDue ? QStringLiteral("/onboarding/vpn-permission") : QStringLiteral("/home");
    return std::nullopt;
}
