#include "features/auth/providers/auth_wiring.h"

#include "core/scope/app_scope.h"
#include "features/auth/providers/auth_notifier.h"

#include <QPointer>

namespace AuthWiring {

namespace {

// Signs up through the notifier and tells whether the account was created, whatever became of
// the sign-in that follows it. Not a capturing coroutine lambda: its frame would outlive the
// lambda object that holds the captures.
QCoro::Task<bool> signUpThrough(QPointer<AuthNotifier> auth, QString name, QString email, QString password) {
    if (!auth)
        co_return false;
    // The frame holds the flag; the connection is gone before the frame is.
    auto created = std::make_shared<bool>(false);
    const QString address = email.trimmed();
    const QMetaObject::Connection connection =
        QObject::connect(auth.data(), &AuthNotifier::accountCreated, auth.data(),
                         [created, address](const QString &createdFor) {
                             if (createdFor == address)
                                 *created = true;
                         });
    co_await auth->registerAccount(name, email, password);
    QObject::disconnect(connection);
    co_return *created;
}

} // namespace

PasswordRecovery::SendReset sendReset() {
    QPointer<AuthNotifier> auth(&AppScope::current()->get<AuthNotifier>());
    return [auth](QString email) -> QCoro::Task<bool> {
        if (!auth)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return auth->forgotPassword(std::move(email));
    };
}

TrialSignUp::Deps trialDeps() {
    QPointer<AuthNotifier> auth(&AppScope::current()->get<AuthNotifier>());
    return {
        .signUp =
            [auth](QString name, QString email, QString password) {
                return signUpThrough(auth, std::move(name), std::move(email), std::move(password));
            },
        .signIn = [auth](QString email, QString password) -> QCoro::Task<> {
            if (!auth)
                return []() -> QCoro::Task<> { co_return; }();
            return auth->login(std::move(email), std::move(password));
        },
        .clearError =
            [auth] {
                if (auth)
                    auth->clearError();
            },
        .generator = {},
    };
}

} // namespace AuthWiring
