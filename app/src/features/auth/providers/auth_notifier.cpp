/*
 * Runs the session of the app: the check at launch, sign-in by password or Google, registration,
 * password reset and sign-out. The commands are coroutines started from thin QML wrappers, and
 * they report through one state that setState() replaces and announces. Both sign-in ways meet in
 * acceptSignInReply(), which stores the session before the state turns Authenticated, and their
 * failures meet in failSignIn(). The HTTP client holds the session in memory while the secure
 * store keeps it between launches, so the two have to be set and cleared together.
 */
#include "features/auth/providers/auth_notifier.h"

#include "core/async/spawn.h"
#include "core/http/http_exception.h"
#include "core/scope/app_scope.h"
#include "data/services/secure_store.h"
#include "data/services/sign_in_client.h"
#include "data/services/storage_keys.h"
#include "features/auth/providers/auth_exception.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/utils/auth_error_texts.h"
#include "platform/google/google_sign_in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("AUTH");
const QByteArray kPost = QByteArrayLiteral("POST");

DebugLog &dlog() {
    return DebugLog::instance();
}

QString key(const char *name) {
    return QString::fromLatin1(name);
}

// A failure without a reply has no status and is written as "null".
QString statusText(const HttpException &e) {
    const auto status = e.statusCode();
    return status ? QString::number(*status) : QStringLiteral("null");
}

// "HttpException (401)": the client failure's type name and the reply's status.
QString failureLabel(const HttpException &e) {
    return QStringLiteral("HttpException (") + statusText(e) + ')';
}

// Translates the client's failure into the form the text rules take. The status and body travel
// along, because for an error status the kind alone does not say what went wrong; without a reply
// the body is empty.
AuthErrorTexts::Failure toFailure(const HttpException &e) {
    using AuthErrorTexts::FailureKind;
    FailureKind kind = FailureKind::Unknown;
    switch (e.kind()) {
    case HttpFailureKind::ConnectTimeout:
    case HttpFailureKind::SendTimeout:
    case HttpFailureKind::ReceiveTimeout:
        kind = FailureKind::Timeout;
        break;
    case HttpFailureKind::BadCertificate:
        kind = FailureKind::BadCertificate;
        break;
    case HttpFailureKind::BadResponse:
        kind = FailureKind::ErrorStatus;
        break;
    case HttpFailureKind::Cancelled:
        kind = FailureKind::Cancelled;
        break;
    case HttpFailureKind::ConnectionError:
        kind = FailureKind::ConnectionError;
        break;
    case HttpFailureKind::Unknown:
        kind = FailureKind::Unknown;
        break;
    }
    return {kind, e.statusCode(), e.response() ? e.response()->body : QByteArray()};
}

// The reply's keys only: the values carry the session token and the credential.
QString keysOf(const QJsonObject &object) {
    return QStringLiteral("claves: [") + object.keys().join(QStringLiteral(", ")) + ']';
}

} // namespace

AuthNotifier::AuthNotifier(Deps deps, QObject *parent)
    : QObject(parent), m_client(deps.client), m_store(deps.store), m_google(deps.google),
      m_clearLinksCache(std::move(deps.clearLinksCache)) {}

AuthNotifier::~AuthNotifier() = default;

