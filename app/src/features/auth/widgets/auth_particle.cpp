#include "features/auth/widgets/auth_particle.h"

#include <numbers>

namespace {

// splitmix64: tiny, well mixed, and fully specified, so its output never depends on the platform.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1): the top 53 bits scaled by 2^-53, exact in a double.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_state;
};

} // namespace

QList<AuthParticle> generateAuthParticles(int count, std::uint64_t seed) {
    QList<AuthParticle> particles;
    if (count <= 0)
        return particles;
    particles.reserve(count);
    SplitMix64 random(seed);
    for (int i = 0; i < count; ++i) {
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
