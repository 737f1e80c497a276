#pragma once

#include "core/errors/message_error.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

class AppScope;

// The kinds of biometrics a device can have enrolled.
enum class BiometricKind { Face, Fingerprint, Iris, Strong, Weak };

// The platform refused or could not run a local-authentication request: no hardware, nothing
// enrolled, locked out, not available on this system. `code` names the reason.
class LocalAuthError : public MessageError {
public:
    LocalAuthError(QString code, QString message)
        : MessageError(std::move(message)), m_code(std::move(code)) {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// The platform's local authentication (biometrics or the device password). Every call may fail
// with LocalAuthError; anything else it throws is not a platform answer.
class LocalAuthenticator {
public:
    // How a prompt behaves. The platform maps what it can; the rest is ignored.
    struct Options {
        bool useErrorDialogs = true;      // the platform may show its own error dialogs
        bool stickyAuth = true;           // survives the app going to the background
        bool sensitiveTransaction = true; // marked as a sensitive transaction
        bool biometricOnly = false;       // the device password is accepted as well
    };

    virtual ~LocalAuthenticator() = default;

    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    virtual QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() = 0;
    // True when the person authenticated; false when they failed or cancelled.
    virtual QCoro::Task<bool> authenticate(QString reason, Options options) = 0;

    // This desktop has no local-authentication service the app may use (see
    // UnavailableLocalAuthenticator).
    static std::unique_ptr<LocalAuthenticator> provide(AppScope &scope);
};
