#include "platform/traffic_predictor.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 kMsPerDay = qint64(24) * 60 * 60 * 1000;
}

std::optional<TrafficPrediction> TrafficPredictor::predict(const QDateTime &periodStart,
                                                           std::optional<qint64> limitBytes, qint64 usedBytes,
                                                           const QDateTime &now) {
    if (!limitBytes || *limitBytes <= 0 || usedBytes <= 0)
        return std::nullopt;
    const qint64 remaining = *limitBytes - usedBytes;
    if (remaining < 1)
        return TrafficPrediction{now, 0.0, 100.0};

    // Whole days elapsed, cut toward zero; a period that began less than a day ago (or, by a clock
    // mismatch, in the future) counts as one day so the rate stays finite.
    qint64 days = periodStart.msecsTo(now) / kMsPerDay;
    if (days <= 0)
        days = 1;
    const double rate = double(usedBytes) / double(days);
    const qint64 daysLeft = rate > 0 ? qint64(std::ceil(double(remaining) / rate)) : 999;

    TrafficPrediction p;
    p.exhaustionDate = now.addMSecs(daysLeft * kMsPerDay);
    p.usedPercent = std::clamp(double(usedBytes) / double(*limitBytes) * 100.0, 0.0, 100.0);
    p.remainingGb = double(remaining) / double(kBytesPerGb);
    return p;
}
