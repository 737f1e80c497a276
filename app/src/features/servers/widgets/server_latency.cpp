/*
 * Turns a latency in milliseconds into the text and colour shown for it. The static functions hold
 * the rules on an optional int; the QML-facing colour functions first pass their QVariant through
 * fromVariant(), so undefined, null and non-numeric values all reach the rules as no latency.
 * Nothing is stored between calls.
 */
#include "features/servers/widgets/server_latency.h"

#include "features/servers/providers/server_ping_state.h"

#include <algorithm>
#include <cmath>

namespace {
const QColor kGreen = QColor::fromRgba(0xFF00E676);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
const QColor kRed = QColor::fromRgba(0xFFFF4444);
} // namespace

std::optional<int> ServerLatency::shownFor(const ServerModel &server, const ServerPingState &pings) {
    if (const std::optional<int> live = pings.latencyFor(server.id))
        return live;
    return server.pingMs;
}

QString ServerLatency::textOf(std::optional<int> ms) {
    return ms ? QString::number(*ms) + QStringLiteral("ms") : QStringLiteral("--");
}

QColor ServerLatency::colorOf(std::optional<int> ms) {
    if (!ms)
        return {};
    return *ms <= kGreenUpTo ? kGreen : kOrange;
}

QColor ServerLatency::heroColorOf(int ms) {
    if (ms <= kGreenUpTo)
        return kGreen;
    return ms < kRedFrom ? kOrange : kRed;
}

QColor ServerLatency::color(const QVariant &ms, const QColor &none) const {
    const QColor c = colorOf(fromVariant(ms));
    return c.isValid() ? c : none;
}

QColor ServerLatency::heroColor(const QVariant &ms, const QColor &none) const {
    const std::optional<int> value = fromVariant(ms);
    return value ? heroColorOf(*value) : none;
}

std::optional<int> ServerLatency::fromVariant(const QVariant &ms) {
    if (!ms.isValid() || ms.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = ms.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // QML numbers are doubles; keep the cast defined for any of them.
    return int(std::clamp(value, -1e9, 1e9));
}
