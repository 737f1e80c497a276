#pragma once

#include "platform/google/google_sign_in.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <chrono>

class AuthorizationBrowser;
class Clock;
class LoopbackRedirectListener;

// Google sign-in for a desktop without a platform account chooser: the OAuth authorization-code
// flow with PKCE (S256) and a random state, shown in the system browser, with the redirect caught
// by a one-shot listener on 127.0.0.1. The token endpoint's id_token is what the backend verifies;
// this side only reads the e-mail and name from it.
class LoopbackGoogleSignIn : public GoogleSignIn {
public:
    struct Settings {
        QString clientId;     // empty: Google sign-in is off and every attempt ends as a cancel
        QString clientSecret; // the desktop client's non-confidential secret; may be empty
        QUrl authorizeUrl;
        QUrl tokenUrl;
    };
    struct Timings {
        std::chrono::milliseconds signInLimit{std::chrono::minutes(3)};
        std::chrono::milliseconds tokenTimeout{std::chrono::seconds(15)};
    };

    LoopbackGoogleSignIn(Settings settings, AuthorizationBrowser &browser, Clock &clock, Timings timings);
    LoopbackGoogleSignIn(Settings settings, AuthorizationBrowser &browser, Clock &clock)
        : LoopbackGoogleSignIn(std::move(settings), browser, clock, Timings{}) {}
    ~LoopbackGoogleSignIn() override;

    QCoro::Task<std::optional<GoogleAccount>> signIn() override;
    void cancel() override;

    // PKCE helpers, exposed for tests.
    static QString makeVerifier();
    static QString challengeFor(const QString &verifier);
    // The e-mail and name claims of an id token's payload; nullopt when it is not a JWT.
    static std::optional<GoogleAccount> accountFromIdToken(const QString &idToken);

private:
    QCoro::Task<QString> exchangeCode(const QString &code, const QString &verifier, const QUrl &redirectUri);

    Settings m_settings;
    AuthorizationBrowser &m_browser;
    Clock &m_clock;
    Timings m_timings;
    QNetworkAccessManager m_network;
    QPointer<LoopbackRedirectListener> m_active;
};
