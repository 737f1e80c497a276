#pragma once

#include "core/async/clock.h"
#include "data/services/tcp_prober.h"

#include <QHash>
#include <QStringList>

// TCP probes on the test's clock: each host answers after its scripted time, or never (the probe
// then ends at its limit), or is refused at once when it has no entry.
class FakeTcpProber : public TcpProber {
public:
    static constexpr int kNever = -1;

    explicit FakeTcpProber(Clock &clock) : m_clock(clock) {}

    QCoro::Task<std::optional<int>> connectTime(QString host, int port,
                                                std::chrono::milliseconds limit) override {
        probed.append(host + QLatin1Char(':') + QString::number(port));
        const auto it = times.constFind(host);
        if (it == times.constEnd())
            co_return std::nullopt;
        const int ms = *it;
        if (ms == kNever || std::chrono::milliseconds(ms) >= limit) {
            co_await m_clock.sleepFor(limit);
            co_return std::nullopt;
        }
        co_await m_clock.sleepFor(std::chrono::milliseconds(ms));
        co_return ms;
    }

    QHash<QString, int> times; // host -> connect time in ms, or kNever
    QStringList probed;        // "host:port" per probe, in order

private:
    Clock &m_clock;
};
