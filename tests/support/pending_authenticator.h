/*
 * Each authenticate() call records its reason and suspends on a Completion kept in `open`, until
 * answer() or the destructor completes it.
 */
#pragma once

#include "core/async/completion.h"
#include "platform/local_authenticator.h"

#include <QStringList>

// A device whose prompt stays open until the test answers it; `available` answers both checks.
class PendingAuthenticator : public LocalAuthenticator {
public:
    bool available = true;
    QStringList prompts;
    QList<Completion<bool>> open;

    // Ends waiting prompts with false, so no coroutine stays suspended on them after this object
    // goes.
    ~PendingAuthenticator() override {
        while (!open.isEmpty())
            answer(false);
    }

    QCoro::Task<bool> canCheckBiometrics() override { co_return available; }
    QCoro::Task<bool> isDeviceSupported() override { co_return available; }
    QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() override {
        co_return {BiometricKind::Fingerprint};
    }
    QCoro::Task<bool> authenticate(QString reason, Options) override {
        prompts << reason;
        Completion<bool> answer;
        open.append(answer);
        co_return co_await answer;
    }
    // Answers the oldest prompt; `open` must not be empty.
    void answer(bool passed) { open.takeFirst().complete(passed); }
};
