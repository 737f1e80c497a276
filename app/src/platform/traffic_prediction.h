#pragma once

#include <QDateTime>
#include <QObject>

// When the period's traffic allowance is expected to run out, and how much is left.
struct TrafficPrediction {
    Q_GADGET
    Q_PROPERTY(QDateTime exhaustionDate MEMBER exhaustionDate)
    Q_PROPERTY(double remainingGb MEMBER remainingGb)
    Q_PROPERTY(double usedPercent MEMBER usedPercent)
public:
    QDateTime exhaustionDate; // local time
    double remainingGb = 0;   // units of 2^30 bytes
    double usedPercent = 0;   // 0 to 100

    bool operator==(const TrafficPrediction &) const = default;
};
