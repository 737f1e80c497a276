// The backend's sign-in area and a fake of Google's OAuth endpoints.
//
//   GET  /api/auth/csrf                        200 {csrfToken} + Set-Cookie authjs.csrf-token
//   POST /api/auth/signin/mobile-credentials   {email, password} -> 200 {user, token, credentialId,
//                                              planType, planName} | 401 {error: "Invalid credentials"}
//   POST /api/auth/signin/google-mobile        {idToken, email, name} -> as above; only id tokens that
//                                              /oauth/token issued are accepted
//   POST /api/auth/signup                      {name, email, password, referralCode?} -> 201 | 409/400
//   {message} POST /api/auth/forgot-password             {email} -> 200 | 404 {message: "User not found"} GET
//   /api/auth/session                     live session -> 200 {user}; anything else -> 401 POST
//   /api/auth/signout                     revokes the session of the request GET  /oauth/authorize 302 to
//   redirect_uri with code and state (PKCE S256 only) POST /oauth/token                          form {code,
//   code_verifier, client_id, redirect_uri}
//                                              -> 200 {id_token: unsigned JWT with email and name}
//   POST /__control/auth                       {requireCsrf?: bool, googleDeny?: bool}
//
// The session travels as the "authjs.session-token" cookie (or "__Secure-authjs.session-token", or a
// bearer header). The demo account starts signed in under the demo session token, so a client with
// that token stored goes straight in.

#include "sim_context.h"
#include "sim_demo.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>

#include <memory>

namespace {

// One account as stored. The id is a JSON value because the demo account has the number 1 while
// created accounts have strings such as "100". An empty password means that password sign-in is
// impossible, and empty plan or subscription fields are left out of the answers.
struct Account {
    QJsonValue id;
    QString name;
    QString email;
    QString password;
    QString planType;
    QString planName;
    QString subscriptionToken;
    QString credentialId;
};

// What authorize recorded for one code. token() compares the challenge, client and redirect
// address with the exchange request, and puts the e-mail and name into the id token.
struct PendingCode {
    QString challenge;
    QString clientId;
    QString redirectUri;
    QString email;
    QString name;
};

// Two hex digits per byte, so randomHex(16) gives 32 characters. The upper bound of bounded() is
// exclusive, which makes the range 0 to 255.
QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// URL-safe alphabet without padding, as both JWT segments and PKCE challenges require. A 32-byte
// SHA-256 digest becomes 43 characters; a trailing "=" would make the comparison in token() fail.
QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Holds all accounts and sessions in memory and serves them in two ways: through its own routes,
// and as the directory and session resolver that other areas ask. Sessions refer to accounts by
// lower-case e-mail, not by pointer, so each lookup also checks that the account still exists.
class AuthArea : public SimAccountDirectory {
public:
    AuthArea() { reset(); }

    // Serves both as first set-up and as the return to the starting state, so any member added to
    // this class has to be restored here too.
    void reset() {
        m_accounts.clear();
        m_sessions.clear();
        m_csrf.clear();
        m_codes.clear();
        m_idTokens.clear();
        m_requireCsrf = false;
        m_googleDeny = false;
        // Created accounts are numbered from "100" again, which keeps ids repeatable after a
        // reset.
        m_nextId = 100;
        Account demo;
        demo.id = 1;
        demo.name = QStringLiteral("Demo Qorvane");
        demo.email = QString::fromLatin1(simdemo::kDemoEmail);
        demo.password = QString::fromLatin1(simdemo::kDemoPassword);
        demo.planType = QStringLiteral("premium");
        demo.planName = QStringLiteral("Premium");
        demo.subscriptionToken = QStringLiteral("demo-subscription-5c2e");
        demo.credentialId = QString::fromLatin1(simdemo::kDemoCredentialId);
        m_accounts.insert(demo.email.toLower(), demo);
        m_sessions.insert(simdemo::kDemoSessionToken, demo.email.toLower());
    }

