/*
 * Runs a browser-based OAuth sign-in as one coroutine and turns the answer into an account.
 * signIn() makes a fresh verifier and state, opens a local listener, sends the browser to the
 * authorize address and suspends until the listener reports an outcome. exchangeCode() then trades
 * the code for an id token, and accountFromIdToken() reads the account from it. The verifier stays
 * in the coroutine and ties the challenge in the first request to the proof in the second.
 * cancel() reaches the latest attempt's listener through m_active.
 */
#include "platform/google/loopback_google_sign_in.h"

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "platform/google/authorization_browser.h"
#include "platform/google/loopback_redirect_listener.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <QCoroNetwork>
#include <QCoroSignal>

namespace {

const QString kTag = QStringLiteral("AUTH");

QString base64Url(const QByteArray &bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The count must be a multiple of four, because the buffer is filled in 32-bit words: 32 bytes
// take 8 words and 16 bytes take 4.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

} // namespace

LoopbackGoogleSignIn::LoopbackGoogleSignIn(Settings settings, AuthorizationBrowser &browser, Clock &clock,
                                           Timings timings)
    : m_settings(std::move(settings)), m_browser(browser), m_clock(clock), m_timings(timings) {
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

LoopbackGoogleSignIn::~LoopbackGoogleSignIn() {
    cancel();
}

// 32 random bytes become 43 base64url characters without padding, which is the shortest verifier
// PKCE accepts.
QString LoopbackGoogleSignIn::makeVerifier() {
    return base64Url(randomBytes(32));
}

// The hash covers the verifier's text, not the random bytes behind it, because the server repeats
// the computation on the text it receives. The 32-byte digest again gives 43 characters.
QString LoopbackGoogleSignIn::challengeFor(const QString &verifier) {
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

// Splits the token at its dots and decodes the middle part alone, so "a.b" fails for having two
// parts. A payload without an email claim still gives an account, with an empty email.
std::optional<GoogleAccount> LoopbackGoogleSignIn::accountFromIdToken(const QString &idToken) {
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject claims = doc.object();
    GoogleAccount account;
    account.email = claims.value(QLatin1String("email")).toString();
    const QString name = claims.value(QLatin1String("name")).toString();
    if (!name.isEmpty())
        account.displayName = name;
    account.idToken = idToken;
    return account;
}

// m_active is a QPointer, so it turns null when the attempt's listener is destroyed and a late
// call does nothing.
void LoopbackGoogleSignIn::cancel() {
    if (m_active)
        m_active->cancel();
}

QCoro::Task<std::optional<GoogleAccount>> LoopbackGoogleSignIn::signIn() {
    if (m_settings.clientId.isEmpty()) {
        DebugLog::instance().log(
            kTag,
            QStringLiteral("Google login: no hay client id configurado; inicio con Google desactivado"));
        co_return std::nullopt;
    }
    // A new attempt replaces one still waiting in a forgotten browser tab.
    cancel();

    const QString verifier = makeVerifier();
    const QString state = base64Url(randomBytes(16));
    auto listener = std::make_unique<LoopbackRedirectListener>(state);
    // Listening comes before the authorize address is built, since the redirect address gets its
    // port only here.
    if (!listener->listen())
        throw GoogleSignInError(QStringLiteral("no se pudo abrir el puerto local de retorno"));
    m_active = listener.get();

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), m_settings.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), listener->redirectUri().toString());
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    query.addQueryItem(QStringLiteral("code_challenge"), challengeFor(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    QUrl authorize = m_settings.authorizeUrl;
    authorize.setQuery(query);

    // The timer can fire after this attempt has ended and freed its listener; the QPointer guard
    // makes that a no-op. While still waiting, a time-out ends as Cancelled, just as if the person
    // had closed the sign-in.
    const auto deadline = m_clock.schedule(m_timings.signInLimit, [guard = QPointer(listener.get())] {
        if (guard)
            guard->cancel();
    });
    if (!m_browser.open(authorize))
        throw GoogleSignInError(QStringLiteral("no se pudo abrir el navegador"));
    // The outcome may already be in by now. Awaiting finished() after it was emitted would never
    // resume, because the signal is sent once.
    if (!listener->isFinished())
        co_await qCoro(listener.get(), &LoopbackRedirectListener::finished);

    switch (listener->outcome()) {
    case LoopbackRedirectListener::Outcome::Code:
        break;
    case LoopbackRedirectListener::Outcome::Cancelled:
        co_return std::nullopt;
    case LoopbackRedirectListener::Outcome::StateMismatch:
        throw GoogleSignInError(QStringLiteral("respuesta de autorizacion rechazada: state no coincide"));
    case LoopbackRedirectListener::Outcome::Failed:
    case LoopbackRedirectListener::Outcome::Waiting:
        throw GoogleSignInError(QStringLiteral("autorizacion fallida: ") + listener->errorCode());
    }

    const QString idToken = co_await exchangeCode(listener->code(), verifier, listener->redirectUri());
    // An answer without an id_token is not treated as a cancel: the caller gets an account with an
    // empty email and no idToken, where a cancel gives nullopt.
    if (idToken.isEmpty())
        co_return GoogleAccount{};
    auto account = accountFromIdToken(idToken);
    if (!account)
        throw GoogleSignInError(QStringLiteral("id_token con formato no valido"));
    co_return account;
}

// Posts the code with the verifier as a form and returns the id_token, or an empty string when a
// successful answer has none or is not a JSON object. Throws GoogleSignInError on a network error
// or a status outside 200 to 299.
QCoro::Task<QString> LoopbackGoogleSignIn::exchangeCode(const QString &code, const QString &verifier,
                                                        const QUrl &redirectUri) {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("code_verifier"), verifier);
    form.addQueryItem(QStringLiteral("client_id"), m_settings.clientId);
    if (!m_settings.clientSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), m_settings.clientSecret);
    // Must equal the redirect_uri of the authorize request, port included, or the token endpoint
    // refuses the code.
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri.toString());

    QNetworkRequest request(m_settings.tokenUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(static_cast<int>(m_timings.tokenTimeout.count()));
    std::unique_ptr<QNetworkReply> reply(
        m_network.post(request, form.toString(QUrl::FullyEncoded).toLatin1()));
    co_await reply.get();

    // The status reads as 0 when no HTTP answer arrived, which the message below reports as "sin
    // respuesta"; a 400 is reported as "(400)".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        // Status only: the reply body and the request carry the code and the verifier.
        throw GoogleSignInError(QStringLiteral("intercambio de codigo fallido (") +
                                (status ? QString::number(status) : QStringLiteral("sin respuesta")) +
                                QLatin1Char(')'));
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    co_return doc.object().value(QLatin1String("id_token")).toString();
}
