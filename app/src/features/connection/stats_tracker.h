#pragma once

#include "core/async/clock.h"
#include "shared/models/speed_sample.h"

#include <QMetaObject>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class FrameScheduler;
class LatencyProbe;
class StatsStream;
class VpnService;

// Turns the engine's speed events into SpeedSamples, handing on at most one per drawn frame (the
// newest wins), and measures latency at once and then periodically. The connection notifier owns
// it and supplies, with each start, its "connected" and "alive" tests and the handler; nothing is
// handed on unless both tests pass at that moment.
class StatsTracker : public QObject {
    Q_OBJECT
public:
    struct Timings {
        Clock::ms latencyInterval{15000};
    };
    using Test = std::function<bool()>;

    StatsTracker(VpnService &vpn, FrameScheduler &frames, LatencyProbe &latency, Clock &clock);
    StatsTracker(VpnService &vpn, FrameScheduler &frames, LatencyProbe &latency, Clock &clock,
                 Timings timings);
    ~StatsTracker() override;

    // A tracker over the scope's engine channel, frames, latency probe and clock.
    static std::unique_ptr<StatsTracker> create(AppScope &scope);

    void startStats(Test isConnected, Test isMounted, std::function<void(const SpeedSample &)> onSpeed);
    // Stops listening and drops the sample not yet handed on.
    void stopStats();
    void startLatencyMeasurement(Test isConnected, Test isMounted, std::function<void(int)> onLatency);
    // Stops the periodic timer; a measurement under way may still deliver while the tests pass.
    void stopLatencyMeasurement();

private:
    void onSpeedEvent(double downloadMbps, double uploadMbps);
    void deliverPendingSample(quint64 generation);
    QCoro::Task<> measureLatency(Test isConnected, Test isMounted, std::function<void(int)> onLatency);

    VpnService &m_vpn;
    FrameScheduler &m_frames;
    LatencyProbe &m_latency;
    Clock &m_clock;
    Timings m_timings;

    std::shared_ptr<StatsStream> m_stream;
    QMetaObject::Connection m_subscription;
    Test m_statsConnected;
    Test m_statsMounted;
    std::function<void(const SpeedSample &)> m_onSpeed;
    std::optional<SpeedSample> m_pending;
    bool m_deliveryScheduled = false;
    quint64 m_statsGeneration = 0; // a frame callback of an earlier start finds a newer value

    std::unique_ptr<ClockTimer> m_latencyTimer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