    void registerRoutes(SimContext &ctx) {
        // The data routes accept the sessions handed out here, and no longer one signed out.
        ctx.setSessionResolver([this](const SimRequest &r) -> std::optional<QString> {
            // Yields the credential id for a live session and nullopt for an unknown token or a
            // session whose account is gone.
            const auto it = m_sessions.constFind(sessionToken(r));
            if (it == m_sessions.constEnd() || !m_accounts.contains(*it))
                return std::nullopt;
            return m_accounts.value(*it).credentialId;
        });
        // The context keeps this pointer, and the account area's session, password and deletion
        // handling runs through it.
        ctx.setAccountDirectory(this);
        ctx.route("GET", "/api/auth/csrf", [this](const SimRequest &) { return csrf(); });
        ctx.route("POST", "/api/auth/signin/mobile-credentials",
                  [this](const SimRequest &r) { return signIn(r); });
        ctx.route("POST", "/api/auth/signin/google-mobile",
                  [this](const SimRequest &r) { return googleSignIn(r); });
        ctx.route("POST", "/api/auth/signup", [this](const SimRequest &r) { return signUp(r); });
        ctx.route("POST", "/api/auth/forgot-password",
                  [this](const SimRequest &r) { return forgotPassword(r); });
        ctx.route("GET", "/api/auth/session", [this](const SimRequest &r) { return session(r); });
        ctx.route("POST", "/api/auth/signout", [this](const SimRequest &r) { return signOut(r); });
        ctx.route("GET", "/oauth/authorize", [this](const SimRequest &r) { return authorize(r); });
        ctx.route("POST", "/oauth/token", [this](const SimRequest &r) { return token(r); });
        ctx.route("POST", "/__control/auth", [this](const SimRequest &r) {
            const QJsonObject o = r.jsonBody();
            // Only the switches present in the body change: {"googleDeny": true} leaves
            // requireCsrf as it was. A value that is not a boolean reads as false.
            if (o.contains("requireCsrf"))
                m_requireCsrf = o.value("requireCsrf").toBool();
            if (o.contains("googleDeny"))
                m_googleDeny = o.value("googleDeny").toBool();
            return SimResponse::json(QJsonObject{});
        });
        ctx.onReset([this] { reset(); });
    }

    // Returns a copy, so a caller may rename or remove the account while still using what it got
    // here.
    std::optional<SimAccount> accountOf(const SimRequest &request) const override {
        const auto it = m_sessions.constFind(sessionToken(request));
        if (it == m_sessions.constEnd() || !m_accounts.contains(*it))
            return std::nullopt;
        const Account &a = m_accounts[*it];
        return SimAccount{a.email, a.name, a.planType, a.planName, a.subscriptionToken, a.credentialId};
    }
    void rename(const QString &email, const QString &name) override {
        if (auto it = m_accounts.find(email.toLower()); it != m_accounts.end())
            it->name = name;
    }
    // An account without a password, as Google sign-in creates it, matches nothing, not even an
    // empty string.
    bool passwordMatches(const QString &email, const QString &password) const override {
        const auto it = m_accounts.constFind(email.toLower());
        return it != m_accounts.constEnd() && !it->password.isEmpty() && it->password == password;
    }
    void setPassword(const QString &email, const QString &password) override {
        if (auto it = m_accounts.find(email.toLower()); it != m_accounts.end())
            it->password = password;
    }
    // Ends every session of the account, including the one that made the request; with two
    // sign-ins under different tokens, both tokens stop working.
    void remove(const QString &email) override {
        const QString key = email.toLower();
        m_accounts.remove(key);
        // erase returns the following entry, so the iterator must not be advanced again after a
        // removal.
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = *it == key ? m_sessions.erase(it) : std::next(it);
    }

private:
    // Empty plan and subscription fields are omitted, not sent as empty strings. An account made
    // by sign-up therefore has no "subscriptionToken" key.
    static QJsonObject userJson(const Account &a) {
        QJsonObject user{{"id", a.id}, {"name", a.name}, {"email", a.email}};
        if (!a.planType.isEmpty())
            user.insert("planType", a.planType);
        if (!a.planName.isEmpty())
            user.insert("planName", a.planName);
        if (!a.subscriptionToken.isEmpty())
            user.insert("subscriptionToken", a.subscriptionToken);
        return user;
    }

