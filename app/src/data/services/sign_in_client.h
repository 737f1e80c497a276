#pragma once

#include "core/http/http_client.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class AppScope;
class Clock;
class CookieStore;
class SecureStore;

// The one client through which sign-in and the account pages reach the backend (`dioProvider`):
// JSON headers, 15 s connect and receive limits, at most 5 redirects, success only for 2xx.
// Stages, in order: the stored session cookie, the in-memory cookie store (never written to disk),
// and in debug builds a console logger that shows no header values and no bodies.
//
// The session also travels in two base headers, "Authorization: Bearer T" and "Cookie", which only
// the authentication notifier sets (setSession) and removes (clearSession).
class SignInClient {
public:
    struct Timings {
        std::chrono::milliseconds connectTimeout{15000};
        std::chrono::milliseconds receiveTimeout{15000};
    };

    SignInClient(Clock &clock, SecureStore &store, QUrl baseUrl, Timings timings);
    SignInClient(Clock &clock, SecureStore &store, QUrl baseUrl)
        : SignInClient(clock, store, std::move(baseUrl), Timings{}) {}
    ~SignInClient();

    static std::unique_ptr<SignInClient> provide(AppScope &scope);

    // Fails with HttpException; a non-2xx reply fails as BadResponse carrying status and body.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    void setSession(const QString &token);
    void clearSession();
    void clearCookies();

    HttpClient &http() { return m_http; }
    CookieStore &cookies() { return *m_cookies; }

    // Plain http is refused except on loopback: passwords and the session cookie never travel in
    // the clear.
    static bool isAllowedBase(const QUrl &baseUrl);

private:
    std::shared_ptr<CookieStore> m_cookies;
    HttpClient m_http;
    bool m_allowed;
};
