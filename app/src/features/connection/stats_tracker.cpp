/*
 * Feeds speed samples and latencies to callbacks while the caller's tests pass. Speed events from
 * the stream are merged so that one frame delivers only the newest; latency is measured by a
 * coroutine, started at once and then from a timer. Both results are handed over after the next
 * frame, with the tests asked again there. Starting either feed first stops its previous run, and
 * the destructor stops both.
 */
#include "features/connection/stats_tracker.h"

#include "core/async/frame_scheduler.h"
#include "core/async/spawn.h"
#include "core/channel/stats_stream.h"
#include "core/channel/vpn_service.h"
#include "core/scope/app_scope.h"
#include "features/connection/latency_probe.h"

StatsTracker::StatsTracker(VpnService &vpn, FrameScheduler &frames, LatencyProbe &latency, Clock &clock)
    : StatsTracker(vpn, frames, latency, clock, Timings{}) {}

StatsTracker::StatsTracker(VpnService &vpn, FrameScheduler &frames, LatencyProbe &latency, Clock &clock,
                           Timings timings)
    : m_vpn(vpn), m_frames(frames), m_latency(latency), m_clock(clock), m_timings(timings) {}

StatsTracker::~StatsTracker() {
    stopStats();
    stopLatencyMeasurement();
}

std::unique_ptr<StatsTracker> StatsTracker::create(AppScope &scope) {
    return std::make_unique<StatsTracker>(scope.get<VpnService>(), scope.get<FrameScheduler>(),
                                          scope.get<LatencyProbe>(), scope.clock());
}

void StatsTracker::startStats(Test isConnected, Test isMounted,
                              std::function<void(const SpeedSample &)> onSpeed) {
    stopStats();
    m_statsConnected = std::move(isConnected);
    m_statsMounted = std::move(isMounted);
    m_onSpeed = std::move(onSpeed);
    m_stream = m_vpn.statsStream();
    if (m_stream)
        m_subscription = connect(m_stream.get(), &StatsStream::statsEvent, this, &StatsTracker::onSpeedEvent);
}

// Also runs before the first start, where disconnecting an empty connection does nothing.
void StatsTracker::stopStats() {
    disconnect(m_subscription);
    m_subscription = {};
    m_stream.reset();
    m_pending.reset();
    m_deliveryScheduled = false;
    // A frame callback already queued cannot be recalled, so it is made stale instead: one queued
    // under generation 4 finds 5 and returns, leaving the flag and sample of a new run alone.
    ++m_statsGeneration;
}

void StatsTracker::onSpeedEvent(double downloadMbps, double uploadMbps) {
    if (!m_statsMounted || !m_statsMounted() || !m_statsConnected || !m_statsConnected())
        return;
    SpeedSample sample;
    sample.download = downloadMbps;
    sample.upload = uploadMbps;
    // Overwrites a sample still waiting: three events before the next frame lead to one delivery,
    // with the third's values.
    m_pending = sample;
    if (m_deliveryScheduled)
        return;
    m_deliveryScheduled = true;
    const quint64 generation = m_statsGeneration;
    m_frames.afterNextFrame(this, [this, generation] { deliverPendingSample(generation); });
}

void StatsTracker::deliverPendingSample(quint64 generation) {
    if (generation != m_statsGeneration)
        return;
    m_deliveryScheduled = false;
    if (!m_pending)
        return;
    // When the tests fail the sample stays pending for a later frame.
    if (!m_statsMounted() || !m_statsConnected())
        return;
    // Emptied before the callback runs, so the same sample is not delivered twice.
    const SpeedSample sample = *std::exchange(m_pending, std::nullopt);
    if (m_onSpeed)
        m_onSpeed(sample);
}

void StatsTracker::startLatencyMeasurement(Test isConnected, Test isMounted,
                                           std::function<void(int)> onLatency) {
    stopLatencyMeasurement();
    // Measures right away, since the timer first fires only after latencyInterval.
    spawn(measureLatency(isConnected, isMounted, onLatency), QStringLiteral("VPN"));
    m_latencyTimer = m_clock.schedule(
        m_timings.latencyInterval,
        [this, isConnected, isMounted, onLatency] {
            spawn(measureLatency(isConnected, isMounted, onLatency), QStringLiteral("VPN"));
        },
        true);
}

void StatsTracker::stopLatencyMeasurement() {
    // Stops new measurements only. One already awaiting its answer runs on, and its tests decide
    // whether the result is delivered.
    m_latencyTimer.reset();
}

QCoro::Task<> StatsTracker::measureLatency(Test isConnected, Test isMounted,
                                           std::function<void(int)> onLatency) {
    auto passes = [&] { return isMounted && isMounted() && isConnected && isConnected(); };
    if (!passes())
        co_return;
    // Taken before the wait, because the tracker may be destroyed while the coroutine is
    // suspended.
    std::weak_ptr<int> alive = m_alive;
    std::optional<LatencyAnswer> answer;
    try {
        answer = co_await m_latency.measure();
    } catch (...) {
        // A failed measurement leaves the last latency shown.
    }
    // The expiry test has to precede any use of a member below. Answers with a status other than
    // 200 are dropped, as are those that arrive once the tests fail.
    if (alive.expired() || !answer || answer->status != 200 || !passes())
        co_return;
    const int ms = int(answer->elapsed.count());
    // Captures copies, since the coroutine and its parameters are gone by the time the frame
    // comes.
    m_frames.afterNextFrame(this, [isConnected, isMounted, onLatency, ms] {
        if (isMounted() && isConnected() && onLatency)
            onLatency(ms);
    });
}