    // The session token of a request: either session cookie, else a bearer header.
    static QByteArray sessionToken(const SimRequest &r) {
        // Cookies win over the bearer header, and the plain cookie name over the secure one. An
        // empty cookie counts as absent, so the search goes on to the next source.
        for (const char *name : {simdemo::kSessionCookie, simdemo::kSecureSessionCookie}) {
            if (const auto v = r.cookie(name); v && !v->isEmpty())
                return *v;
        }
        const QByteArray auth = r.header("Authorization");
        // "Bearer " is seven characters long and matched with exact casing; any other scheme gives
        // an empty token.
        if (auth.startsWith("Bearer "))
            return auth.mid(7).trimmed();
        return {};
    }

    // Common end of both sign-in routes: opens a session and builds the answer. Accounts other
    // than the demo one get a fresh token of "sess-" plus 32 hex digits each time, and their
    // earlier tokens remain valid.
    SimResponse signedIn(const Account &a) {
        // The demo account always gets the demo token, which the data routes accept.
        const QByteArray token = a.email.compare(QLatin1String(simdemo::kDemoEmail), Qt::CaseInsensitive) == 0
                                     ? QByteArray(simdemo::kDemoSessionToken)
                                     : ("sess-" + randomHex(16)).toLatin1();
        // For the demo account this may re-insert the same key, which also revives its token after
        // a sign-out.
        m_sessions.insert(token, a.email.toLower());
        QJsonObject body{
            {"user", userJson(a)}, {"token", QString::fromLatin1(token)}, {"credentialId", a.credentialId}};
        // The plan fields appear twice in the answer: inside "user" and, here, at the top level.
        if (!a.planType.isEmpty())
            body.insert("planType", a.planType);
        if (!a.planName.isEmpty())
            body.insert("planName", a.planName);
        return SimResponse::json(body);
    }

    SimResponse csrf() {
        const QString token = randomHex(16);
        // Remembered until the next reset. signIn only looks a token up and does not consume it,
        // so one token serves several attempts.
        m_csrf.insert(token.toLatin1());
        // No Secure attribute: the stand-in speaks plain HTTP on loopback.
        return SimResponse::json(QJsonObject{{"csrfToken", token}})
            .withHeader("Set-Cookie",
                        "authjs.csrf-token=" + token.toLatin1() + "; Path=/; HttpOnly; SameSite=Lax");
    }

    SimResponse signIn(const SimRequest &r) {
        // Off unless switched on through the control route. It comes before the body is read, so a
        // missing token gives 403 even when the credentials are wrong as well. Only the cookie is
        // compared.
        if (m_requireCsrf) {
            const auto csrfCookie = r.cookie("authjs.csrf-token");
            if (!csrfCookie || !m_csrf.contains(*csrfCookie))
                return SimResponse::json(QJsonObject{{"error", "Missing CSRF token"}}, 403);
        }
        const QJsonObject body = r.jsonBody();
        const QString email = body.value("email").toString();
        const QString password = body.value("password").toString();
        // Missing fields give 400 with "message", while refused credentials give 401 with "error";
        // clients have to read both keys.
        if (email.isEmpty() || password.isEmpty())
            return SimResponse::json(QJsonObject{{"message", "Email and password are required"}}, 400);
        const auto it = m_accounts.constFind(email.toLower());
        // An unknown address, an account without a password and a wrong password all get the same
        // answer.
        if (it == m_accounts.constEnd() || it->password.isEmpty() || it->password != password)
            return SimResponse::json(QJsonObject{{"error", "Invalid credentials"}}, 401);
        return signedIn(*it);
    }

