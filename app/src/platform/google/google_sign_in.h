#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

class AppScope;

// The Google account the person picked, as the sign-in flow needs it.
struct GoogleAccount {
    QString email;
    std::optional<QString> displayName;
    std::optional<QString> idToken;
};

// A Google sign-in that did not end with an account nor with the person closing it. The text
// contains "canceled" when the person cancelled.
class GoogleSignInError : public std::runtime_error, public DescribedError {
public:
    explicit GoogleSignInError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString describe() const override { return m_text; }

private:
    QString m_text;
};

// The interactive Google sign-in: an account, or none when the person closed it, or a
// GoogleSignInError.
class GoogleSignIn {
public:
    virtual ~GoogleSignIn() = default;
    virtual QCoro::Task<std::optional<GoogleAccount>> signIn() = 0;
    // Ends a sign-in under way as if the person had closed it.
    virtual void cancel() = 0;

    static std::unique_ptr<GoogleSignIn> provide(AppScope &scope);
};
