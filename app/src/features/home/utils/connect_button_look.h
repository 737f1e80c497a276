#pragma once

#include "shared/models/vpn_enums.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// What the detailed layout's connect button looks like in each connection state, and where its
// animated layers draw, as pure functions of the state, the theme and the animation values.
//
//   state          icon               icon colour          glow     border              arc     dot ring
//   disconnected   shield outline     textSecondary @0.7   textSec  border @0.6, 1.5    -       -
//   connecting     power switch       blue @0.8            blue     blue @0.5, 1.5      blue    yes
//   connected      check mark         green                green    green @0.7, 2.5     -       -
//   disconnecting  power switch       blue @0.8            orange   border @0.6, 1.5    orange  -
//   error          circular refresh   orange               orange   orange @0.7, 1.5    -       -
namespace ConnectButtonLook {

inline const QColor kBlue = QColor::fromRgba(0xFF3B82F6);
inline const QColor kGreen = QColor::fromRgba(0xFF00E676);
inline const QColor kOrange = QColor::fromRgba(0xFFFF9800);

constexpr double kDefaultSize = 180;
constexpr int kDots = 24;
constexpr int kParticles = 12;
constexpr unsigned kParticleSeed = 42;
constexpr double kArcInset = 2;
constexpr double kArcStroke = 3;
constexpr double kShakeAmplitude = 8;

struct Appearance {
    // A Material icon name.
    QString icon;
    QColor iconColor;
    QColor glowColor;
    QColor borderColor;
    double borderWidth = 1.5;
    // From the circle's top-left to its bottom-right corner.
    QColor gradientStart;
    QColor gradientEnd;
};

// `textSecondary` and `border` are the theme's neutral roles of the same name.
Appearance appearance(VpnConnectionState state, bool dark, const QColor &textSecondary, const QColor &border);

bool isBusy(VpnConnectionState state);
// Orange while disconnecting, blue otherwise.
QColor spinColor(VpnConnectionState state);
bool showsArc(VpnConnectionState state);
bool showsDotRing(VpnConnectionState state);
bool showsParticles(VpnConnectionState state);

// Alphas of the two glows and the main circle's scale; `pulse` is the pulse value 0.92 … 1.0,
// looked at only while connected.
double ambientGlowAlpha(VpnConnectionState state, double pulse);
double glowRingAlpha(VpnConnectionState state, double pulse);
double circleScale(VpnConnectionState state, double pulse);

// Every layer's square, from the main circle's diameter.
struct Sizes {
    double circle;
    double arcBox;
    double dotRingBox;
    double glowRing;
    double whole; // also the particles' box
    double ambientGlow;
    double icon;
};
Sizes sizes(double size);

// The horizontal shake from the eased shake value v (0 … 1): three dying swings of at most 8 px.
double shakeOffset(double v);

// The spinning arc in a box of side `box` (origin at its top-left): its circle, start angle and
// sweep in radians clockwise from three o'clock; the sweep gradient turns by the start angle.
struct Arc {
    QRectF circle;
    double startAngle;
    double sweep;
    double stroke;
};
Arc arc(double box, double progress);

struct Dot {
    QPointF centre;
    double radius;
    double alpha;
};
// The 24 dots of the ring in a box of side `box` at ring progress p.
QList<Dot> dotRing(double box, double progress);
// The 12 particles in a box of side `box` at particle progress p and pulse value q; the sizes come
// from a generator seeded afresh on every call, so they never flicker between paints.
QList<Dot> particles(double box, double progress, double pulse);

} // namespace ConnectButtonLook
