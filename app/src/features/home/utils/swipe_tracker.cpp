/*
 * Adds up vertical moves into a clamped offset and a short history of time against total travel,
 * then turns the velocity at the end of the drag into a swipe signal. Each drag is a series of
 * move() calls closed by a release or by cancel(), which signals no swipe. Both endings go through
 * reset(), so nothing carries over to the next drag.
 */
#include "features/home/utils/swipe_tracker.h"

#include <algorithm>
#include <cmath>

SwipeTracker::Fling SwipeTracker::flingOf(double velocity) {
    if (!std::isfinite(velocity))
        return Fling::None;
    if (velocity < -kFlingVelocity)
        return Fling::Up;
    if (velocity > kFlingVelocity)
        return Fling::Down;
    return Fling::None;
}

void SwipeTracker::move(double dy, double timeMs, double velocity) {
    if (!std::isfinite(dy))
        return;
    m_reported = velocity;
    // A zero-travel sample at the first move's time gives that move a starting point to be
    // measured from.
    if (m_samples.isEmpty())
        m_samples.append(QPointF(timeMs, 0));
    m_travel += dy;
    m_samples.append(QPointF(timeMs, m_travel));
    while (m_samples.size() > 2 && m_samples.first().x() < timeMs - 4 * kVelocityWindowMs)
        m_samples.removeFirst();

    // The offset is clamped at every move, so at 20 a further 30 changes nothing and a following
    // -5 gives 15 at once. The travel used for velocity stays unclamped.
    const double next = std::clamp(m_offset + dy, -kMaxOffset, kMaxOffset);
    if (next != m_offset) {
        m_offset = next;
        emit offsetChanged();
    }
    if (!m_ticked && std::abs(m_offset) >= kTickAt) {
        m_ticked = true;
        emit tick();
    }
}

double SwipeTracker::velocityAt(double timeMs) const {
    if (m_samples.size() < 2)
        return 0;
    // This test precedes the reported velocity, so a pause discards that value too.
    if (timeMs - m_samples.last().x() > kVelocityWindowMs)
        return 0;
    if (std::isfinite(m_reported))
        return m_reported;
    // The oldest sample still inside the window, against where the finger is now.
    const QPointF last = m_samples.last();
    QPointF start = last;
    for (const QPointF &sample : m_samples) {
        if (sample.x() >= timeMs - kVelocityWindowMs) {
            start = sample;
            break;
        }
    }
    // Time runs to the release, not to the last sample, so a short pause lowers the result: -40 px
    // since t = 0, released at 80 ms, gives -500 px/s.
    const double dt = timeMs - start.x();
    if (dt <= 0)
        return 0;
    return (last.y() - start.y()) / dt * 1000.0;
}

void SwipeTracker::release(double timeMs) {
    releaseWithVelocity(velocityAt(timeMs));
}

void SwipeTracker::releaseWithVelocity(double velocity) {
    const Fling fling = flingOf(velocity);
    // The fling is decided first and the state cleared before the signal, so handlers see an
    // offset of 0.
    reset();
    if (fling == Fling::Up)
        emit swipeUp();
    else if (fling == Fling::Down)
        emit swipeDown();
}

void SwipeTracker::cancel() {
    reset();
}

void SwipeTracker::reset() {
    m_samples.clear();
    m_reported = std::numeric_limits<double>::quiet_NaN();
    m_travel = 0;
    m_ticked = false;
    if (m_offset != 0) {
        m_offset = 0;
        emit offsetChanged();
    }
}
