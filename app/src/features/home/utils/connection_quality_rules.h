#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The three-step verdict on the tunnel's quality, in its two forms. The detailed layout's chip
// judges by latency alone when it has one and by speed with inclusive bounds otherwise; the
// simple layout's badge needs both latency and speed and uses strict speed bounds. Both differ
// on purpose; every verdict is drawn in the same green.
//
//                 chip                       badge
//   excellent     latency < 80 | speed >= 5  latency < 80 && speed > 5 | (no latency) speed > 5
//   good          latency < 150 | speed >= 2 latency < 150 && speed > 2 | (no latency) speed > 2
//   fair          otherwise                  otherwise
//
// QML: the singleton `ConnectionQualityRules`; latency is passed with a `hasLatency` flag as
// `Stats.state` gives it.
class ConnectionQualityRules : public QObject {
    Q_OBJECT

public:
    enum Level { Excellent, Good, Fair };
    Q_ENUM(Level)

    using QObject::QObject;

    static Level chipVerdict(std::optional<int> latencyMs, double mbps);
    static Level badgeVerdict(std::optional<int> latencyMs, double mbps);
    // Lit signal bars of four: 4, 3, 2.
    static int barsOf(Level level);
    static QString keyOf(Level level);
    // What a screen reader says of the badge: "Good, 80ms"; the verdict alone without latency.
    static QString spokenLabel(const QString &verdict, std::optional<int> latencyMs);
    // A level from QML; anything out of range is the lowest.
    static Level levelOf(int index) { return index == Excellent ? Excellent : index == Good ? Good : Fair; }

    Q_INVOKABLE int chipLevel(bool hasLatency, int latencyMs, double mbps) const;
    Q_INVOKABLE int badgeLevel(bool hasLatency, int latencyMs, double mbps) const;
    Q_INVOKABLE int bars(int level) const { return barsOf(levelOf(level)); }
    Q_INVOKABLE QString key(int level) const { return keyOf(levelOf(level)); }
    Q_INVOKABLE QString accessibleLabel(const QString &verdict, bool hasLatency, int latencyMs) const;
};
