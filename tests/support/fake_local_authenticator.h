#pragma once

#include "platform/local_authenticator.h"

#include <QStringList>

// A scripted device: what each check answers, what the prompt answers, and which calls fail with a
// platform error. Every prompt's reason is recorded.
class FakeLocalAuthenticator : public LocalAuthenticator {
public:
    bool canCheck = true;
    bool supported = true;
    QList<BiometricKind> enrolled = {BiometricKind::Fingerprint};
    bool promptAnswer = true; // false: the person cancelled or failed
    bool checksFail = false;  // canCheckBiometrics / isDeviceSupported throw a platform error
    bool listFails = false;
    bool promptFails = false;
    QStringList prompts;     // reasons, in order
    QStringList checksAsked; // "canCheckBiometrics", "isDeviceSupported", in order
    Options lastOptions;

    QCoro::Task<bool> canCheckBiometrics() override {
        checksAsked << QStringLiteral("canCheckBiometrics");
        if (checksFail)
            throw LocalAuthError(QStringLiteral("NotAvailable"), QStringLiteral("no hardware"));
        co_return canCheck;
    }
    QCoro::Task<bool> isDeviceSupported() override {
        checksAsked << QStringLiteral("isDeviceSupported");
        if (checksFail)
            throw LocalAuthError(QStringLiteral("NotAvailable"), QStringLiteral("no hardware"));
        co_return supported;
    }
    QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() override {
        if (listFails)
            throw LocalAuthError(QStringLiteral("NotAvailable"), QStringLiteral("query failed"));
        co_return enrolled;
    }
    QCoro::Task<bool> authenticate(QString reason, Options options) override {
        prompts << reason;
        lastOptions = options;
        if (promptFails)
            throw LocalAuthError(QStringLiteral("LockedOut"), QStringLiteral("too many attempts"));
        co_return promptAnswer;
    }
};
