/*
 * Computes the onboarding's colours, glow positions, particle motion and page sizes from the
 * arguments alone, so equal input gives equal output. The one thing kept between calls is the
 * particle list, which particleAt() reads but does not change. Glows come out in the units of the
 * width and height passed in, whereas particles stay fractions that the view has to scale.
 */
#include "features/onboarding/widgets/onboarding_artwork.h"

#include "core/math/split_mix64.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace OnboardingArtwork {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Colours here are written as 0xAARRGGBB; FF in front means opaque, and the glows replace that
// alpha with a low one.
constexpr std::array<QRgb, 4> kIntroAccents = {0xFF6C63FF, 0xFF00D4FF, 0xFF00E676, 0xFF6C63FF};
constexpr std::array<QRgb, 4> kParticleColours = {0xFF00E676, 0xFF00D9FF, 0xFF6D28D9, 0xFF3B82F6};
constexpr int kParticleCount = 30;
constexpr std::uint64_t kParticleSeed = 42;
constexpr double kTallAbove = 600;
constexpr double kTallIllustrationShare = 0.38;
constexpr double kTallIllustrationMax = 280;

QColor withAlpha(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QColor introAccent(int page) {
    return QColor::fromRgba(kIntroAccents[std::clamp(page, 0, int(kIntroAccents.size()) - 1)]);
}

QList<Glow> introGlows(double width, double height, double t, int page) {
    // One cycle of t is one full turn, so the first glow joins up where t wraps. Its centre is at
    // (0.5, 0.15) of the area for t = 0 and at (0.7, 0.1) for t = 0.25. The second glow stands
    // still.
    const double a = kTwoPi * t;
    QColor first = introAccent(page);
    first.setAlphaF(0.07f);
    QColor second = introAccent(page);
    second.setAlphaF(0.04f);
    return {
        Glow{QPointF(0.5 * width + 0.2 * width * std::sin(a), (0.1 + 0.05 * std::cos(a)) * height),
             0.65 * width, first},
        Glow{QPointF(0.85 * width, 0.85 * height), 0.4 * width, second},
    };
}

QList<Glow> permissionGlows(PermissionStep step, double width, double height) {
    if (step == PermissionStep::Vpn) {
        return {Glow{QPointF(0.5 * width, 0.15 * height), 0.7 * width, withAlpha(0xFF6D28D9, 0.08)},
                Glow{QPointF(0.8 * width, 0.9 * height), 0.4 * width, withAlpha(0xFF8B5CF6, 0.05)}};
    }
    return {Glow{QPointF(0.5 * width, 0.15 * height), 0.7 * width, withAlpha(0xFF00E676, 0.06)},
            Glow{QPointF(0.2 * width, 0.85 * height), 0.4 * width, withAlpha(0xFF00B865, 0.04)}};
}

QColor stepColor(AutoConnectStep step) {
    switch (step) {
    case AutoConnectStep::Searching:
        return QColor::fromRgba(0xFF3B82F6);
    case AutoConnectStep::Connecting:
        return QColor::fromRgba(0xFF6D28D9);
    case AutoConnectStep::Verifying:
        return QColor::fromRgba(0xFFFF9800);
    case AutoConnectStep::Done:
        return QColor::fromRgba(0xFF00E676);
    case AutoConnectStep::Error:
        return QColor::fromRgba(0xFFFF4444);
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers can
    // warn when a new step lacks a colour.
    return QColor::fromRgba(0xFF3B82F6);
}

Glow autoConnectGlow(AutoConnectStep step, double width, double height) {
    QColor color = stepColor(step);
    color.setAlphaF(0.06f);
    return Glow{QPointF(0.5 * width, 0.3 * height), 0.6 * width, color};
}

const QList<Particle> &risingParticles() {
    static const QList<Particle> particles = [] {
        QList<Particle> made;
        made.reserve(kParticleCount);
        SplitMix64 random(kParticleSeed);
        for (int i = 0; i < kParticleCount; ++i) {
            Particle p;
            // The order of the draws is part of the result: the sequence is fixed by the seed, so
            // an added, removed or swapped draw changes this particle and those after it.
            p.x = random.unit();
            p.y = random.unit();
            p.speed = 0.3 + 0.7 * random.unit();
            p.size = 2 + 4 * random.unit();
            // A draw of 0.6 gives 2.4 and so entry 2; the minimum keeps a product that reaches 4
            // on the last entry, 3.
            const auto pick = std::min(std::size_t(random.unit() * double(kParticleColours.size())),
                                       kParticleColours.size() - 1);
            p.color = QColor::fromRgba(kParticleColours[pick]);
            made.append(p);
        }
        return made;
    }();
    return particles;
}

ParticleFrame particleAt(const Particle &particle, double t) {
    // fmod keeps the sign of its first operand, so a dot that has passed the top comes out
    // negative and is moved up by one. With y = 0.2, speed 0.5 and t = 1 this gives -0.3, then
    // 0.7.
    double y = std::fmod(particle.y - particle.speed * t, 1.0);
    if (y < 0)
        y += 1.0;
    if (y >= 1.0) // -tiny + 1 rounds up to 1
        y = 0.0;
    ParticleFrame frame;
    frame.y = y;
    // The particle's own starting y shifts the phase, so the dots do not sway in step. The result
    // is not wrapped and may lie up to 0.02 outside 0..1.
    frame.x = particle.x + 0.02 * std::sin(10 * particle.y + kTwoPi * t);
    // Opacity falls with the distance from the top: 0.6 at y = 0, 0.3 at y = 0.5.
    frame.alpha = std::clamp(0.6 * (1 - y), 0.0, 0.6);
    return frame;
}

InfoPageLayout infoPageLayout(double height) {
    // A height of exactly 600 still takes the compact layout. At 700 the illustration is 266 high;
    // from about 737 on it stays at 280.
    if (height > kTallAbove)
        return {true, std::min(kTallIllustrationShare * height, kTallIllustrationMax), 40, 32, 16};
    return {false, 200, 24, 26, 14};
}

QPointF pointOnCircle(QPointF centre, double radius, double degrees) {
    const double rad = degrees * std::numbers::pi / 180;
    return centre + QPointF(radius * std::cos(rad), radius * std::sin(rad));
}

} // namespace OnboardingArtwork
