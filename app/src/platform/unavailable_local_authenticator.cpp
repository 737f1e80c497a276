/*
 * Answers the queries with fixed negative results and fails every prompt with an exception.
 */
#include "platform/unavailable_local_authenticator.h"

QCoro::Task<bool> UnavailableLocalAuthenticator::canCheckBiometrics() {
    co_return false;
}

QCoro::Task<bool> UnavailableLocalAuthenticator::isDeviceSupported() {
    co_return false;
}

QCoro::Task<QList<BiometricKind>> UnavailableLocalAuthenticator::getAvailableBiometrics() {
    co_return QList<BiometricKind>{};
}

QCoro::Task<bool> UnavailableLocalAuthenticator::authenticate(QString, Options) {
    throw LocalAuthError(QStringLiteral("NotAvailable"),
                         QStringLiteral("No local authentication is available on this system"));
    // Never reached, but it makes this a coroutine, so the error comes from awaiting the task, not
    // from the call.
    co_return false;
}
