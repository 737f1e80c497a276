#pragma once

#include <QList>

#include <cstdint>

// One drifting dot of the sign-in background. Fixed at creation; the painter derives its position
// and brightness for a given animation progress (see auth_background_geometry.h).
struct AuthParticle {
    double x = 0;       // horizontal position, fraction of the width, [0, 1)
    double y = 0;       // vertical position at the start of its cycle, fraction of the height, [0, 1)
    double size = 0;    // radius in logical pixels, [0.5, 3.0)
    double speed = 0;   // own cycles per cycle of the animation, [0.05, 0.20)
    double opacity = 0; // peak opacity, [0.1, 0.5)
    double phase = 0;   // offset of its cycle in radians, [0, 2π)

    bool operator==(const AuthParticle &) const = default;
};

// `count` particles drawn from a generator seeded with `seed`. The generator is our own
// (splitmix64), not a standard-library distribution, so the same seed gives the same pattern with
// every compiler and on every machine: each screen always shows the same sky.
QList<AuthParticle> generateAuthParticles(int count, std::uint64_t seed);
