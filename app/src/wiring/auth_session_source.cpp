/*
 * Translates the sign-in notifier's status into the phases the router works with, and passes its
 * change signal and session check straight through without keeping a copy.
 */
#include "wiring/auth_session_source.h"

#include "features/auth/providers/auth_notifier.h"

AuthSessionSource::AuthSessionSource(AuthNotifier &auth, QObject *parent)
    : SessionSource(parent), m_auth(auth) {
    connect(&m_auth, &AuthNotifier::changed, this, &SessionSource::changed);
}

SignInPhase AuthSessionSource::phase() const {
    switch (m_auth.state().status) {
    case AuthStatus::Initial:
    case AuthStatus::Loading:
        return SignInPhase::Checking;
    case AuthStatus::Authenticated:
        return SignInPhase::SignedIn;
    case AuthStatus::Unauthenticated:
        return SignInPhase::SignedOut;
    }
    // Reached only when the status matches no case above; it then counts as still checking.
    return SignInPhase::Checking;
}

QCoro::Task<void> AuthSessionSource::checkSession() {
    return m_auth.checkAuth();
}
