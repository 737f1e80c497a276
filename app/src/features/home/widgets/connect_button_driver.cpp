/*
 * Connects the button's animation clocks to a frame timer and publishes the results as properties.
 * Setters rebuild the cached look or announce a change, while each timer beat goes through tick()
 * to advance(), which moves the clocks and signals a new frame. updateRunning() alone starts and
 * stops the timer, so it has to run after whatever can change visibility or the set of running
 * clocks.
 */
#include "features/home/widgets/connect_button_driver.h"

#include "features/home/utils/connect_button_look.h"
#include "features/home/utils/motion_curves.h"

namespace {

// An index outside the enum falls back to Disconnected, so the cast never yields an unnamed value.
VpnConnectionState stateOf(int index) {
    if (index < 0 || index > int(VpnConnectionState::Error))
        return VpnConnectionState::Disconnected;
    return VpnConnectionState(index);
}

} // namespace

ConnectButtonDriver::ConnectButtonDriver(QQuickItem *parent) : HomeSight(parent) {
    connect(&m_beat, &FrameBeat::timeout, this, &ConnectButtonDriver::tick);
    connect(this, &HomeSight::seenChanged, this, &ConnectButtonDriver::updateRunning);
    // Fills the cached look, so the properties have values before any setter is called.
    refreshLook();
}

void ConnectButtonDriver::setConnectionState(int state) {
    // The clocks hold the only copy of the state, so they must take it before the look is rebuilt
    // from it. The frame signal is sent here because the animated values can change with the state
    // even when no beat follows.
    if (!m_clocks.setState(stateOf(state)))
        return;
    refreshLook();
    emit frameChanged();
    updateRunning();
}

void ConnectButtonDriver::setDark(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    refreshLook();
}

void ConnectButtonDriver::setNeutralText(const QColor &colour) {
    if (colour == m_neutralText)
        return;
    m_neutralText = colour;
    refreshLook();
}

void ConnectButtonDriver::setNeutralBorder(const QColor &colour) {
    if (colour == m_neutralBorder)
        return;
    m_neutralBorder = colour;
    refreshLook();
}

void ConnectButtonDriver::setSize(double size) {
    if (size == m_size)
        return;
    m_size = size;
    // Both signals are needed: size is announced with the look, but the step of circleScale
    // depends on it and is announced with frames.
    emit lookChanged();
    emit frameChanged();
}

void ConnectButtonDriver::refreshLook() {
    m_look = ConnectButtonLook::appearance(m_clocks.state(), m_dark, m_neutralText, m_neutralBorder);
    emit lookChanged();
}

bool ConnectButtonDriver::busy() const {
    return ConnectButtonLook::isBusy(m_clocks.state());
}

QColor ConnectButtonDriver::spinColor() const {
    return ConnectButtonLook::spinColor(m_clocks.state());
}

bool ConnectButtonDriver::showsArc() const {
    return ConnectButtonLook::showsArc(m_clocks.state());
}

bool ConnectButtonDriver::showsRing() const {
    return ConnectButtonLook::showsDotRing(m_clocks.state());
}

bool ConnectButtonDriver::showsParticles() const {
    return ConnectButtonLook::showsParticles(m_clocks.state());
}

double ConnectButtonDriver::ambientAlpha() const {
    return MotionCurves::stepped(ConnectButtonLook::ambientGlowAlpha(m_clocks.state(), m_clocks.pulse()),
                                 kAlphaStep);
}

double ConnectButtonDriver::glowRingAlpha() const {
    return MotionCurves::stepped(ConnectButtonLook::glowRingAlpha(m_clocks.state(), m_clocks.pulse()),
                                 kAlphaStep);
}

// At a size of 120 the step is 1/120, and 60 px of radius times that is 0.5 px. A size of zero or
// less passes a step of 0 instead of dividing by it.
double ConnectButtonDriver::circleScale() const {
    // Half a pixel of radius is a scale step of 1/size.
    return MotionCurves::stepped(ConnectButtonLook::circleScale(m_clocks.state(), m_clocks.pulse()),
                                 m_size > 0 ? 1.0 / m_size : 0.0);
}

void ConnectButtonDriver::advance(int ms) {
    m_clocks.advance(std::chrono::milliseconds(ms));
    // Sent before the timer is reconsidered, so the last values of a finishing clock still reach
    // the bindings.
    emit frameChanged();
    updateRunning();
}

void ConnectButtonDriver::updateRunning() {
    const bool run = seen() && m_clocks.anyRunning();
    // Checked even when the timer keeps running, because a state change can alter the frame rate
    // without stopping it.
    if (const int interval = int(m_clocks.frameInterval().count()); interval != m_beat.interval())
        m_beat.setInterval(interval);
    if (run == m_beat.isActive())
        return;
    if (run) {
        // Restarting the stopwatch keeps the time spent hidden or idle out of the first step.
        m_sinceTick.start();
        m_beat.start();
    } else {
        m_beat.stop();
    }
    emit animatingChanged();
}

void ConnectButtonDriver::tick() {
    // restart() returns the real time since the last beat and zeroes it, so a late frame moves the
    // clocks further instead of slowing them.
    advance(int(m_sinceTick.restart()));
}