// The one place here that assigns m_state. An equal state is dropped without a signal, so repeated
// commands do not make bound screens update for nothing.
void AuthNotifier::setState(AuthState next) {
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

void AuthNotifier::clearError() {
    setState(m_state.copyWith(std::nullopt, std::nullopt, std::nullopt, false, true));
}

// --- QML wrappers ---

void AuthNotifier::startSessionCheck() {
    spawn(checkAuth(), kTag);
}
void AuthNotifier::signIn(const QString &email, const QString &password) {
    // The wrappers hand QML no result; what became of the command shows in the state.
    spawn(login(email, password), kTag);
}
void AuthNotifier::signInWithGoogle() {
    spawn(loginWithGoogle(), kTag);
}
void AuthNotifier::cancelGoogleSignIn() {
    m_google.cancel();
}
void AuthNotifier::signUp(const QString &name, const QString &email, const QString &password,
                          const QString &referralCode) {
    spawn(registerAccount(name, email, password, referralCode), kTag);
}

void AuthNotifier::requestPasswordReset(const QString &email) {
    // The coroutine gets its data as parameters, not as captures. Parameters are copied into the
    // coroutine frame, whereas captures live in the lambda object, which is gone once this
    // statement ends and would dangle after the first suspension.
    spawn(
        [](QPointer<AuthNotifier> self, QString email) -> QCoro::Task<> {
            const bool sent = co_await self->forgotPassword(email);
            // The notifier may have been destroyed during the request, in which case there is no
            // one left to emit the signal.
            if (self)
                emit self->passwordResetFinished(sent);
        }(this, email),
        kTag);
}

void AuthNotifier::signOut() {
    spawn(
        [](QPointer<AuthNotifier> self) -> QCoro::Task<> {
            co_await self->logout();
            // Reached only when logout() returns normally. If removing the stored data throws, the
            // exception leaves this coroutine first and signOutFinished stays silent.
            if (self)
                emit self->signOutFinished();
        }(this),
        kTag);
}

// --- stored session ---

QCoro::Task<> AuthNotifier::persistUser(UserModel user) {
    // One write after another: the keychain handles them in turn anyway, and a failure stops here.
    co_await m_store.write(key(SecureKey::userId), user.id);
    co_await m_store.write(key(SecureKey::userName), user.name);
    co_await m_store.write(key(SecureKey::userEmail), user.email);
    // An absent optional field is not written and not removed either, so the store keeps whatever
    // it already held under that key.
    if (user.subscriptionToken)
        co_await m_store.write(key(SecureKey::authToken), *user.subscriptionToken);
    if (user.planType)
        co_await m_store.write(key(SecureKey::planType), *user.planType);
    if (user.planName)
        co_await m_store.write(key(SecureKey::planName), *user.planName);
    dlog().log(kTag, QStringLiteral("_persistUser: datos guardados para ") + user.email +
                         QStringLiteral(" (plan: ") + user.planType.value_or(QStringLiteral("null")) + ')');
}

QCoro::Task<std::optional<UserModel>> AuthNotifier::loadCachedUser() {
    const auto id = co_await m_store.read(key(SecureKey::userId));
    const auto name = co_await m_store.read(key(SecureKey::userName));
    const auto email = co_await m_store.read(key(SecureKey::userEmail));
    const auto planType = co_await m_store.read(key(SecureKey::planType));
    const auto planName = co_await m_store.read(key(SecureKey::planName));
    // Id and email are what make a cached user; a missing name merely becomes empty. The user's
    // token is not read back, so a user from the cache comes without one.
    if (!id || !email)
        co_return std::nullopt;
    dlog().log(kTag, QStringLiteral("_loadCachedUser: usuario en cache: ") + *email +
                         QStringLiteral(" (plan: ") + planType.value_or(QStringLiteral("null")) + ')');
    co_return UserModel{*id, name.value_or(QString()), *email, std::nullopt, planType, planName};
}

QCoro::Task<> AuthNotifier::clearPersistedUser() {
    // Covers more than persistUser() writes: the session token and the credential id come from
    // acceptSignInReply(). A key added to either place has to be added here too, or it survives
    // the sign-out. A removal that throws leaves the keys after it in place.
    for (const char *name :
         {SecureKey::userId, SecureKey::userName, SecureKey::userEmail, SecureKey::authToken,
          SecureKey::planType, SecureKey::planName, SecureKey::sessionToken, SecureKey::credentialId})
        co_await m_store.remove(key(name));
    dlog().log(kTag, QStringLiteral("_clearPersistedUser: todos los datos eliminados"));
}

QCoro::Task<> AuthNotifier::forgetSession() {
    // Headers and cookies first: they are in memory and cannot fail.
    m_client.clearSession();
    m_client.clearCookies();
    co_await clearPersistedUser();
}

// --- commands ---

QCoro::Task<> AuthNotifier::checkAuth() {
    // A QPointer becomes null when the notifier is destroyed. It is tested after a suspension and
    // before members are touched again, since the object may be gone by the time the coroutine
    // resumes.
    QPointer<AuthNotifier> self(this);
    setState(m_state.copyWith(AuthStatus::Loading, std::nullopt, std::nullopt, false, true));
    dlog().log(kTag, QStringLiteral("checkAuth: verificando sesion..."));

    // Inside this function the name hides the signal of the same name: calling it changes the
    // state and does not emit signedOut().
    auto signedOut = [&] {
        setState(m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt, std::nullopt, true, false));
    };
    try {
        // Read before the server is asked, so that a fallback is at hand when the network fails.
        const std::optional<UserModel> cached = co_await loadCachedUser();
        if (!self)
            co_return;
        const std::optional<QString> token = co_await m_store.read(key(SecureKey::sessionToken));
        if (!self)
            co_return;
        if (token && !token->isEmpty()) {
            // The client needs the token before the request below, which asks the server about
            // exactly this session.
            m_client.setSession(*token);
            dlog().log(kTag, QStringLiteral("checkAuth: token de sesion cargado desde almacenamiento"));
        } else {
            dlog().log(kTag, QStringLiteral("checkAuth: sin token de sesion almacenado"));
        }

        // Separates a refusal from a mere failure. Only a reply without a user or a 401 sets it; a
        // time-out or a 503 leaves it false, and the cached user stays signed in. It is also a
        // flag because co_await is not allowed inside a catch block, so the cleaning has to wait
        // until after it.
        bool sessionRejected = false;
        try {
            const HttpResponse response =
                co_await m_client.send(HttpRequest::get(QStringLiteral("/api/auth/session")));
            if (!self)
                co_return;
            if (const std::optional<QJsonObject> userObject = sessionReplyUser(response)) {
                const UserModel user = UserModel::fromJson(*userObject);
                // If this write throws, the handler for unexpected errors below takes it and the
                // check goes on to the cached user, although the server accepted the session.
                co_await persistUser(user);
                if (!self)
                    co_return;
                dlog().log(kTag, QStringLiteral("checkAuth: sesion del servidor valida para ") + user.email);
                setState(m_state.copyWith(AuthStatus::Authenticated, user));
                co_return;
            }
            // A backend that answers without a user has no session for us: signed out, as on 401.
            dlog().log(kTag, QStringLiteral("checkAuth: servidor retorno sesion vacia"));
            sessionRejected = true;
        } catch (const HttpException &e) {
            dlog().error(
                kTag, QStringLiteral("checkAuth: error de red al verificar sesion (") + statusText(e) + ')',
                e);
            if (e.statusCode() == 401) {
                dlog().log(kTag, QStringLiteral("checkAuth: sesion expirada (401), limpiando cache"));
                sessionRejected = true;
            }
        } catch (const std::exception &e) {
            dlog().error(kTag, QStringLiteral("checkAuth: error inesperado al verificar sesion"), e);
        }
        if (!self)
            co_return;

        if (sessionRejected) {
            // Has its own try so that a failing store cannot undo the verdict: the state ends
            // signed out whether or not the data could be removed.
            try {
                co_await forgetSession();
            } catch (const std::exception &e) {
                if (self)
                    dlog().error(kTag, QStringLiteral("checkAuth: error general"), e);
            }
            if (self)
                signedOut();
            co_return;
        }
        // Lets the app start offline: with a cached user the state becomes Authenticated without
        // the server's confirmation.
        if (cached) {
            dlog().log(kTag, QStringLiteral("checkAuth: usando usuario en cache: ") + cached->email);
            setState(m_state.copyWith(AuthStatus::Authenticated, cached));
        } else {
            dlog().log(kTag, QStringLiteral("checkAuth: sin sesion ni cache, usuario no autenticado"));
            signedOut();
        }
        co_return;
    } catch (const std::exception &e) {
        // Mostly reached when the secure store throws on reading. The second attempt stands after
        // the handler, because it has to await.
        if (!self)
            co_return;
        dlog().error(kTag, QStringLiteral("checkAuth: error general"), e);
    }

    // The secure store failed: try the cached user once more, and end signed out if that fails too,
    // so the splash never waits on a check that cannot finish.
    try {
        const std::optional<UserModel> cached = co_await loadCachedUser();
        if (!self)
            co_return;
        if (cached) {
            dlog().log(kTag, QStringLiteral("checkAuth: fallback a cache tras error: ") + cached->email);
            setState(m_state.copyWith(AuthStatus::Authenticated, cached));
            co_return;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        dlog().error(kTag, QStringLiteral("checkAuth: almacenamiento seguro no disponible"), e);
    }
    setState(m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt, std::nullopt, true, true));
}

