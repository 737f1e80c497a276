#pragma once

#include "features/onboarding/providers/auto_connect_step.h"

#include <QColor>
#include <QList>
#include <QPointF>

// The geometry and colours of the onboarding's drawn parts, kept apart from the views so they can
// be checked without pixels. Sizes are logical pixels; angles run clockwise from the positive x
// axis (y grows downwards).
namespace OnboardingArtwork {

inline constexpr QRgb kBase = 0xFF121218;

// A soft disc: `color` at the centre fading to transparent at the rim.
struct Glow {
    QPointF centre;
    double radius = 0;
    QColor color;
};

// One rising dot of the auto-connect step: position as fractions of the area, a speed, a radius.
struct Particle {
    double x = 0;
    double y = 0;
    double speed = 0;
    double size = 0;
    QColor color;
};

// Where a particle is drawn at one moment, as fractions of the area, and its opacity.
struct ParticleFrame {
    double x = 0;
    double y = 0;
    double alpha = 0;
};

// How an information page lays itself out for the height it has.
struct InfoPageLayout {
    bool tall = false;
    double illustrationHeight = 0;
    double gapUnderIllustration = 0;
    double titleSize = 0;
    double subtitleSize = 0;
};

enum class PermissionStep { Vpn, Battery };

// The introduction's accent for a page; pages outside 0..3 take the nearest end.
QColor introAccent(int page);
// The introduction's two glows for the background driver's value `t` (0..1).
QList<Glow> introGlows(double width, double height, double t, int page);
QList<Glow> permissionGlows(PermissionStep step, double width, double height);

QColor stepColor(AutoConnectStep step);
Glow autoConnectGlow(AutoConnectStep step, double width, double height);

// The 30 particles of every run: made once, on first use, from the fixed seed 42.
const QList<Particle> &risingParticles();
// Rises by `speed` heights per driver cycle, sways by 2 % of the width, brightest near the top,
// and wraps to the bottom; t = 0 and t = 1 give the same frame when the speed is whole.
ParticleFrame particleAt(const Particle &particle, double t);

// Tall above 600 px.
InfoPageLayout infoPageLayout(double height);

// The point at `radius` from `centre` in the direction of `degrees`.
QPointF pointOnCircle(QPointF centre, double radius, double degrees);

} // namespace OnboardingArtwork
