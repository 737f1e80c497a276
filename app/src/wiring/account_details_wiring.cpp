// The composition of the account's detail pages: two-factor, sessions, connection history and
// usage statistics each hold one person's data, so each follows the sign-in and forgets what it
// holds when the person changes.

#include "core/scope/app_scope.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/account_notifier.h"
#include "features/account/providers/connection_history_notifier.h"
#include "features/account/providers/sessions_notifier.h"
#include "features/account/providers/two_factor_notifier.h"
#include "features/account/providers/usage_stats_notifier.h"
#include "features/auth/providers/auth_notifier.h"
#include "wiring/follow_owner.h"

#include <QPointer>

std::unique_ptr<TwoFactorNotifier> TwoFactorNotifier::provide(AppScope &scope) {
    auto notifier = std::make_unique<TwoFactorNotifier>(scope.get<SignInClient>());
    followOwner(scope.get<AuthNotifier>(), notifier.get());
    return notifier;
}

std::unique_ptr<SessionsNotifier> SessionsNotifier::provide(AppScope &scope) {
    auto notifier = std::make_unique<SessionsNotifier>(scope.get<SignInClient>(), scope.clock());
    followOwner(scope.get<AuthNotifier>(), notifier.get());
    return notifier;
}

// Made at the history page's first opening: the first follow fetches the signed-in person's list.
std::unique_ptr<ConnectionHistoryNotifier> ConnectionHistoryNotifier::provide(AppScope &scope) {
    auto notifier = std::make_unique<ConnectionHistoryNotifier>(scope.get<SignInClient>(), scope.clock());
    followOwner(scope.get<AuthNotifier>(), notifier.get());
    return notifier;
}

// The forecast reads the account notifier at each fetch, which follows the sign-in on its own.
std::unique_ptr<UsageStatsNotifier> UsageStatsNotifier::provide(AppScope &scope) {
    QPointer<AccountNotifier> account(&scope.get<AccountNotifier>());
    auto notifier = std::make_unique<UsageStatsNotifier>(UsageStatsNotifier::Deps{
        scope.get<SignInClient>(), scope.clock(), [account]() -> std::optional<AccountData> {
            return account ? account->state().account : std::nullopt;
        }});
    followOwner(scope.get<AuthNotifier>(), notifier.get());
    return notifier;
}
