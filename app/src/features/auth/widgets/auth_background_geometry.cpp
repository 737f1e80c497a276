/*
 * Computes where the background's glows and particles are for a given progress, holding no state.
 * The glows move on sine and cosine waves that complete one turn as t goes from 0 to 1, so both
 * ends give the same place.
 */
#include "features/auth/widgets/auth_background_geometry.h"

#include "features/auth/widgets/auth_palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AuthBackgroundGeometry {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRise = 0.3;
constexpr double kSway = 0.04;
constexpr double kFirstGlowAlpha = 0.06;
constexpr double kSecondGlowAlpha = 0.05;
constexpr QRgb kSecondGlowColor = 0xFF00D4FF;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

double wrapUnit(double value) {
    const double wrapped = value - std::floor(value);
    // A tiny negative value such as -1e-20 has floor -1, and the subtraction then rounds to
    // exactly 1.
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

Glow firstGlow(double width, double height, double t) {
    const double a = kTwoPi * t;
    return {QPointF(0.1 * width + 30 * std::sin(a), 0.15 * height), 0.55 * width,
            withAlpha(QColor::fromRgba(AuthPalette::kAccent), kFirstGlowAlpha)};
}

Glow secondGlow(double width, double height, double t) {
    const double a = kTwoPi * t;
    return {QPointF(0.85 * width + 20 * std::cos(a), 0.7 * height), 0.45 * width,
            withAlpha(QColor::fromRgba(kSecondGlowColor), kSecondGlowAlpha)};
}

ParticleFrame particleAt(const AuthParticle &p, double t) {
    ParticleFrame frame;
    frame.cycle = wrapUnit(p.speed * t + p.phase / kTwoPi);
    // Adding 1.3 shifts the path by 0.3 after wrapping: a particle with y 0.4 starts its cycle at
    // 0.7 and nears 0.4 at its end.
    frame.y = wrapUnit(p.y - kRise * frame.cycle + 1.3);
    frame.x = p.x + kSway * std::sin(kTwoPi * frame.cycle + p.phase);
    const double twinkle = 0.5 * std::sin(2 * kTwoPi * frame.cycle + p.phase) + 0.5;
    frame.alpha = std::clamp(p.opacity * twinkle, 0.0, 1.0);
    return frame;
}

} // namespace AuthBackgroundGeometry
