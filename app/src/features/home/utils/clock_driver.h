#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>

// One animation clock going 0 → 1 at its own length, stepped by hand. It runs once and stops at 1,
// repeats from 0, or bounces back and forth.
struct AnimationClock {
    double value = 0;
    bool running = false;
    bool repeat = false;
    bool bounce = false;
    // +1 forward, -1 back (bouncing only).
    int direction = 1;

    // `step` is the time that passed as a share of the clock's length.
    void advance(double step);
};

// A fixed set of animation clocks without a timer: the owner calls advance() with the time that
// passed, so tests drive them by hand. What a state does to each clock is the owner's table; this
// only starts, stops and moves them.
template <std::size_t N> class ClockDriver {
public:
    using Lengths = std::array<std::chrono::milliseconds, N>;

    explicit constexpr ClockDriver(const Lengths &lengths) : m_lengths(lengths) {}

    void advance(std::chrono::milliseconds elapsed) {
        if (elapsed.count() <= 0)
            return;
        for (std::size_t id = 0; id < N; ++id) {
            if (m_clocks[id].running)
                m_clocks[id].advance(double(elapsed.count()) / double(m_lengths[id].count()));
        }
    }

    bool running(std::size_t id) const { return m_clocks[id].running; }
    double value(std::size_t id) const { return m_clocks[id].value; }
    bool anyRunning() const {
        return std::any_of(m_clocks.cbegin(), m_clocks.cend(),
                           [](const AnimationClock &c) { return c.running; });
    }

    // Stops the clock where it stands; started again it carries on from there.
    void freeze(std::size_t id) { m_clocks[id].running = false; }
    // Stops the clock back at 0.
    void reset(std::size_t id) { m_clocks[id] = AnimationClock{}; }
    // Runs from 0 to 1 once and stops there.
    void runOnce(std::size_t id) { m_clocks[id] = AnimationClock{0, true, false, false, 1}; }
    // Repeats 0 → 1 from where the clock stands.
    void repeat(std::size_t id) {
        AnimationClock &clock = m_clocks[id];
        clock.running = clock.repeat = true;
        clock.bounce = false;
        clock.direction = 1;
    }
    // Bounces from where the clock stands, on in the direction it last went.
    void bounce(std::size_t id) {
        AnimationClock &clock = m_clocks[id];
        clock.running = clock.repeat = clock.bounce = true;
    }

private:
    Lengths m_lengths;
    std::array<AnimationClock, N> m_clocks{};
};
