#pragma once

// The demo account's fixed session values, shared by every area of the stand-in backend: the
// sign-in routes hand out kDemoSessionToken, and the data routes accept only requests that carry
// it as the session cookie. Fake values; they open nothing outside this stand-in.

#include "sim_context.h"

namespace simdemo {

inline constexpr char kSessionCookie[] = "authjs.session-token";
inline constexpr char kSecureSessionCookie[] = "__Secure-authjs.session-token";
inline constexpr char kDemoSessionToken[] = "demo-session-3b9f1c7e5a2d4086";
// The demo device's VPN credential identifier (what sign-in returns as "credentialId").
inline constexpr char kDemoCredentialId[] = "cred-demo-7a41";
// The demo account that the sign-in routes know from the start.
inline constexpr char kDemoEmail[] = "demo@qorvane.test";
inline constexpr char kDemoPassword[] = "qorvane-demo-2026";

// True when the request carries the demo session under either session cookie name.
inline bool hasDemoSession(const SimRequest &request) {
    for (const char *name : {kSessionCookie, kSecureSessionCookie}) {
        const auto value = request.cookie(name);
        if (value && *value == kDemoSessionToken)
            return true;
    }
    return false;
}

} // namespace simdemo
