/*
 * Replaces the whole statistics state on each update; all changes pass through setState, which
 * alone emits the signal.
 */
#include "features/connection/stats_notifier.h"

#include "core/scope/app_scope.h"

void StatsNotifier::reset() {
    setState(StatsState{});
}

void StatsNotifier::updateSpeed(const SpeedSample &sample) {
    setState(m_state.withSpeed(sample));
}

void StatsNotifier::updateLatency(int ms) {
    setState(m_state.withLatency(ms));
}

void StatsNotifier::setState(StatsState next) {
    // An equal state emits nothing: a second latency of 40 ms in a row triggers no signal.
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

std::unique_ptr<StatsNotifier> StatsNotifier::provide(AppScope &) {
    return std::make_unique<StatsNotifier>();
}
