/*
 * Scales six generator draws per particle into the ranges AuthParticle documents; a count of zero
 * or below gives an empty list.
 */
#include "features/auth/widgets/auth_particle.h"

#include "core/math/split_mix64.h"

#include <numbers>

QList<AuthParticle> generateAuthParticles(int count, std::uint64_t seed) {
    QList<AuthParticle> particles;
    if (count <= 0)
        return particles;
    particles.reserve(count);
    SplitMix64 random(seed);
    for (int i = 0; i < count; ++i) {
        // The order of the draws is part of the pattern: adding, dropping or swapping one changes
        // what a seed gives.
        const double r1 = random.unit();
        const double r2 = random.unit();
        const double r3 = random.unit();
        const double r4 = random.unit();
        const double r5 = random.unit();
        const double r6 = random.unit();
        particles.append(AuthParticle{
            .x = r1,
            .y = r2,
            .size = 0.5 + 2.5 * r3,
            .speed = 0.05 + 0.15 * r4,
            .opacity = 0.1 + 0.4 * r5,
            .phase = 2 * std::numbers::pi * r6,
        });
    }
    return particles;
}
