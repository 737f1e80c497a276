#pragma once

#include "core/async/clock.h"
#include "features/connection/network_probes.h"

#include <stdexcept>

// Probes with scripted answers; each probe can take a while on the given clock and counts its calls.
class FakeNetworkProbes : public NetworkProbes {
public:
    explicit FakeNetworkProbes(Clock *clock = nullptr) : m_clock(clock) {}

    bool udp = true;
    bool tls = true;
    bool captive = false;
    bool fail = false; // the probes throw (a broken platform layer)
    Clock::ms delay{0};
    int udpCalls = 0;
    int tlsCalls = 0;
    int captiveCalls = 0;

    QCoro::Task<bool> testUdp() override {
        ++udpCalls;
        co_return co_await answer(udp);
    }
    QCoro::Task<bool> testDirectTls() override {
        ++tlsCalls;
        co_return co_await answer(tls);
    }
    QCoro::Task<bool> testCaptivePortal() override {
        ++captiveCalls;
        co_return co_await answer(captive);
    }

private:
    QCoro::Task<bool> answer(bool value) {
        if (fail)
            throw std::runtime_error("probe broke");
        if (m_clock && delay.count() > 0)
            co_await m_clock->sleepFor(delay);
        co_return value;
    }
    Clock *m_clock;
};