QCoro::Task<> AuthNotifier::login(QString email, QString password) {
    // The guard sits here and not in runLogin(), because registerAccount() enters runLogin() as
    // the continuation of an operation that has already passed its own guard.
    if (busy()) {
        dlog().log(kTag, QStringLiteral("Login: ignorado, otra operacion en curso"));
        co_return;
    }
    co_await runLogin(std::move(email), std::move(password));
}

QCoro::Task<> AuthNotifier::runLogin(QString email, QString password) {
    QPointer<AuthNotifier> self(this);
    setState(m_state.copyWith(AuthStatus::Loading, std::nullopt, std::nullopt, false, true));
    dlog().log(kTag, QStringLiteral("Login: intento con ") + email);

    try {
        // A failure here is only logged. The sign-in request is sent regardless, and its reply
        // decides.
        co_await m_client.send(HttpRequest::get(QStringLiteral("/api/auth/csrf")));
        dlog().log(kTag, QStringLiteral("Login: CSRF token obtenido"));
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("Login: no se pudo obtener CSRF (continuando)"), e);
    }
    if (!self)
        co_return;

    try {
        // The email loses surrounding blanks, while the password is sent exactly as typed, because
        // blanks may belong to it.
        const QJsonObject body{{QStringLiteral("email"), email.trimmed()},
                               {QStringLiteral("password"), password}};
        HttpResponse response = co_await m_client.send(
            HttpRequest::json(kPost, QStringLiteral("/api/auth/signin/mobile-credentials"), body));
        if (!self)
            co_return;
        // Awaited inside the try, so a reply without a user or a store that cannot write ends in
        // failSignIn() just like a network failure.
        co_await acceptSignInReply(std::move(response), false);
    } catch (const std::exception &e) {
        if (self)
            failSignIn(QStringLiteral("Login: "), e, false);
    }
}

