#pragma once

#include "core/async/clock.h"

#include <QCoroTask>

#include <memory>

class AppScope;

// One latency measurement: the answer's status and the time until its headers arrived.
struct LatencyAnswer {
    int status = 0;
    Clock::ms elapsed{0};
};

// Measures the round trip to a public endpoint through the tunnel. Fails on time-out or when no
// answer comes at all.
class LatencyProbe {
public:
    virtual ~LatencyProbe() = default;
    virtual QCoro::Task<LatencyAnswer> measure() = 0;

    static std::unique_ptr<LatencyProbe> provide(AppScope &scope);
};
