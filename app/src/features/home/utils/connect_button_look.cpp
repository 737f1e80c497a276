/*
 * Computes the button's colours, layer sizes, glow strengths and the geometry of its moving parts,
 * without painting and without keeping anything between calls. Colours follow from the state and
 * theme, while positions follow from a box side and a progress value supplied by the caller. One
 * diameter goes through sizes to give the boxes, and those sides are what arc, dotRing and
 * particles expect, not the diameter itself.
 */
#include "features/home/utils/connect_button_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

QColor withAlpha(QColor colour, double alpha) {
    // Scales the alpha the colour already has instead of replacing it: a colour at 0.5 given 0.6
    // ends at 0.3.
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

} // namespace

namespace ConnectButtonLook {

Appearance appearance(VpnConnectionState state, bool dark, const QColor &textSecondary,
                      const QColor &border) {
    // Arguments are the dark pair, then the light pair; the result is the start and end for the
    // current theme.
    auto gradient = [dark](QRgb darkStart, QRgb darkEnd, QRgb lightStart, QRgb lightEnd) {
        return std::pair{QColor::fromRgba(dark ? darkStart : lightStart),
                         QColor::fromRgba(dark ? darkEnd : lightEnd)};
    };
    Appearance look;
    std::pair<QColor, QColor> fill;
    switch (state) {
    case VpnConnectionState::Disconnected:
        look = {QStringLiteral("shield"),
                withAlpha(textSecondary, 0.7),
                textSecondary,
                withAlpha(border, 0.6),
                1.5,
                {},
                {}};
        fill = gradient(0xFF282838, 0xFF1C1C26, 0xFFECEFF1, 0xFFE0E0E0);
        break;
    case VpnConnectionState::Connecting:
        look = {QStringLiteral("power_settings_new"),
                withAlpha(kBlue, 0.8),
                kBlue,
                withAlpha(kBlue, 0.5),
                1.5,
                {},
                {}};
        fill = gradient(0xFF241850, 0xFF181530, 0xFFEDE7F6, 0xFFD1C4E9);
        break;
    case VpnConnectionState::Connected:
        look = {QStringLiteral("check"), kGreen, kGreen, withAlpha(kGreen, 0.7), 2.5, {}, {}};
        fill = gradient(0xFF004D28, 0xFF002816, 0xFFE8F5E9, 0xFFC8E6C9);
        break;
    case VpnConnectionState::Disconnecting:
        look = {QStringLiteral("power_settings_new"),
                withAlpha(kBlue, 0.8),
                kOrange,
                withAlpha(border, 0.6),
                1.5,
                {},
                {}};
        fill = gradient(0xFF241850, 0xFF181530, 0xFFEDE7F6, 0xFFD1C4E9);
        break;
    case VpnConnectionState::Error:
        look = {QStringLiteral("refresh"), kOrange, kOrange, withAlpha(kOrange, 0.7), 1.5, {}, {}};
        fill = gradient(0xFF3D2000, 0xFF281800, 0xFFFFF3E0, 0xFFFFE0B2);
        break;
    }
    // The initialisers above leave both gradient ends as invalid colours, so they must be filled
    // in here from the pair the case chose.
    look.gradientStart = fill.first;
    look.gradientEnd = fill.second;
    return look;
}

bool isBusy(VpnConnectionState state) {
    return state == VpnConnectionState::Connecting || state == VpnConnectionState::Disconnecting;
}

QColor spinColor(VpnConnectionState state) {
    return state == VpnConnectionState::Disconnecting ? kOrange : kBlue;
}

bool showsArc(VpnConnectionState state) {
    return isBusy(state);
}

bool showsDotRing(VpnConnectionState state) {
    // The Ring clock also repeats while disconnecting, but its dots are drawn only while
    // connecting.
    return state == VpnConnectionState::Connecting;
}

bool showsParticles(VpnConnectionState state) {
    return state == VpnConnectionState::Connected;
}

double ambientGlowAlpha(VpnConnectionState state, double pulse) {
    switch (state) {
    case VpnConnectionState::Connected:
        return 0.15 * pulse;
    case VpnConnectionState::Connecting:
        return 0.1;
    default:
        return 0.04;
    }
}

double glowRingAlpha(VpnConnectionState state, double pulse) {
    switch (state) {
    case VpnConnectionState::Connected:
        return 0.35 * pulse;
    case VpnConnectionState::Disconnected:
        // A quarter of the full 0.35, or 0.0875. The remaining states get half, 0.175, and
        // connected moves between 0.322 and 0.35 with the pulse.
        return 0.35 * 0.25;
    default:
        return 0.35 * 0.5;
    }
}

double circleScale(VpnConnectionState state, double pulse) {
    return state == VpnConnectionState::Connected ? pulse : 1.0;
}

Sizes sizes(double size) {
    // Values are matched to the fields of Sizes by position. For a size of 180 they are 180, 196,
    // 212, 220, 228, 260 and 64.8.
    return {size, size + 16, size + 32, size + 40, size + 48, size + 80, 0.36 * size};
}

double shakeOffset(double v) {
    // The sine makes three full periods while the last factor shrinks the swing to nothing. At v =
    // 1/12 the sine is 1 and the offset 8 * 11/12, about 7.3; at v = 1 the offset is 0, so the
    // button ends in its place.
    return std::sin(6 * kPi * v) * kShakeAmplitude * (1 - v);
}

Arc arc(double box, double progress) {
    // The inset comes off both sides: a box of 196 gives a circle 192 wide. A 3 px stroke centred
    // on it reaches 1.5 px outwards, which the 2 px inset leaves room for.
    const double d = box - 2 * kArcInset;
    return {QRectF(kArcInset, kArcInset, d, d), 2 * kPi * progress, 1.5 * kPi, kArcStroke};
}

QList<Dot> dotRing(double box, double progress) {
    QList<Dot> dots;
    dots.reserve(kDots);
    const QPointF centre(box / 2, box / 2);
    // The largest dot has radius 1.2 + 0.6 * 0.7 = 1.62, so holding back 2 px keeps the dots
    // inside the box.
    const double radius = box / 2 - 2;
    for (int k = 0; k < kDots; ++k) {
        // As progress goes from 0 to 1 the ring turns once and the brightness wave below advances
        // five whole periods, so the picture at 1 matches the one at 0 and the repeat has no
        // visible jump.
        const double theta = 2 * kPi * k / kDots + 2 * kPi * progress;
        // The wave runs from 0 to 1; clamping keeps the faintest dots at 0.15 instead of letting
        // them vanish, and levels off the brightest at 0.7.
        const double b = std::clamp((std::sin(3 * theta + 4 * kPi * progress) + 1) / 2, 0.15, 0.7);
        dots.append({centre + radius * QPointF(std::cos(theta), std::sin(theta)), 1.2 + 0.6 * b, b});
    }
    return dots;
}

QList<Dot> particles(double box, double progress, double pulse) {
    QList<Dot> out;
    out.reserve(kParticles);
    // One number is drawn per particle in index order, so an extra draw inside the loop would
    // change the sizes of the particles after it.
    std::mt19937 random(kParticleSeed);
    const QPointF centre(box / 2, box / 2);
    for (int i = 0; i < kParticles; ++i) {
        // Particles share one journey, spaced a twelfth apart: at progress 0.5, particle 9 is at
        // 0.5 + 0.75 = 1.25, which wraps to 0.25.
        const double m = std::fmod(progress + double(i) / kParticles, 1.0);
        const double fade = std::clamp(1 - m, 0.0, 1.0);
        // 24 random bits give a double in [0, 1) that every standard library computes alike.
        const double r = double(random() >> 8) / double(1u << 24);
        const double angle = 2 * kPi * i / kParticles + 0.3 * kPi * progress;
        // Distance grows from 45% to 95% of half the box; in a box of 228 that is 51.3 to 108.3 px
        // from the centre.
        const double distance = box / 2 * (0.45 + 0.5 * m);
        const double radius = (2 + 1.5 * r) * (1 - 0.6 * m);
        out.append(
            {centre + distance * QPointF(std::cos(angle), std::sin(angle)), radius, fade * pulse * 0.6});
    }
    return out;
}

} // namespace ConnectButtonLook
