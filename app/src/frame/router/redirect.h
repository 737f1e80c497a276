#pragma once

#include <QString>

#include <optional>

// What the redirect knows of the sign-in state: still checking (status initial or loading),
// signed in (authenticated) or signed out (anything else).
enum class SignInPhase { Checking, SignedIn, SignedOut };

// The rule run before every navigation and again on every sign-in change:
// 1. a "qorvane:" link becomes "/" + host + path (query and fragment dropped), before any
//    sign-in rule;
// 2. while checking, nothing is redirected;
// 3. signed out, outside the public and allowed paths -> "/welcome";
// 4. signed in on a public path -> "/onboarding/vpn-permission" while the post-sign-in
//    onboarding is due, else "/home";
// 5. otherwise nothing.
class Redirect {
public:
    static std::optional<QString> target(const QString &location, SignInPhase phase, bool onboardingDue);
};
