/*
 * Supplies the simple home layout with its per-state looks, animation geometry and formatted
 * traffic, speed and ping values. The static functions depend on their arguments and fixed
 * constants alone, and the invokable ones wrap them for QML, turning structs into maps.
 * Theme-dependent neutral colours come in from the caller, while the accents are fixed here.
 */
#include "features/home/utils/simple_dashboard_rules.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
// These accents are the same in dark and light themes; only the button's gradients differ.
const QColor kViolet = QColor::fromRgba(0xFF8B5CF6);
const QColor kGreen = QColor::fromRgba(0xFF00E676);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);

// Multiplies the alpha instead of replacing it: a colour already at 0.5, dimmed by 0.7, ends at
// 0.35.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}
QColor rgb(QRgb value) {
    return QColor::fromRgba(value);
}
} // namespace

bool SimpleDashboardRules::isBusy(VpnConnectionState state) {
    return state == VpnConnectionState::Connecting || state == VpnConnectionState::Disconnecting;
}

// Each look is filled by position, so its values must follow the field order of ButtonLook: label,
// icon, accent, two gradient colours, border, border width, scale, label size and weight.
SimpleDashboardRules::ButtonLook SimpleDashboardRules::buttonLook(VpnConnectionState state, bool dark,
                                                                  const QColor &neutral,
                                                                  const QColor &neutralBorder) {
    ButtonLook look;
    switch (state) {
    case VpnConnectionState::Disconnected:
        look = {QStringLiteral("simpleConnect"),
                QStringLiteral("power_settings_new"),
                withAlpha(neutral, 0.7),
                dark ? rgb(0xFF282838) : rgb(0xFFECEFF1),
                dark ? rgb(0xFF1C1C26) : rgb(0xFFE0E0E0),
                withAlpha(neutralBorder, 0.5),
                1.5,
                Scale::One,
                15,
                500};
        break;
    // The two busy states differ only in their label, so the button does not change colour or
    // motion between them.
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        look = {state == VpnConnectionState::Connecting ? QStringLiteral("simpleConnecting")
                                                        : QStringLiteral("disconnecting"),
                QStringLiteral("power_settings_new"),
                withAlpha(kViolet, 0.8),
                dark ? rgb(0xFF241850) : rgb(0xFFEDE7F6),
                dark ? rgb(0xFF181530) : rgb(0xFFD1C4E9),
                withAlpha(kViolet, 0.5),
                2,
                Scale::Pulse,
                16,
                600};
        break;
    case VpnConnectionState::Connected:
        look = {QStringLiteral("simpleProtected"),
                QStringLiteral("check"),
                kGreen,
                dark ? rgb(0xFF004D28) : rgb(0xFFE8F5E9),
                dark ? rgb(0xFF002816) : rgb(0xFFC8E6C9),
                withAlpha(kGreen, 0.6),
                2.5,
                Scale::Glow,
                16,
                600};
        break;
    case VpnConnectionState::Error:
        look = {QStringLiteral("simpleRetry"),
                QStringLiteral("refresh"),
                kOrange,
                dark ? rgb(0xFF3D2000) : rgb(0xFFFFF3E0),
                dark ? rgb(0xFF281800) : rgb(0xFFFFE0B2),
                withAlpha(kOrange, 0.6),
                2,
                Scale::One,
                16,
                600};
        break;
    }
    return look;
}

// Disconnecting is orange on this line although the button itself stays violet.
SimpleDashboardRules::StatusLine SimpleDashboardRules::statusLine(VpnConnectionState state,
                                                                  const QColor &neutral) {
    switch (state) {
    case VpnConnectionState::Disconnected:
        return {QStringLiteral("tapToConnect"), neutral, 15, 400};
    case VpnConnectionState::Connecting:
        return {QStringLiteral("statusConnecting"), kViolet, 18, 600};
    case VpnConnectionState::Connected:
        return {QStringLiteral("statusProtected"), kGreen, 18, 600};
    case VpnConnectionState::Disconnecting:
        return {QStringLiteral("disconnecting"), kOrange, 18, 600};
    case VpnConnectionState::Error:
        return {QStringLiteral("connectionError"), kOrange, 18, 600};
    }
    return {};
}

double SimpleDashboardRules::shakeOffset(double v) {
    // The elastic curve dips below 0 at first, which would swing past 10 px; the shake is meant
    // to stay within 10 px.
    return std::clamp(std::sin(6 * M_PI * v) * 10 * (1 - v), -10.0, 10.0);
}

