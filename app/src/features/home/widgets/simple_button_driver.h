#pragma once

#include "features/home/utils/simple_button_clocks.h"
#include "features/home/widgets/home_sight.h"

#include <QElapsedTimer>
#include <QTimer>

// The simple layout's clocks for its QML: set the connection state, read the animated values.
// Frames come every kFrameInterval only while a clock runs and a person can see the layout; in
// between every value holds still. Tests step the clocks with advance().
class SimpleButtonDriver : public HomeSight {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int connectionState READ connectionState WRITE setConnectionState NOTIFY stateChanged)
    Q_PROPERTY(double pulse READ pulse NOTIFY frameChanged)
    Q_PROPERTY(double glow READ glow NOTIFY frameChanged)
    Q_PROPERTY(double idleRing READ idleRing NOTIFY frameChanged)
    Q_PROPERTY(double shakeOffset READ shakeOffset NOTIFY frameChanged)
    Q_PROPERTY(double wave READ wave NOTIFY frameChanged)
    Q_PROPERTY(double shimmer READ shimmer NOTIFY frameChanged)
    Q_PROPERTY(int dots READ dots NOTIFY frameChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QStringList runningClocks READ runningClocks NOTIFY stateChanged)

public:
    // 25 frames a second while busy (the wave rings travel fast); 15 in the calm states, whose
    // ring, shimmer and glow move a few pixels a second, at a fraction of a display-rate cost.
    static constexpr int kFrameInterval = 40;     // ms
    static constexpr int kCalmFrameInterval = 66; // ms

    explicit SimpleButtonDriver(QQuickItem *parent = nullptr);

    int connectionState() const { return int(m_clocks.state()); }
    void setConnectionState(int state);

    double pulse() const { return m_clocks.pulse(); }
    double glow() const { return m_clocks.glow(); }
    double idleRing() const { return m_clocks.idleRing(); }
    double shakeOffset() const { return m_clocks.shakeOffset(); }
    double wave() const { return m_clocks.raw(SimpleButtonClocks::Wave); }
    double shimmer() const { return m_clocks.raw(SimpleButtonClocks::Shimmer); }
    int dots() const { return m_clocks.dots(); }
    bool animating() const { return m_timer.isActive(); }
    int frameInterval() const { return m_timer.interval(); }
    // Names of the clocks that run ("pulse", "wave", …), for tests and the bench.
    QStringList runningClocks() const;

    Q_INVOKABLE void advance(int ms);

signals:
    void stateChanged();
    void frameChanged();
    void animatingChanged();

private:
    void updateRunning();
    void tick();

    SimpleButtonClocks m_clocks{VpnConnectionState::Disconnected};
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
};
