#pragma once

#include "core/async/clock.h"
#include "core/http/http_stage.h"

#include <functional>

// Sends a failed request again, through the whole chain, after 200 ms, 400 ms, 800 ms ... The
// attempt number travels in the request's extra data under "_retryCount", so overlapping
// requests keep their own counts.
class RetryStage : public HttpStage {
public:
    struct Policy {
        int maxRetries = 3;
        std::chrono::milliseconds baseDelay{200};
        std::function<bool(const HttpException &)> retryable;
    };
    static constexpr auto kCountKey = "_retryCount";

    RetryStage(Clock &clock, Policy policy) : m_clock(clock), m_policy(std::move(policy)) {}

    QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &call, HttpException &failure) override;

private:
    Clock &m_clock;
    Policy m_policy;
};
