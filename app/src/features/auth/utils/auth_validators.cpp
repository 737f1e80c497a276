/*
 * Passes each call on to the AuthValidation function of the same name and returns its answer
 * unchanged. No rule or wording lives here, so a change made there reaches QML and C++ callers
 * alike.
 */
#include "features/auth/utils/auth_validators.h"

#include "features/auth/utils/auth_validation.h"

bool AuthValidators::isValidEmail(const QString &text) const {
    return AuthValidation::isValidEmail(text);
}
QString AuthValidators::loginEmail(const QString &text) const {
    return AuthValidation::loginEmail(text);
}
QString AuthValidators::loginPassword(const QString &text) const {
    return AuthValidation::loginPassword(text);
}
QString AuthValidators::registerName(const QString &text) const {
    return AuthValidation::registerName(text);
}
QString AuthValidators::registerEmail(const QString &text) const {
    return AuthValidation::registerEmail(text);
}
QString AuthValidators::registerPassword(const QString &text) const {
    return AuthValidation::registerPassword(text);
}
// The order of the arguments matters: only the first is tested for emptiness, so swapping them
// would change which message an empty field gets.
QString AuthValidators::registerConfirmation(const QString &confirmation, const QString &password) const {
    return AuthValidation::registerConfirmation(confirmation, password);
}
QString AuthValidators::trialEmail(const QString &text) const {
    return AuthValidation::trialEmail(text);
}
QString AuthValidators::recoveryEmailKey(const QString &text) const {
    return AuthValidation::recoveryEmailKey(text);
}
int AuthValidators::passwordStrength(const QString &password) const {
    return AuthValidation::passwordStrength(password);
}
// Expects a level from passwordStrength, though one outside the range still gives the nearest
// end's label.
QString AuthValidators::strengthLabel(int level) const {
    return AuthValidation::strengthLabel(level);
}
QColor AuthValidators::strengthColor(int level) const {
    return AuthValidation::strengthColor(level);
}
