#pragma once

#include "features/auth/providers/password_recovery.h"
#include "features/auth/providers/trial_sign_up.h"

// Connects the sign-in screens' own flows to the authentication notifier of the current app
// scope. Kept apart so the flows themselves can be tested with plain functions.
namespace AuthWiring {
PasswordRecovery::SendReset sendReset();
TrialSignUp::Deps trialDeps();
} // namespace AuthWiring
