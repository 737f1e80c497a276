#pragma once

#include "features/auth/widgets/auth_particle.h"

#include <QColor>
#include <QPointF>

// The maths of the sign-in background, kept apart from the painter so that it can be checked
// without pixels. `t` is the animation's progress in [0, 1].
namespace AuthBackgroundGeometry {

// One soft glow: a disc filled from `color` at its centre to transparent at its rim.
struct Glow {
    QPointF centre;
    double radius = 0;
    QColor color;
};

// Where a particle is and how bright it is at one moment, as fractions of the area.
struct ParticleFrame {
    double cycle = 0; // the particle's own cycle position, [0, 1)
    double x = 0;     // may leave [0, 1] by the sway of 4 % of the width
    double y = 0;     // [0, 1)
    double alpha = 0; // [0, 1]
};

// x - floor(x), kept inside [0, 1) even where rounding would give 1.
double wrapUnit(double value);

// The drifting accent glow (top left) and the cyan one (bottom right).
Glow firstGlow(double width, double height, double t);
Glow secondGlow(double width, double height, double t);

// A particle rises by 0.3 of the height over one of its own cycles, sways sideways and twinkles
// twice per cycle. Alpha may reach 0; such a particle is still drawn (fully transparent).
ParticleFrame particleAt(const AuthParticle &particle, double t);

} // namespace AuthBackgroundGeometry
