#pragma once

#include "features/connection/latency_probe.h"

#include <QUrl>

// HEAD of the public resolver's trace endpoint (/cdn-cgi/trace). The stopwatch covers connecting,
// sending and the answer's arrival, and stops when the headers are in; the body is then read and
// dropped without a limit.
class TraceLatencyProbe : public LatencyProbe {
public:
    struct Timings {
        Clock::ms openTimeout{5000};   // until the request is sent (connecting included)
        Clock::ms answerTimeout{5000}; // from then until the answer's headers
    };

    TraceLatencyProbe(Clock &clock, QUrl traceUrl);
    TraceLatencyProbe(Clock &clock, QUrl traceUrl, Timings timings);

    QCoro::Task<LatencyAnswer> measure() override;

private:
    Clock &m_clock;
    QUrl m_url;
    Timings m_timings;
};
