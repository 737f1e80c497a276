#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <limits>

// One vertical drag of the swipe detector: how far the content follows the finger, the one light
// tick per drag, and on release whether it was a fling. The decision reads the release velocity
// only, never the distance: a slow drag of any length does nothing, a short quick flick acts.
//
//   release velocity (px/s, negative upwards)   result
//   below -300                                  swipeUp
//   above +300                                  swipeDown
//   -300 … +300                                 nothing
class SwipeTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)

public:
    enum class Fling { None, Up, Down };

    static constexpr double kMaxOffset = 20;
    static constexpr double kTickAt = 18;
    static constexpr double kFlingVelocity = 300;
    // The release velocity is measured over the last moves within this window.
    static constexpr qint64 kVelocityWindowMs = 100;

    explicit SwipeTracker(QObject *parent = nullptr) : QObject(parent) {}

    static Fling flingOf(double velocity);

    double offset() const { return m_offset; }

    // A move by `dy` px (positive downwards) at `timeMs` (any monotonic origin), with the
    // pointer's own velocity in px/s when the input reports one (NaN otherwise).
    Q_INVOKABLE void move(double dy, double timeMs,
                          double velocity = std::numeric_limits<double>::quiet_NaN());
    // The finger lifted at `timeMs`: reports a fling, then the content goes home. A pointer held
    // still for longer than the window before lifting has no velocity left.
    Q_INVOKABLE void release(double timeMs);
    // The same with the velocity already known (px/s).
    Q_INVOKABLE void releaseWithVelocity(double velocity);
    Q_INVOKABLE void cancel();
    // The velocity at `timeMs`: the pointer's last reported one, else estimated from the moves.
    Q_INVOKABLE double velocityAt(double timeMs) const;

signals:
    void offsetChanged();
    // The light haptic tick: once per drag, the first time the offset reaches 18 px either way.
    void tick();
    void swipeUp();
    void swipeDown();

private:
    void reset();

    double m_offset = 0;
    double m_travel = 0;
    bool m_ticked = false;
    QList<QPointF> m_samples; // (time ms, travel px)
    double m_reported = std::numeric_limits<double>::quiet_NaN();
};
