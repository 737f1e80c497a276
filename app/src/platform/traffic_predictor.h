#pragma once

#include "platform/traffic_prediction.h"

#include <optional>

// Extrapolates the period's use so far, at its average daily rate, to the day the allowance ends.
class TrafficPredictor {
public:
    static constexpr qint64 kBytesPerGb = qint64(1) << 30;

    // None without a positive limit or without any use yet. `now` is the current local time.
    static std::optional<TrafficPrediction> predict(const QDateTime &periodStart,
                                                    std::optional<qint64> limitBytes, qint64 usedBytes,
                                                    const QDateTime &now = QDateTime::currentDateTime());

    TrafficPredictor() = delete;
};
