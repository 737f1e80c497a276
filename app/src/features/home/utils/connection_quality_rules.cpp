/*
 * Rates the tunnel in three levels and turns a level into a bar count, a key or spoken text. Calls
 * from QML bring the latency as a flag and a number, which latencyOf joins into an optional before
 * the static rules see it. Levels go out as ints, and levelOf turns them back when bars or key is
 * asked for.
 */
#include "features/home/utils/connection_quality_rules.h"

namespace {

std::optional<int> latencyOf(bool hasLatency, int latencyMs) {
    // The number is ignored when the flag is false, so a 0 that stands for no measurement isn't
    // rated as an excellent latency.
    return hasLatency ? std::optional<int>(latencyMs) : std::nullopt;
}

} // namespace

ConnectionQualityRules::Level ConnectionQualityRules::chipVerdict(std::optional<int> latencyMs, double mbps) {
    // This tests for presence, not for a value above zero, so a real 0 ms counts. Speed then plays
    // no part: 60 ms with mbps 1 is Excellent, 150 ms with mbps 50 is Fair.
    if (latencyMs)
        return *latencyMs < 80 ? Excellent : *latencyMs < 150 ? Good : Fair;
    return mbps >= 5 ? Excellent : mbps >= 2 ? Good : Fair;
}

ConnectionQualityRules::Level ConnectionQualityRules::badgeVerdict(std::optional<int> latencyMs,
                                                                   double mbps) {
    if (!latencyMs)
        return mbps > 5 ? Excellent : mbps > 2 ? Good : Fair;
    // Both conditions must hold, so the weaker measurement decides: 60 ms with mbps 3 falls
    // through to Good, and with mbps exactly 2 to Fair.
    if (*latencyMs < 80 && mbps > 5)
        return Excellent;
    if (*latencyMs < 150 && mbps > 2)
        return Good;
    return Fair;
}

int ConnectionQualityRules::barsOf(Level level) {
    switch (level) {
    case Excellent:
        return 4;
    case Good:
        return 3;
    case Fair:
        break;
    }
    // Fair and any value outside the enum end here, so the lowest result is two bars, never none.
    return 2;
}

QString ConnectionQualityRules::keyOf(Level level) {
    switch (level) {
    case Excellent:
        return QStringLiteral("qualityExcellent");
    case Good:
        return QStringLiteral("qualityGood");
    case Fair:
        break;
    }
    return QStringLiteral("qualityFair");
}

QString ConnectionQualityRules::spokenLabel(const QString &verdict, std::optional<int> latencyMs) {
    if (!latencyMs)
        return verdict;
    return verdict + QStringLiteral(", ") + QString::number(*latencyMs) + QStringLiteral("ms");
}

int ConnectionQualityRules::chipLevel(bool hasLatency, int latencyMs, double mbps) const {
    return chipVerdict(latencyOf(hasLatency, latencyMs), mbps);
}

int ConnectionQualityRules::badgeLevel(bool hasLatency, int latencyMs, double mbps) const {
    return badgeVerdict(latencyOf(hasLatency, latencyMs), mbps);
}

QString ConnectionQualityRules::accessibleLabel(const QString &verdict, bool hasLatency,
                                                int latencyMs) const {
    return spokenLabel(verdict, latencyOf(hasLatency, latencyMs));
}
