/*
 * Sends sign-in and account requests through one configured HttpClient. The constructor judges the
 * base address once and registers the stages, and send() then either refuses at once or hands the
 * request to the client. The session reaches a request by two routes: base headers set by
 * setSession, and the token SessionCookieStage reads from the secure store, which wins for
 * "Cookie" when it is not empty.
 */
#include "data/services/sign_in_client.h"

#include "core/config/endpoints.h"
#include "core/http/cookie_stage.h"
#include "core/http/cookie_store.h"
#include "core/scope/app_scope.h"
#include "data/services/secure_store.h"
#include "data/services/session_cookie_stage.h"

#include <QHostAddress>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSignInHttp, "qorvane.signin.http")

// Console trace for developers: method, path without query, status. Header values and bodies stay
// out; the sign-in bodies carry passwords and tokens.
class ConsoleLogStage : public HttpStage {
public:
    QCoro::Task<> onRequest(HttpCall &call) override {
        qCDebug(lcSignInHttp).noquote() << call.request.method << call.request.loggablePath();
        co_return;
    }
    QCoro::Task<> onResponse(HttpCall &call, HttpResponse &response) override {
        qCDebug(lcSignInHttp).noquote()
            << call.request.method << call.request.loggablePath() << "->" << response.status;
        co_return;
    }
    QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &call, HttpException &failure) override {
        qCDebug(lcSignInHttp).noquote()
            << call.request.method << call.request.loggablePath() << "failed:" << failure.describe();
        // An empty result offers no response in place of the failure; this stage only observes.
        co_return std::nullopt;
    }
};

HttpClientConfig configFor(const QUrl &baseUrl, const SignInClient::Timings &timings) {
    HttpClientConfig config;
    config.baseUrl = baseUrl;
    config.baseHeaders = HttpHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    config.connectTimeout = timings.connectTimeout;
    config.receiveTimeout = timings.receiveTimeout;
    config.maxRedirects = 5;
    // A 204 counts as success, while a 304 or a 401 is a failure.
    config.isSuccess = [](int status) { return status >= 200 && status <= 299; };
    return config;
}

} // namespace

SignInClient::SignInClient(Clock &clock, SecureStore &store, QUrl baseUrl, Timings timings)
    : m_cookies(std::make_shared<CookieStore>()), m_http(clock, configFor(baseUrl, timings)),
      m_allowed(isAllowedBase(baseUrl)) {
    m_http.addStage(std::make_shared<SessionCookieStage>(store));
    m_http.addStage(std::make_shared<CookieStage>(m_cookies));
#ifndef NDEBUG
    m_http.addStage(std::make_shared<ConsoleLogStage>());
#endif
    // A refused address does not stop construction. The object exists, logs the refusal once, and
    // every send() then fails.
    if (!m_allowed)
        DebugLog::instance().error(
            QStringLiteral("AUTH"),
            QStringLiteral("Dirección del servidor rechazada: se exige https fuera de loopback"));
}

SignInClient::~SignInClient() = default;

std::unique_ptr<SignInClient> SignInClient::provide(AppScope &scope) {
    return std::make_unique<SignInClient>(scope.clock(), scope.get<SecureStore>(),
                                          scope.get<Endpoints>().backendBaseUrl);
}

bool SignInClient::isAllowedBase(const QUrl &baseUrl) {
    if (baseUrl.scheme() == QLatin1String("https"))
        return true;
    if (baseUrl.scheme() != QLatin1String("http"))
        return false;
    const QString host = baseUrl.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QCoro::Task<HttpResponse> SignInClient::send(HttpRequest request) {
    // Checked before the client sees the request, so nothing is sent to a refused address. The
    // caller meets the exception when it awaits the task.
    if (!m_allowed)
        throw HttpException(HttpFailureKind::Unknown, QStringLiteral("dirección del servidor no segura"));
    HttpResponse response = co_await m_http.send(std::move(request));
    co_return response;
}

void SignInClient::setSession(const QString &token) {
    m_http.setBaseHeader("Authorization", "Bearer " + token.toUtf8());
    m_http.setBaseHeader("Cookie", SessionCookieStage::cookieValue(token));
}

// Removes just the base headers. The secure store entry is untouched, and while it holds a token
// SessionCookieStage still sets "Cookie" on each request.
void SignInClient::clearSession() {
    m_http.removeBaseHeader("Authorization");
    m_http.removeBaseHeader("Cookie");
}

void SignInClient::clearCookies() {
    // CookieStage shares this same store object, so its cookies are gone from the next request on.
    m_cookies->clear();
}
