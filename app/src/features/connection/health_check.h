#pragma once

#include "core/async/clock.h"

#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

class AppScope;

// One look through the fresh tunnel after a connect: the public resolver's trace endpoint must
// answer 200 with "warp=" in its body. Only the debug log hears the outcome; it never fails.
class HealthCheck {
public:
    virtual ~HealthCheck() = default;
    virtual QCoro::Task<> run() = 0;

    static std::unique_ptr<HealthCheck> provide(AppScope &scope);
};

struct TraceHealthCheckTimings {
    std::chrono::milliseconds connectLimit{5000};
    std::chrono::milliseconds answerLimit{5000};
};

class TraceHealthCheck : public HealthCheck {
public:
    using Timings = TraceHealthCheckTimings;

    TraceHealthCheck(QUrl traceUrl, Clock &clock, Timings timings = {});
    QCoro::Task<> run() override;

private:
    QUrl m_url;
    Clock &m_clock;
    Timings m_timings;
};