QCoro::Task<> AuthNotifier::loginWithGoogle() {
    if (busy()) {
        dlog().log(kTag, QStringLiteral("Google login: ignorado, otra operacion en curso"));
        co_return;
    }
    QPointer<AuthNotifier> self(this);
    setState(m_state.copyWith(AuthStatus::Loading, std::nullopt, std::nullopt, false, true));
    dlog().log(kTag, QStringLiteral("Google login: iniciando..."));

    try {
        const std::optional<GoogleAccount> account = co_await m_google.signIn();
        if (!self)
            co_return;
        // No account means that the person closed the Google step. That is a choice and not a
        // failure, so the state goes back without an error text.
        if (!account) {
            dlog().log(kTag, QStringLiteral("Google login: usuario cancelo"));
            setState(m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt, std::nullopt, false, true));
            co_return;
        }
        dlog().log(kTag, QStringLiteral("Google login: cuenta seleccionada ") + account->email);
        if (!account->idToken || account->idToken->isEmpty()) {
            dlog().error(kTag, QStringLiteral("Google login: no se obtuvo idToken"));
            // Caught by this function's own handler, which passes it to failSignIn(); there the
            // message of an AuthException is shown unchanged.
            throw AuthException(AuthErrorTexts::kNoGoogleToken);
        }
        // The name is sent even when Google gave none, as JSON null, so the body has the same
        // three fields for any account.
        const QJsonObject body{{QStringLiteral("idToken"), *account->idToken},
                               {QStringLiteral("email"), account->email},
                               {QStringLiteral("name"),
                                account->displayName ? QJsonValue(*account->displayName) : QJsonValue()}};
        HttpResponse response = co_await m_client.send(
            HttpRequest::json(kPost, QStringLiteral("/api/auth/signin/google-mobile"), body));
        if (!self)
            co_return;
        co_await acceptSignInReply(std::move(response), true);
    } catch (const std::exception &e) {
        if (self)
            failSignIn(QStringLiteral("Google login: "), e, true);
    }
}

