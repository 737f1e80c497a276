/*
 * Builds the session source on the scope's shared AuthNotifier, which get() creates if it does not
 * exist yet.
 */
#include "core/router/session_source.h"

#include "core/scope/app_scope.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/auth_session_source.h"

std::unique_ptr<SessionSource> SessionSource::provide(AppScope &scope) {
    return std::make_unique<AuthSessionSource>(scope.get<AuthNotifier>());
}
