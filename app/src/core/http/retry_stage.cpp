#include "core/http/retry_stage.h"

#include "core/http/http_client.h"

QCoro::Task<std::optional<HttpResponse>> RetryStage::onError(HttpCall &call, HttpException &failure) {
    const int count = call.original.extra.value(QString::fromLatin1(kCountKey)).toInt();
    if (count >= m_policy.maxRetries || !m_policy.retryable || !m_policy.retryable(failure))
        co_return std::nullopt;
    const std::weak_ptr<const void> clientAlive = call.client->lifetime();
    co_await m_clock.sleepFor(m_policy.baseDelay * (1 << count));
    // The client's owner may have let it go during the pause (a page closed, a test ended):
    // the caller then gets the first failure instead of a send on a dead client.
    if (clientAlive.expired())
        co_return std::nullopt;
    HttpRequest again = call.original;
    again.extra.insert(QString::fromLatin1(kCountKey), count + 1);
    try {
        co_return co_await call.client->send(std::move(again));
    } catch (const HttpException &later) {
        // The later attempt's failure is the one the caller sees.
        failure = later;
    }
    co_return std::nullopt;
}
