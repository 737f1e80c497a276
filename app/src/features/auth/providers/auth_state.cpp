/*
 * Names the status values as text and derives each new state from the previous one, leaving the
 * original untouched.
 */
#include "features/auth/providers/auth_state.h"

QString authStatusText(AuthStatus status) {
    switch (status) {
    case AuthStatus::Initial:
        return QStringLiteral("AuthStatus.initial");
    case AuthStatus::Loading:
        return QStringLiteral("AuthStatus.loading");
    case AuthStatus::Authenticated:
        return QStringLiteral("AuthStatus.authenticated");
    case AuthStatus::Unauthenticated:
        return QStringLiteral("AuthStatus.unauthenticated");
    }
    return {};
}

// An argument left out keeps the old value, so passing nullopt cannot remove anything; that takes
// the clear flags. For example, status Loading with clearError keeps the user and drops the error.
AuthState AuthState::copyWith(std::optional<AuthStatus> status, std::optional<UserModel> user,
                              std::optional<QString> error, bool clearUser, bool clearError) const {
    AuthState next = *this;
    if (status)
        next.status = *status;
    if (clearUser)
        next.user.reset();
    else if (user)
        next.user = std::move(user);
    if (clearError)
        next.error.reset();
    else if (error)
        next.error = std::move(error);
    return next;
}
