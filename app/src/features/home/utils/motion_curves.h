#pragma once

// The easing curves of the home dashboard's motion, as pure functions of t in 0 … 1.
namespace MotionCurves {

// Cubic Bézier (0.42, 0, 0.58, 1).
double easeInOut(double t);
// Cubic Bézier (0, 0, 0.58, 1).
double easeOut(double t);
// The standard elastic curves with period 0.4: elasticIn swings around 0 before rising to 1,
// elasticOut overshoots 1 before settling there.
double elasticIn(double t);
double elasticOut(double t);

// `value` moved to the nearest multiple of `step` (unchanged when `step` is not positive). A value
// that drifts slowly, held this way, changes only when the change can show: an opacity that moves
// by less than 1/255 draws the same 8-bit pixels, so a frame for it would be drawn for nothing.
double stepped(double value, double step);

} // namespace MotionCurves
