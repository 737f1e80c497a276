#pragma once

#include "shared/models/speed_sample.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the screens show of a running tunnel: the latest speeds, the latest latency (absent until
// measured) and the newest speed samples, oldest first.
struct StatsState {
    Q_GADGET
    QML_VALUE_TYPE(statsState)
    Q_PROPERTY(double downloadMbps MEMBER downloadMbps CONSTANT)
    Q_PROPERTY(double uploadMbps MEMBER uploadMbps CONSTANT)
    Q_PROPERTY(bool hasLatency READ hasLatency CONSTANT)
    Q_PROPERTY(int latencyMs READ latencyOrZero CONSTANT)
    Q_PROPERTY(QList<qreal> downloadSeries READ downloadSeries CONSTANT)
    Q_PROPERTY(QList<qreal> uploadSeries READ uploadSeries CONSTANT)
    Q_PROPERTY(int sampleCount READ sampleCount CONSTANT)

public:
    static constexpr int kMaxSamples = 60;

    double downloadMbps = 0.0;
    double uploadMbps = 0.0;
    std::optional<int> latencyMs;
    QList<SpeedSample> speedSamples;

    // The sample appended (the oldest dropped past kMaxSamples) and its speeds taken as current.
    StatsState withSpeed(const SpeedSample &sample) const;
    // Latency can be set but never emptied this way; only a reset empties it.
    StatsState withLatency(int ms) const;

    bool hasLatency() const { return latencyMs.has_value(); }
    int latencyOrZero() const { return latencyMs.value_or(0); }
    QList<qreal> downloadSeries() const;
    QList<qreal> uploadSeries() const;
    int sampleCount() const { return int(speedSamples.size()); }

    friend bool operator==(const StatsState &a, const StatsState &b) {
        return a.downloadMbps == b.downloadMbps && a.uploadMbps == b.uploadMbps &&
               a.latencyMs == b.latencyMs && a.speedSamples == b.speedSamples;
    }
    friend bool operator!=(const StatsState &a, const StatsState &b) { return !(a == b); }
};
