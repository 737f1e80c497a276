#pragma once

#include "features/auth/providers/auth_state.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class GoogleSignIn;
class HttpException;
class QJSEngine;
class QQmlEngine;
class SecureStore;
class SignInClient;
struct HttpResponse;

// Owns every sign-in exchange with the backend and the stored session: the start-up session
// check, sign-in with e-mail or Google, sign-up, the password-reset request and sign-out.
//
// Status over a command:   checkAuth / login / loginWithGoogle / registerAccount:
//                            Loading -> Authenticated | Unauthenticated (+ error)
//                          forgotPassword: unchanged;  logout: -> Unauthenticated, no user, no error
// While a sign-in, Google sign-in or sign-up is under way (Loading), another one is ignored, so a
// double submit cannot undo the first one's result.
//
// QML: the singleton `Auth`. Read `Auth.state.status` (AuthStatus.*), `Auth.state.error`,
// `Auth.state.hasError`, `Auth.state.user.email`; call signIn, signUp, signInWithGoogle,
// cancelGoogleSignIn, requestPasswordReset (answers with passwordResetFinished), signOut
// (answers with signOutFinished), startSessionCheck and clearError.
class AuthNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(AuthState state READ state NOTIFY changed)

public:
    struct Deps {
        SignInClient &client;
        SecureStore &store;
        GoogleSignIn &google;
        // Forgets the connection's cached links, so the next account never uses this one's.
        std::function<void()> clearLinksCache;
    };

    explicit AuthNotifier(Deps deps, QObject *parent = nullptr);
    ~AuthNotifier() override;

    static std::unique_ptr<AuthNotifier> provide(AppScope &scope);

    const AuthState &state() const { return m_state; }

    // Commands. None of them throws except logout, when the secure store refuses to forget.
    QCoro::Task<> checkAuth();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> loginWithGoogle();
    QCoro::Task<> registerAccount(QString name, QString email, QString password, QString referralCode = {});
    QCoro::Task<bool> forgotPassword(QString email);
    QCoro::Task<> logout();

    // For QML: each starts the command above and returns at once.
    Q_INVOKABLE void startSessionCheck();
    Q_INVOKABLE void signIn(const QString &email, const QString &password);
    Q_INVOKABLE void signInWithGoogle();
    Q_INVOKABLE void cancelGoogleSignIn();
    Q_INVOKABLE void signUp(const QString &name, const QString &email, const QString &password,
                            const QString &referralCode = QString());
    Q_INVOKABLE void requestPasswordReset(const QString &email);
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void clearError();

signals:
    void changed();
    void passwordResetFinished(bool sent);
    // The sign-up request for this (trimmed) address succeeded; the sign-in that follows may still
    // fail. The quick sign-up then retries only the sign-in with the same password.
    void accountCreated(const QString &email);
    void signOutFinished();
    // The local session is gone (sign-out): caches tied to the account must be emptied now.
    void signedOut();

private:
    void setState(AuthState next);
    bool busy() const { return m_state.status == AuthStatus::Loading; }

    QCoro::Task<> runLogin(QString email, QString password);
    // Reads a sign-in reply and signs in with it; throws AuthException when it names no user.
    QCoro::Task<> acceptSignInReply(HttpResponse response, bool google);
    void failSignIn(const QString &prefix, const std::exception &failure, bool google);

    QCoro::Task<> persistUser(UserModel user);
    QCoro::Task<std::optional<UserModel>> loadCachedUser();
    QCoro::Task<> clearPersistedUser();
    // Drops the rejected session everywhere it travels: stored entries, base headers, cookies.
    QCoro::Task<> forgetSession();

    SignInClient &m_client;
    SecureStore &m_store;
    GoogleSignIn &m_google;
    std::function<void()> m_clearLinksCache;
    AuthState m_state;
};
