/*
 * Steps a set of animation clocks from a timer that runs only while the item is seen and some
 * clock is running. A new connection state picks the frame interval and decides again whether the
 * timer runs. Each tick passes on the time really elapsed, so a late frame moves the animation
 * further instead of slowing it.
 */
#include "features/home/widgets/simple_button_driver.h"

namespace {
VpnConnectionState stateOf(int index) {
    // Callers pass a plain int; one below zero or past Error is read as Disconnected.
    if (index < 0 || index > int(VpnConnectionState::Error))
        return VpnConnectionState::Disconnected;
    return VpnConnectionState(index);
}
} // namespace

SimpleButtonDriver::SimpleButtonDriver(QQuickItem *parent) : HomeSight(parent) {
    m_timer.setInterval(kCalmFrameInterval);
    connect(&m_timer, &QTimer::timeout, this, &SimpleButtonDriver::tick);
    connect(this, &HomeSight::seenChanged, this, &SimpleButtonDriver::updateRunning);
}

void SimpleButtonDriver::setConnectionState(int state) {
    if (!m_clocks.setState(stateOf(state)))
        return;
    const bool busy = m_clocks.state() == VpnConnectionState::Connecting ||
                      m_clocks.state() == VpnConnectionState::Disconnecting;
    m_timer.setInterval(busy ? kFrameInterval : kCalmFrameInterval);
    emit stateChanged();
    emit frameChanged();
    updateRunning();
}

QStringList SimpleButtonDriver::runningClocks() const {
    // Indexed by SimpleButtonClocks::Id, so the order must match that enum and each clock needs a
    // name here.
    static const char *const names[] = {"pulse", "glow", "shake", "wave", "idleRing", "shimmer", "dots"};
    QStringList out;
    for (int id = 0; id < SimpleButtonClocks::Count; ++id) {
        if (m_clocks.running(SimpleButtonClocks::Id(id)))
            out.append(QString::fromLatin1(names[id]));
    }
    return out;
}

void SimpleButtonDriver::advance(int ms) {
    const bool shaking = m_clocks.running(SimpleButtonClocks::Shake);
    m_clocks.advance(std::chrono::milliseconds(ms));
    emit frameChanged();
    if (shaking != m_clocks.running(SimpleButtonClocks::Shake))
        emit stateChanged();
    updateRunning();
}

void SimpleButtonDriver::updateRunning() {
    const bool run = seen() && m_clocks.anyRunning();
    if (run == m_timer.isActive())
        return;
    if (run) {
        // Restarted along with the timer, so the first tick does not count the time spent paused.
        m_sinceTick.start();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    emit animatingChanged();
}

void SimpleButtonDriver::tick() {
    advance(int(m_sinceTick.restart()));
}
