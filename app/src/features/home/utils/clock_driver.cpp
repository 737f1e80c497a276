#include "features/home/utils/clock_driver.h"

#include <cmath>

void AnimationClock::advance(double step) {
    if (!running)
        return;
    if (!repeat) {
        value = std::min(1.0, value + step);
        running = value < 1.0;
        return;
    }
    if (!bounce) {
        value = std::fmod(value + step, 1.0);
        return;
    }
    // Back and forth: fold the travelled distance over a period of two lengths, so a long step (a
    // stalled frame) lands where the clock would have been.
    step = std::fmod(step, 2.0);
    double v = value + direction * step;
    while (v > 1.0 || v < 0.0) {
        if (v > 1.0) {
            v = 2.0 - v;
            direction = -1;
        } else {
            v = -v;
            direction = 1;
        }
    }
    value = v;
}
