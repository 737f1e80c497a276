#include "features/home/utils/motion_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kElasticPeriod = 0.4;

// y of a cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2), at the x
// given; x is increasing in the parameter for these curves, so bisection finds it.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    auto coord = [](double a, double b, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < x)
            lo = s;
        else
            hi = s;
    }
    return coord(y1, y2, s);
}

} // namespace

namespace MotionCurves {

double easeInOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    return cubicBezier(0.42, 0, 0.58, 1, t);
}

double easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    return cubicBezier(0, 0, 0.58, 1, t);
}

double elasticIn(double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    const double s = kElasticPeriod / 4;
    const double u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * std::numbers::pi / kElasticPeriod);
}

double elasticOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    const double s = kElasticPeriod / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi / kElasticPeriod) + 1;
}

double stepped(double value, double step) {
    if (!(step > 0))
        return value;
    return std::round(value / step) * step;
}

} // namespace MotionCurves
