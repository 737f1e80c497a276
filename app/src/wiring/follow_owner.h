#pragma once

#include "features/auth/providers/auth_notifier.h"

#include <QObject>
#include <QPointer>

// Calls `follower->ownerChanged` with the signed-in person's key (none once signed out) now and on
// every settled change of the sign-in; the states in between (checking, signing in) change
// nothing. For the notifiers that hold one person's data and must forget it when the person goes.
template <typename Follower> void followOwner(AuthNotifier &auth, Follower *follower) {
    QPointer<AuthNotifier> authRef(&auth);
    const auto follow = [follower, authRef] {
        if (!authRef)
            return;
        const AuthState &state = authRef->state();
        if (state.status == AuthStatus::Authenticated && state.user)
            follower->ownerChanged(state.user->id + QLatin1Char('\n') + state.user->email);
        else if (state.status == AuthStatus::Unauthenticated)
            follower->ownerChanged(std::nullopt);
    };
    QObject::connect(&auth, &AuthNotifier::changed, follower, follow);
    follow();
}