    // Second half of the Google flow: takes the id token that token() issued and signs in the
    // account it names, creating that account if needed.
    SimResponse googleSignIn(const SimRequest &r) {
        const QJsonObject body = r.jsonBody();
        const QString idToken = body.value("idToken").toString();
        // The id token is unsigned, so its presence in the issued set is what vouches for its
        // contents. That is why the claims can be decoded below without further checks.
        if (!m_idTokens.contains(idToken))
            return SimResponse::json(QJsonObject{{"error", "Invalid Google token"}}, 401);
        // The token has the form header.payload.sim; section 1, counted from zero, is the payload
        // with the claims.
        const QJsonObject claims =
            QJsonDocument::fromJson(
                QByteArray::fromBase64(idToken.section('.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding))
                .object();
        const QString email = claims.value("email").toString();
        // The address in the request must agree with the claim, ignoring case. From here on the
        // claim is used, not the request's value.
        if (email.isEmpty() || email.compare(body.value("email").toString(), Qt::CaseInsensitive) != 0)
            return SimResponse::json(QJsonObject{{"error", "Invalid Google token"}}, 401);
        // An existing account with this address is reused with its plan and password unchanged,
        // whichever way it was created. Only an unknown address gets a new free account, which has
        // no password.
        auto it = m_accounts.find(email.toLower());
        if (it == m_accounts.end()) {
            Account a;
            a.id = QString::number(m_nextId++);
            a.name = claims.value("name").toString();
            a.email = email;
            a.planType = QStringLiteral("free");
            a.planName = QStringLiteral("Free");
            a.credentialId = QStringLiteral("cred-") + randomHex(8);
            it = m_accounts.insert(email.toLower(), a);
        }
        return signedIn(*it);
    }

    // Creates a trial account but opens no session, so the client has to sign in afterwards. The
    // checks run in the order address, password length, duplicate, and the first failure decides
    // the answer.
    SimResponse signUp(const SimRequest &r) {
        const QJsonObject body = r.jsonBody();
        const QString name = body.value("name").toString();
        const QString email = body.value("email").toString();
        const QString password = body.value("password").toString();
        // A shape test only: "a@b" passes, "@b" and "a@" do not.
        if (!email.contains('@') || email.startsWith('@') || email.endsWith('@'))
            return SimResponse::json(QJsonObject{{"message", "El email no es válido"}}, 400);
        if (password.size() < 8)
            return SimResponse::json(
                QJsonObject{{"message", "La contraseña debe tener al menos 8 caracteres"}}, 400);
        if (m_accounts.contains(email.toLower()))
            return SimResponse::json(QJsonObject{{"message", "El email ya está registrado"}}, 409);
        Account a;
        a.id = QString::number(m_nextId++);
        a.name = name;
        a.email = email;
        a.password = password;
        a.planType = QStringLiteral("trial");
        a.planName = QStringLiteral("Prueba");
        a.credentialId = QStringLiteral("cred-") + randomHex(8);
        m_accounts.insert(email.toLower(), a);
        return SimResponse::json(QJsonObject{{"ok", true}}, 201);
    }

    // Only tells whether the account exists; nothing is sent and the password stays as it is.
    SimResponse forgotPassword(const SimRequest &r) {
        const QString email = r.jsonBody().value("email").toString();
        if (!m_accounts.contains(email.toLower()))
            return SimResponse::json(QJsonObject{{"message", "User not found"}}, 404);
        return SimResponse::json(QJsonObject{{"ok", true}});
    }

    SimResponse session(const SimRequest &r) {
        const QByteArray token = sessionToken(r);
        const auto it = m_sessions.constFind(token);
        // A dead session is always a 401, never an empty success.
        if (token.isEmpty() || it == m_sessions.constEnd() || !m_accounts.contains(*it))
            return SimResponse::json(QJsonObject{{"message", "Unauthorized"}}, 401);
        // The expiry is a constant and is not enforced. Sessions end through sign-out, account
        // removal or a reset.
        return SimResponse::json(
            QJsonObject{{"user", userJson(m_accounts.value(*it))}, {"expires", "2099-01-01T00:00:00.000Z"}});
    }

    SimResponse signOut(const SimRequest &r) {
        // Removing an unknown or missing token does nothing, so signing out twice also answers
        // 200. Other sessions of the same account are kept.
        m_sessions.remove(sessionToken(r));
        return SimResponse::json(QJsonObject{{"ok", true}})
            .withHeader("Set-Cookie", "authjs.csrf-token=; Path=/; Max-Age=0");
    }

    // Plays the consent page without showing one: a valid request is redirected straight back with
    // a code or a refusal. An invalid request gets a 400 instead of a redirect, since its redirect
    // address may be the faulty part.
    SimResponse authorize(const SimRequest &r) {
        const QUrlQuery q = r.queryItems();
        const QString redirectUri = q.queryItemValue("redirect_uri", QUrl::FullyDecoded);
        const QUrl redirect(redirectUri);
        const bool loopback =
            redirect.scheme() == "http" && (redirect.host() == "127.0.0.1" || redirect.host() == "localhost");
        if (q.queryItemValue("client_id").isEmpty() || !loopback ||
            q.queryItemValue("response_type") != "code" ||
            q.queryItemValue("code_challenge_method") != "S256" ||
            q.queryItemValue("code_challenge").isEmpty())
            return SimResponse::json(QJsonObject{{"error", "invalid_request"}}, 400);

        QUrlQuery back;
        if (m_googleDeny) {
            back.addQueryItem("error", "access_denied");
        } else {
            const QString code = randomHex(12);
            // login_hint selects the identity, which lets a client sign in as someone other than
            // the demo account. The name stays the demo one in either case.
            const QString hint = q.queryItemValue("login_hint", QUrl::FullyDecoded);
            const QString email = hint.isEmpty() ? QString::fromLatin1(simdemo::kDemoEmail) : hint;
            m_codes.insert(code, PendingCode{q.queryItemValue("code_challenge", QUrl::FullyDecoded),
                                             q.queryItemValue("client_id", QUrl::FullyDecoded), redirectUri,
                                             email, QStringLiteral("Demo Qorvane")});
            back.addQueryItem("code", code);
        }
        // The state is echoed on refusal as well as on success, so the client can match either
        // reply to its request.
        back.addQueryItem("state", q.queryItemValue("state", QUrl::FullyDecoded));
        QUrl location = redirect;
        location.setQuery(back);
        return SimResponse::empty(302).withHeader("Location", location.toEncoded());
    }

    // Exchanges a code for an id token. The code must be known, and the verifier, client and
    // redirect address must fit what authorize stored with it.
    SimResponse token(const SimRequest &r) {
        const QUrlQuery form(QString::fromLatin1(r.body));
        const QString code = form.queryItemValue("code", QUrl::FullyDecoded);
        const QString verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded);
        if (form.queryItemValue("grant_type") != "authorization_code" || !m_codes.contains(code))
            return SimResponse::json(QJsonObject{{"error", "invalid_grant"}}, 400);
        const PendingCode pending = m_codes.take(code); // one use only
        // PKCE S256: the hash of the verifier, encoded like the challenge, must equal the
        // challenge sent to authorize. The code has already been taken out, so a failed attempt
        // uses it up and the client must start again at authorize.
        const QString challenge = QString::fromLatin1(
            base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
        if (verifier.isEmpty() || challenge != pending.challenge ||
            form.queryItemValue("client_id", QUrl::FullyDecoded) != pending.clientId ||
            form.queryItemValue("redirect_uri", QUrl::FullyDecoded) != pending.redirectUri)
            return SimResponse::json(QJsonObject{{"error", "invalid_grant"}}, 400);

        // The algorithm "none" declares the token unsigned; the fixed text "sim" fills the place
        // of the signature so that the token still has three segments.
        const QJsonObject header{{"alg", "none"}, {"typ", "JWT"}};
        // googleSignIn reads "email" and "name" back from these claims, so those two keys must
        // keep their names.
        const QJsonObject claims{{"iss", "qorvane-backend-sim"}, {"aud", pending.clientId},
                                 {"sub", "sim-" + randomHex(6)}, {"email", pending.email},
                                 {"email_verified", true},       {"name", pending.name}};
        const QString idToken =
            QString::fromLatin1(base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                                base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".sim");
        // Stored as the complete string: changing a single character makes googleSignIn refuse the
        // token.
        m_idTokens.insert(idToken);
        return SimResponse::json(QJsonObject{{"access_token", "sim-access-" + randomHex(8)},
                                             {"token_type", "Bearer"},
                                             {"expires_in", 3599},
                                             {"scope", "openid email profile"},
                                             {"id_token", idToken}});
    }

    QHash<QString, Account> m_accounts;    // by lower-case e-mail
    QHash<QByteArray, QString> m_sessions; // token -> lower-case e-mail
    // Tokens handed out by csrf(), kept as bytes to compare directly with the cookie value.
    QSet<QByteArray> m_csrf;
    // Codes not yet exchanged, by code; authorize adds them and token() takes them out.
    QHash<QString, PendingCode> m_codes;
    // Id tokens issued by token(). They are not removed on use, so one can sign in repeatedly
    // until a reset.
    QSet<QString> m_idTokens;
    bool m_requireCsrf = false;
    bool m_googleDeny = false;
    int m_nextId = 100;
};

} // namespace

void registerAuthRoutes(SimContext &ctx) {
    // Lives as long as the process, like the context that holds its routes.
    static AuthArea area;
    area.registerRoutes(ctx);
}
