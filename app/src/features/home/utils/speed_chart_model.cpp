/*
 * Turns two speed histories into what a live chart draws: a trimmed window, axis range and labels,
 * cubic curve pieces and a hit test. These functions keep no state; the top of the range decides
 * the left labels, while the sample count decides the bottom ones. The tween at the end does hold
 * state: setInput() fixes where a run starts, and advance() then moves the shown figure from there
 * towards the latest input.
 */
#include "features/home/utils/speed_chart_model.h"

#include "features/home/utils/motion_curves.h"

#include <algorithm>
#include <cmath>

namespace SpeedChartModel {

QList<double> window(const QList<double> &series) {
    if (series.size() <= kWindow)
        return series;
    return series.mid(series.size() - kWindow);
}

// Starting from 1 means empty or all-zero series give ceil(1.3) = 2, which the floor lifts to 5. A
// peak of 20.5 gives ceil(26.65) = 27.
double maxY(const QList<double> &download, const QList<double> &upload) {
    double m = 1.0;
    for (double v : download)
        m = std::max(m, v);
    for (double v : upload)
        m = std::max(m, v);
    return std::max(kMinMaxY, std::ceil(kHeadroom * m));
}

double leftStep(double maxY) {
    if (maxY <= 10)
        return 5;
    if (maxY <= 25)
        return 10;
    if (maxY <= 50)
        return 25;
    if (maxY <= 100)
        return 50;
    return 100;
}

QList<int> leftLabels(double maxY) {
    QList<int> labels;
    const double step = leftStep(maxY);
    // The top itself gets no label: a range of 50 yields only 25, and the minimum range of 5
    // yields an empty list.
    for (double y = step; y < maxY; y += step)
        labels.append(int(y));
    return labels;
}

QString bottomLabelText(double x, int n) {
    if (x <= 0.5)
        return QString::number(n) + QLatin1Char('s');
    if (std::abs(x - (n - 1)) <= 0.5)
        return QStringLiteral("0s");
    return QString::number(std::lround(n - 1 - x)) + QLatin1Char('s');
}

QList<AxisLabel> bottomLabels(int n) {
    QList<AxisLabel> labels;
    if (n < kMinSamples)
        return labels;
    const int last = n - 1;
    // For n = 30, last is 29 and the step 15, so labels sit at 0, 15 and 29 and read 30s, 14s and
    // 0s. The early return above keeps last at 1 or more, which std::clamp needs for ordered
    // bounds.
    const int step = std::clamp((last + 1) / 2, 1, last);
    for (int x = 0; x < last; x += step)
        labels.append({double(x), bottomLabelText(x, n)});
    labels.append({double(last), bottomLabelText(last, n)});
    return labels;
}

QList<Piece> smoothCurve(const QList<QPointF> &points, double smoothness) {
    QList<Piece> pieces;
    const qsizetype n = points.size();
    if (n < 2)
        return pieces;
    QList<QPointF> tangents(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &previous = points[std::max<qsizetype>(0, i - 1)];
        const QPointF &next = points[std::min(n - 1, i + 1)];
        // At either end the missing neighbour is the point itself, so the tangent there comes from
        // one side only.
        QPointF t = (next - previous) / 2 * smoothness;
        const bool inner = i > 0 && i < n - 1;
        // The product is negative at a peak or valley and zero beside a level stretch. Flattening
        // only y keeps the curve moving forward in x.
        if (inner && (points[i].y() - previous.y()) * (next.y() - points[i].y()) <= 0)
            t.setY(0);
        tangents[i] = t;
    }
    pieces.reserve(n - 1);
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF &a = points[i - 1];
        const QPointF &b = points[i];
        const double low = std::min(a.y(), b.y());
        const double high = std::max(a.y(), b.y());
        QPointF c1 = a + tangents[i - 1];
        QPointF c2 = b - tangents[i];
        // A cubic Bézier stays inside the hull of its four control points, so clamping these two
        // heights bounds the whole piece.
        c1.setY(std::clamp(c1.y(), low, high));
        c2.setY(std::clamp(c2.y(), low, high));
        pieces.append({c1, c2, b});
    }
    return pieces;
}

int nearestIndex(const QList<double> &xs, double x, double reach) {
    int best = -1;
    double bestDistance = reach;
    for (qsizetype i = 0; i < xs.size(); ++i) {
        const double distance = std::abs(xs[i] - x);
        // Accepting equality admits a point exactly at the reach and gives a tie to the later
        // index.
        if (distance <= bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

QString formatValue(double value) {
    // Written as a negation so that NaN also shows the dashes.
    if (!(value >= 0.05))
        return QStringLiteral("--");
    return QString::number(value, 'f', value < 100 ? 1 : 0);
}

} // namespace SpeedChartModel

bool SpeedTween::setInput(double value) {
    const double previous = m_input;
    m_input = value;
    if (std::abs(value - previous) <= kThreshold)
        return false;
    // A new run starts from the figure on display, so interrupting a run causes no jump.
    m_start = m_shown;
    m_progress = 0;
    m_running = true;
    return true;
}

void SpeedTween::advance(std::chrono::milliseconds elapsed) {
    if (!m_running || elapsed.count() <= 0)
        return;
    // Progress is capped at 1, so a late frame ends the run: 100 ms adds 0.25, 500 ms completes
    // it.
    m_progress = std::min(1.0, m_progress + double(elapsed.count()) / double(kLength.count()));
    m_shown = m_start + MotionCurves::easeOut(m_progress) * (m_input - m_start);
    m_running = m_progress < 1;
}