// Turns an exception from either sign-in into the final state, from the most specific type to the
// least. An AuthException already carries its sentence, an HttpException is mapped by kind, status
// and body, and anything else gets a general text that depends on the way of signing in.
void AuthNotifier::failSignIn(const QString &prefix, const std::exception &failure, bool google) {
    auto fail = [&](const QString &error) {
        setState(m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt, error, true, false));
    };
    if (const auto *auth = dynamic_cast<const AuthException *>(&failure)) {
        dlog().error(kTag, prefix + QStringLiteral("AuthException"), auth->message());
        fail(auth->message());
        return;
    }
    if (const auto *http = dynamic_cast<const HttpException *>(&failure)) {
        dlog().error(kTag, prefix + failureLabel(*http), *http);
        fail(AuthErrorTexts::mapFailure(toFailure(*http)));
        return;
    }
    if (google) {
        const QString text = DebugLog::describe(failure);
        // Cancelling may also arrive as an exception of no particular type, so it is recognised by
        // words in its description. The comparison respects letter case, hence the separate
        // upper-case form.
        for (const char *mark : {"sign_in_canceled", "canceled", "CANCELED"}) {
            if (text.contains(QLatin1String(mark))) {
                dlog().log(kTag, QStringLiteral("Google login: cancelado por usuario"));
                setState(
                    m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt, std::nullopt, false, true));
                return;
            }
        }
    }
    dlog().error(kTag, prefix + QStringLiteral("error inesperado"), failure);
    fail(google ? AuthErrorTexts::kGoogleFailed : AuthErrorTexts::kUnexpected);
}