// The ring grows from 40% to 90% of the half width: with 100 px, from 40 to 90.
double SimpleDashboardRules::waveRadius(double halfWidth, double t) {
    return halfWidth * (0.4 + 0.5 * t);
}

// Holds 0.4 until t = 0.6, then fades in a straight line to 0 at t = 1; t = 0.8 gives 0.2. The
// ring is thus invisible when its progress wraps to the start.
double SimpleDashboardRules::waveOpacity(double t) {
    return std::min(0.4, std::max(0.0, 1 - t));
}

// Ring 1 at progress 0.7 gives 1.2, which wraps to 0.2, while ring 0 stays at 0.7.
double SimpleDashboardRules::waveProgress(double progress, int ring) {
    return std::fmod(progress + 0.5 * ring, 1.0);
}

// For v in 0 … 1 the opacity runs from 0.15 to 0.3.
double SimpleDashboardRules::idleRingOpacity(double v) {
    return std::clamp(0.15 + 0.15 * v, 0.0, 1.0);
}

// The decimals are chosen before rounding: 500 prints as "500", but 99.96 is still below 100 and
// prints as "100.0".
QString SimpleDashboardRules::formatGb(double gb) {
    return QString::number(gb, 'f', gb >= 100 ? 0 : 1);
}

QString SimpleDashboardRules::trafficAmount(qint64 bytesUsed, qint64 limitBytes) {
    const double used = double(bytesUsed) / double(kGiB);
    const double limit = double(limitBytes) / double(kGiB);
    // A limit of 9000 GB or more counts as unlimited and is left out. A limit of 0 is not special
    // and prints as "0.0".
    if (limit >= kUnlimitedGb)
        return formatGb(used) + QStringLiteral(" GB");
    return formatGb(used) + QStringLiteral(" / ") + formatGb(limit) + QStringLiteral(" GB");
}

int SimpleDashboardRules::trafficPercent(double fraction) {
    return int(100 * fraction);
}

// The threshold itself already warns: exactly 0.7 is orange.
QColor SimpleDashboardRules::trafficColor(double fraction) {
    return fraction >= kWarnFraction ? kOrange : kGreen;
}

// Even with no use a sliver of 0.02 stays visible, and use above the limit stops at a full bar of
// 1.
double SimpleDashboardRules::barWidth(double shown) {
    return std::max(kBarMinimum, std::clamp(shown, 0.0, 1.0));
}

QString SimpleDashboardRules::formatSpeed(double mbps) {
    return QString::number(mbps, 'f', 1) + QStringLiteral(" Mbps");
}

// 49 ms is still green; 50 ms is the first orange value.
QColor SimpleDashboardRules::pingColor(int pingMs) {
    return pingMs > kPingWarnAbove ? kOrange : kGreen;
}

// The index is cast without a range check, unlike in HomeStatus, so callers must pass a valid
// VpnConnectionState index. The map's keys are read by name in QML, so renaming one means changing
// its readers too.
QVariantMap SimpleDashboardRules::look(int state, bool dark, const QColor &neutral,
                                       const QColor &neutralBorder) const {
    const ButtonLook l = buttonLook(VpnConnectionState(state), dark, neutral, neutralBorder);
    // Scale goes to QML as a word, with "one" for whatever is neither Pulse nor Glow.
    const char *scale = l.scale == Scale::Pulse ? "pulse" : l.scale == Scale::Glow ? "glow" : "one";
    return {
        {QStringLiteral("labelKey"), l.labelKey},       {QStringLiteral("icon"), l.icon},
        {QStringLiteral("accent"), l.accent},           {QStringLiteral("gradientStart"), l.gradientStart},
        {QStringLiteral("gradientEnd"), l.gradientEnd}, {QStringLiteral("border"), l.border},
        {QStringLiteral("borderWidth"), l.borderWidth}, {QStringLiteral("scale"), QString::fromLatin1(scale)},
        {QStringLiteral("labelSize"), l.labelSize},     {QStringLiteral("labelWeight"), l.labelWeight}};
}

// Uses the same unchecked cast as look(), with the same demand on the index.
QVariantMap SimpleDashboardRules::status(int state, const QColor &neutral) const {
    const StatusLine s = statusLine(VpnConnectionState(state), neutral);
    return {{QStringLiteral("key"), s.key},
            {QStringLiteral("color"), s.color},
            {QStringLiteral("size"), s.size},
            {QStringLiteral("weight"), s.weight}};
}
