#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <chrono>

// The geometry of the statistics card's live chart, free of any painting: which samples show,
// the axis ranges and labels, the smoothed curves and the touched point. Sample i of the window
// (0 = oldest) sits at x = i; "seconds" count one sample a second back from the newest.
namespace SpeedChartModel {

constexpr int kWindow = 30;
constexpr double kMinMaxY = 5;
constexpr double kHeadroom = 1.3;
constexpr double kSmoothness = 0.3;
constexpr double kTouchReach = 10; // px
constexpr int kMinSamples = 2;

// The newest kWindow values, oldest first.
QList<double> window(const QList<double> &series);
// max(5, ceil(1.3 · max(1, every value))).
double maxY(const QList<double> &download, const QList<double> &upload);
// Left labels every 5, 10, 25, 50 or 100 units for maxY up to 10, 25, 50, 100 and above.
double leftStep(double maxY);
// The left labels' values: multiples of the step above 0 and below maxY.
QList<int> leftLabels(double maxY);

struct AxisLabel {
    double x;
    QString text;
};
// Every ceil((n−1)/2) units (kept within 1 … n−1) and at the newest point, for n samples.
QList<AxisLabel> bottomLabels(int n);
// "30s" at the oldest point, "0s" at the newest, round(n−1−x)+"s" between.
QString bottomLabelText(double x, int n);

// One cubic piece of a smoothed curve, from the previous piece's end (or the first point).
struct Piece {
    QPointF control1;
    QPointF control2;
    QPointF end;
};
// Cubic smoothing through the points that never leaves, between two points, the band of their
// two y values: a point that is a peak or a valley gets a flat tangent, and control points are
// kept inside the band.
QList<Piece> smoothCurve(const QList<QPointF> &points, double smoothness = kSmoothness);

// The index of the point whose x is nearest to `x`, or −1 when none lies within `reach`.
int nearestIndex(const QList<double> &xs, double x, double reach = kTouchReach);

// "--" below 0.05; one decimal below 100; none from 100.
QString formatValue(double value);

} // namespace SpeedChartModel

// An animated speed figure: it follows its input over 400 ms eased out, restarting only when the
// input moved by more than 0.05; while it runs the target is always the latest input.
class SpeedTween {
public:
    static constexpr std::chrono::milliseconds kLength{400};
    static constexpr double kThreshold = 0.05;

    explicit SpeedTween(double initial = 0) : m_input(initial), m_start(initial), m_shown(initial) {}

    // Returns whether the change started a run.
    bool setInput(double value);
    void advance(std::chrono::milliseconds elapsed);

    double input() const { return m_input; }
    double shown() const { return m_shown; }
    bool running() const { return m_running; }

private:
    double m_input;
    double m_start;
    double m_shown;
    double m_progress = 1;
    bool m_running = false;
};
