#pragma once

#include "core/async/clock.h"
#include "core/http/http_exception.h"
#include "core/http/http_headers.h"
#include "core/http/http_request.h"
#include "core/http/http_stage.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// The fixed settings of one client. Both backend clients and the public-service lookups are
// configurations of the same HttpClient.
struct HttpClientConfig {
    QUrl baseUrl; // requests with a relative path are resolved against it
    HttpHeaders baseHeaders;
    // From the start until the request is on the wire.
    std::chrono::milliseconds connectTimeout{15000};
    // Once the request is sent: the longest silence allowed while waiting for and reading the reply.
    std::chrono::milliseconds receiveTimeout{15000};
    // Redirects followed by the core itself; credentials never cross to another origin.
    int maxRedirects = 5;
    // A reply body above this is refused before it is parsed (the exchange is cut off).
    qint64 maxBodyBytes = 32 * 1024 * 1024;
    // Which statuses are handed back as replies; the others fail as BadResponse.
    std::function<bool(int status)> isSuccess = [](int status) { return status >= 200 && status < 300; };
};

// The one HTTP core: an ordered chain of request stages over QNetworkAccessManager, a success rule,
// separate connect and receive time-outs on the injected clock and a redirect limit. Cookies are
// never handled by Qt's own jar: a CookieStage decides what goes out and what is kept. TLS errors
// are never ignored.
class HttpClient {
public:
    HttpClient(Clock &clock, HttpClientConfig config);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Runs the chain for one request: the reply the success rule accepts, or an HttpException
    // (after every stage's onError had its say).
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // The chain. A request works on the chain as it was when the request started.
    void addStage(std::shared_ptr<HttpStage> stage) { m_stages.append(std::move(stage)); }
    void insertStage(qsizetype index, std::shared_ptr<HttpStage> stage) {
        m_stages.insert(index, std::move(stage));
    }
    template <typename T> void removeStages() {
        m_stages.removeIf(
            [](const std::shared_ptr<HttpStage> &s) { return dynamic_cast<T *>(s.get()) != nullptr; });
    }
    const QList<std::shared_ptr<HttpStage>> &stages() const { return m_stages; }

    // Base headers are copied into each request when it starts; later changes do not reach
    // requests already under way.
    void setBaseHeader(const QByteArray &name, const QByteArray &value) { m_baseHeaders.set(name, value); }
    void removeBaseHeader(const QByteArray &name) { m_baseHeaders.remove(name); }
    const HttpHeaders &baseHeaders() const { return m_baseHeaders; }

    const HttpClientConfig &config() const { return m_config; }
    Clock &clock() const { return m_clock; }
    // Expires when the client goes: a stage that waits (a retry's pause) checks it before it
    // touches the client again, since its owner may drop the client while a request is pending.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }
    QUrl resolve(const QString &path, const QUrlQuery &query) const;

private:
    // One request on the wire, redirects included, without the stages.
    QCoro::Task<HttpResponse> transport(const HttpRequest &request);
    // One hop: a single request and its answer, whatever its status.
    QCoro::Task<HttpResponse> exchange(const HttpRequest &request);

    Clock &m_clock;
    HttpClientConfig m_config;
    HttpHeaders m_baseHeaders;
    QList<std::shared_ptr<HttpStage>> m_stages;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>(0);
};