QCoro::Task<> AuthNotifier::acceptSignInReply(HttpResponse response, bool google) {
    QPointer<AuthNotifier> self(this);
    const QString prefix = google ? QStringLiteral("Google login: ") : QStringLiteral("Login: ");

    const SignInReply reply = SignInReply::read(response);
    const QJsonObject body = reply.body;
    const std::optional<QString> token = reply.token;
    const std::optional<QString> credentialId = reply.credentialId;
    const std::optional<QString> planType = reply.planType;
    const std::optional<QString> planName = reply.planName;

    const QJsonObject userObject = reply.userObject();
    // Checked before anything is stored, so a reply without a user leaves the store and the client
    // as they were.
    if (!reply.namesUser()) {
        dlog().error(kTag,
                     google ? QStringLiteral("Google login: backend retorno sin user")
                            : QStringLiteral("Login: respuesta sin datos de usuario"),
                     keysOf(body));
        throw AuthException(google ? AuthErrorTexts::kGoogleNoUser : AuthErrorTexts::kInvalidCredentials);
    }

    // What this sign-in writes is taken back if a later step fails, so a failed sign-in never turns
    // into a silent sign-in at the next launch.
    bool wroteToken = false;
    bool wroteCredential = false;
    try {
        if (token && !token->isEmpty()) {
            // Set before the write and not after it: a write that throws may still have left
            // something behind, and the handler below then removes it.
            wroteToken = true;
            co_await m_store.write(key(SecureKey::sessionToken), *token);
            m_client.setSession(*token);
            dlog().log(kTag, prefix + QStringLiteral("token de sesion guardado"));
        }
        if (credentialId && !credentialId->isEmpty()) {
            wroteCredential = true;
            co_await m_store.write(key(SecureKey::credentialId), *credentialId);
            dlog().log(kTag, prefix + QStringLiteral("credencial VPN guardada"));
        }
        QJsonObject merged = userObject;
        // The plan given beside the user wins over one inside it, because insert() replaces an
        // existing key: "free" in the user object and "paid" in the reply give "paid".
        if (planType)
            merged.insert(QStringLiteral("planType"), *planType);
        if (planName)
            merged.insert(QStringLiteral("planName"), *planName);
        const UserModel user = UserModel::fromJson(merged);
        co_await persistUser(user);
        if (!self)
            co_return;
        const QString plan = planType.value_or(QStringLiteral("null"));
        dlog().log(kTag, prefix + QStringLiteral("exitoso para ") + user.email +
                             (google ? QStringLiteral(" (plan: ") + plan + ')'
                                     : QStringLiteral(" (id: ") + user.id + QStringLiteral(", plan: ") +
                                           plan + ')'));
        // Comes last, so that screens reacting to Authenticated find the session and the user
        // already stored.
        setState(m_state.copyWith(AuthStatus::Authenticated, user));
    } catch (...) {
        // With the notifier gone its members must not be touched, so the exception is passed on
        // without taking anything back.
        if (self) {
            if (wroteToken)
                m_client.clearSession();
            // Taken while the exception is still the current one, and rethrown after the cleaning
            // has been started, so the caller reports the original failure and not one from the
            // cleaning.
            const std::exception_ptr failure = std::current_exception();
            if (wroteToken || wroteCredential)
                spawn(
                    [](SecureStore &store, bool token, bool credential) -> QCoro::Task<> {
                        if (token)
                            co_await store.remove(key(SecureKey::sessionToken));
                        if (credential)
                            co_await store.remove(key(SecureKey::credentialId));
                    }(m_store, wroteToken, wroteCredential),
                    kTag);
            std::rethrow_exception(failure);
        }
        throw;
    }
}

QCoro::Task<> AuthNotifier::registerAccount(QString name, QString email, QString password,
                                            QString referralCode) {
    if (busy()) {
        dlog().log(kTag, QStringLiteral("Register: ignorado, otra operacion en curso"));
        co_return;
    }
    QPointer<AuthNotifier> self(this);
    setState(m_state.copyWith(AuthStatus::Loading, std::nullopt, std::nullopt, false, true));
    dlog().log(
        kTag, QStringLiteral("Register: intento con ") + email +
                  (referralCode.isEmpty() ? QString() : QStringLiteral(" (referral: ") + referralCode + ')'));
    try {
        QJsonObject body{{QStringLiteral("name"), name.trimmed()},
                         {QStringLiteral("email"), email.trimmed()},
                         {QStringLiteral("password"), password}};
        // A code of blanks only counts as none, and the field is then left out of the body instead
        // of being sent empty.
        if (!referralCode.trimmed().isEmpty())
            body.insert(QStringLiteral("referralCode"), referralCode.trimmed());
        co_await m_client.send(HttpRequest::json(kPost, QStringLiteral("/api/auth/signup"), body));
        if (!self)
            co_return;
    } catch (const HttpException &e) {
        if (!self)
            co_return;
        dlog().error(kTag, QStringLiteral("Register: ") + failureLabel(e), e);
        // The server's own message comes first, as it can name the reason for refusing these
        // particular details; the general mapping serves only when the reply has none.
        const auto message =
            AuthErrorTexts::extractServerMessage(e.response() ? e.response()->body : QByteArray());
        setState(m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt,
                                  message ? *message : AuthErrorTexts::mapFailure(toFailure(e)), true,
                                  false));
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        dlog().error(kTag, QStringLiteral("Register: error inesperado"), e);
        setState(m_state.copyWith(AuthStatus::Unauthenticated, std::nullopt, AuthErrorTexts::kRegisterFailed,
                                  true, false));
        co_return;
    }
    // From here on the account exists. What fails later is a failed sign-in and is reported by
    // runLogin(), not as a failed registration.
    dlog().log(kTag, QStringLiteral("Register: cuenta creada, procediendo a login"));
    // Emitted before the sign-in starts, so listeners hear of the new account even if that sign-in
    // fails. The address is trimmed as it was in the request.
    emit accountCreated(email.trimmed());
    co_await runLogin(email, password);
}

