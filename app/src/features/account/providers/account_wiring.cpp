// Where the account notifier meets the sign-in side: the current user for its fallback, the
// sign-out it runs after a deletion, and the change of user that empties it.

#include "core/scope/app_scope.h"
#include "data/services/secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/account_notifier.h"
#include "features/auth/providers/auth_notifier.h"

#include <QPointer>

namespace {

void followSignIn(AccountNotifier &account, const AuthState &auth) {
    if (auth.status == AuthStatus::Authenticated)
        account.userChanged(true, auth.user);
    else if (auth.status == AuthStatus::Unauthenticated)
        account.userChanged(false, std::nullopt);
}

} // namespace

std::unique_ptr<AccountNotifier> AccountNotifier::provide(AppScope &scope) {
    AuthNotifier &auth = scope.get<AuthNotifier>();
    QPointer<AuthNotifier> authRef(&auth);
    auto account = std::make_unique<AccountNotifier>(Deps{
        scope.get<SignInClient>(),
        scope.get<SecureStore>(),
        scope.clock(),
        [authRef]() -> std::optional<UserModel> { return authRef ? authRef->state().user : std::nullopt; },
        [authRef]() -> QCoro::Task<> {
            if (!authRef)
                return []() -> QCoro::Task<> { co_return; }();
            return authRef->logout();
        },
    });
    AccountNotifier *raw = account.get();
    QObject::connect(&auth, &AuthNotifier::changed, raw, [raw, authRef] {
        if (authRef)
            followSignIn(*raw, authRef->state());
    });
    // Loads at once when someone is signed in already; otherwise at the sign-in.
    followSignIn(*raw, auth.state());
    return account;
}
