#pragma once

#include "platform/local_authenticator.h"

// Local authentication on this desktop: none. Linux offers no common service for it (a fingerprint
// daemon covers one kind of reader only, and a password prompt needs a system policy installed),
// so the device reports neither biometrics nor support, lists nothing, and a prompt fails as "not
// available". The settings then hide the lock switch, so the lock cannot be turned on here.
class UnavailableLocalAuthenticator : public LocalAuthenticator {
public:
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason, Options options) override;
};
