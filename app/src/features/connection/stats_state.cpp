/*
 * Builds each new statistics state as a changed copy, leaving the original untouched, and splits
 * the kept samples into one series per direction.
 */
#include "features/connection/stats_state.h"

StatsState StatsState::withSpeed(const SpeedSample &sample) const {
    StatsState next = *this;
    next.speedSamples.append(sample);
    // With 60 samples kept, an append makes 61, so 61 - 60 = 1 is removed from the front, where
    // the oldest is.
    if (next.speedSamples.size() > kMaxSamples)
        next.speedSamples.remove(0, next.speedSamples.size() - kMaxSamples);
    next.downloadMbps = sample.download;
    next.uploadMbps = sample.upload;
    return next;
}

StatsState StatsState::withLatency(int ms) const {
    StatsState next = *this;
    next.latencyMs = ms;
    return next;
}

QList<qreal> StatsState::downloadSeries() const {
    QList<qreal> series;
    series.reserve(speedSamples.size());
    for (const SpeedSample &s : speedSamples)
        series.append(s.download);
    return series;
}

QList<qreal> StatsState::uploadSeries() const {
    QList<qreal> series;
    series.reserve(speedSamples.size());
    for (const SpeedSample &s : speedSamples)
        series.append(s.upload);
    return series;
}
