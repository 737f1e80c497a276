/*
 * Connects a tracker it owns to the statistics notifier: start gives the tracker one callback for
 * speed samples and one for latencies, and stop, which the destructor also runs, ends both feeds.
 */
#include "features/connection/stats_connection_monitor.h"

#include "core/scope/app_scope.h"
#include "features/connection/stats_notifier.h"
#include "features/connection/stats_tracker.h"

StatsConnectionMonitor::StatsConnectionMonitor(std::unique_ptr<StatsTracker> tracker, StatsNotifier &stats)
    : m_tracker(std::move(tracker)), m_stats(stats) {}

StatsConnectionMonitor::~StatsConnectionMonitor() {
    stop();
}

// Clears only the shown statistics; a running tracker keeps measuring.
void StatsConnectionMonitor::reset() {
    m_stats.reset();
}

void StatsConnectionMonitor::start(std::function<bool()> isConnected, std::function<bool()> isAlive) {
    // The callbacks hold the notifier, not this monitor, so the notifier has to outlive the
    // tracker's deliveries.
    StatsNotifier *stats = &m_stats;
    // The tests are asked again at delivery: a sample that arrives after a disconnect is dropped.
    m_tracker->startStats(isConnected, isAlive, [stats, isConnected, isAlive](const SpeedSample &sample) {
        if (isAlive() && isConnected())
            stats->updateSpeed(sample);
    });
    m_tracker->startLatencyMeasurement(isConnected, isAlive, [stats, isConnected, isAlive](int ms) {
        if (isAlive() && isConnected())
            stats->updateLatency(ms);
    });
}

void StatsConnectionMonitor::stop() {
    m_tracker->stopStats();
    m_tracker->stopLatencyMeasurement();
}
