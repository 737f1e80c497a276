#pragma once

#include "features/connection/connection_services.h"

#include <memory>

class StatsNotifier;
class StatsTracker;

// Monitoring while connected: the tracker's speed samples and latency go to the statistics state.
class StatsConnectionMonitor : public ConnectionMonitor {
public:
    StatsConnectionMonitor(std::unique_ptr<StatsTracker> tracker, StatsNotifier &stats);
    ~StatsConnectionMonitor() override;

    void reset() override;
    void start(std::function<bool()> isConnected, std::function<bool()> isAlive) override;
    void stop() override;

private:
    std::unique_ptr<StatsTracker> m_tracker;
    StatsNotifier &m_stats;
};
