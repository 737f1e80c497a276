#include "core/router/session_source.h"

#include "core/scope/app_scope.h"

namespace {
// Until the sign-in services are part of the build there is no stored session to check: the
// person is signed out, and the check ends at once.
class NoSessionYet : public SessionSource {
public:
    SignInPhase phase() const override { return SignInPhase::SignedOut; }
    QCoro::Task<void> checkSession() override { co_return; }
};
} // namespace

std::unique_ptr<SessionSource> SessionSource::provide(AppScope &) { return std::make_unique<NoSessionYet>(); }