// Leaves the shared state alone and answers only whether the request went through, so it can run
// beside other commands. After the await it uses no member, which is why it needs no check that
// the notifier still exists.
QCoro::Task<bool> AuthNotifier::forgotPassword(QString email) {
    dlog().log(kTag, QStringLiteral("ForgotPassword: solicitud para ") + email);
    try {
        // Built before the await: g++ 12 cannot keep an initializer list alive across a suspension.
        HttpRequest request = HttpRequest::json(kPost, QStringLiteral("/api/auth/forgot-password"),
                                                QJsonObject{{QStringLiteral("email"), email.trimmed()}});
        co_await m_client.send(std::move(request));
        dlog().log(kTag, QStringLiteral("ForgotPassword: email enviado"));
        co_return true;
    } catch (const HttpException &e) {
        dlog().error(kTag, QStringLiteral("ForgotPassword: HttpException"), e);
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("ForgotPassword: error inesperado"), e);
    }
    co_return false;
}

QCoro::Task<> AuthNotifier::logout() {
    QPointer<AuthNotifier> self(this);
    dlog().log(kTag, QStringLiteral("Logout: cerrando sesion..."));
    try {
        HttpRequest request = HttpRequest::json(kPost, QStringLiteral("/api/auth/signout"),
                                                QJsonObject{{QStringLiteral("json"), true}});
        co_await m_client.send(std::move(request));
        dlog().log(kTag, QStringLiteral("Logout: sesion cerrada en servidor"));
    } catch (const std::exception &e) {
        // Being offline must not keep anyone signed in, so the local part goes ahead whatever the
        // server said.
        dlog().error(kTag, QStringLiteral("Logout: error al cerrar sesion en servidor (ignorado)"), e);
    }
    if (!self)
        co_return;

    // The stored token goes first. If that removal throws, nothing after it runs: the client keeps
    // its session, the state stays as it was and no signal claims a sign-out that the next launch
    // would reverse.
    co_await m_store.remove(key(SecureKey::sessionToken));
    if (!self)
        co_return;
    m_client.clearSession();
    // The next account must never send this one's cookies nor reuse its connection links.
    m_client.clearCookies();
    // The callback is optional, and calling an empty std::function would throw.
    if (m_clearLinksCache)
        m_clearLinksCache();
    // Announced once the session is gone from both the store and the client, but before the
    // remaining user data is removed. Listeners therefore run while the state still shows the old
    // user.
    emit signedOut();
    dlog().log(kTag, QStringLiteral("Logout: token de sesion eliminado"));

    co_await clearPersistedUser();
    if (!self)
        co_return;
    dlog().log(kTag, QStringLiteral("Logout: datos locales limpiados"));
    // A fresh state instead of copyWith(), so that neither the user nor an earlier error is
    // carried over.
    setState(AuthState{AuthStatus::Unauthenticated, std::nullopt, std::nullopt});
}

// Leaves the links callback empty, so logout() skips that call for a notifier created here and
// signedOut() is what tells others to drop their data. The three services are borrowed from the
// scope.
std::unique_ptr<AuthNotifier> AuthNotifier::provide(AppScope &scope) {
    // The connection's links cache follows signedOut(); it is wired where the connection side is
    // created, since that side is made on first use and may not exist at sign-out.
    return std::make_unique<AuthNotifier>(
        Deps{scope.get<SignInClient>(), scope.get<SecureStore>(), scope.get<GoogleSignIn>(), {}});
}
