/*
 * Feeds each new input to the tween and runs the beat only while the figure is seen and still
 * counting. A beat passes the real time since the previous one, so a late beat moves further and
 * the count keeps its length.
 */
#include "features/home/widgets/speed_figure.h"

SpeedFigure::SpeedFigure(QQuickItem *parent) : HomeSight(parent) {
    m_beat.setInterval(kFrameInterval);
    connect(&m_beat, &FrameBeat::timeout, this, [this] { advance(int(m_sinceTick.restart())); });
    connect(this, &HomeSight::seenChanged, this, &SpeedFigure::updateTimer);
}

void SpeedFigure::setInput(double value) {
    if (!m_started) {
        // The first value shows at once.
        m_started = true;
        m_tween = SpeedTween(value);
        emit inputChanged();
        emit shownChanged();
        return;
    }
    if (value == m_tween.input())
        return;
    // Read before the change, so an input arriving in mid-count, which leaves the tween running,
    // emits no runningChanged.
    const bool wasRunning = m_tween.running();
    m_tween.setInput(value);
    emit inputChanged();
    if (wasRunning != m_tween.running())
        emit runningChanged();
    updateTimer();
}

void SpeedFigure::advance(int ms) {
    const double before = m_tween.shown();
    const bool wasRunning = m_tween.running();
    m_tween.advance(std::chrono::milliseconds(ms));
    if (m_tween.shown() != before)
        emit shownChanged();
    if (wasRunning != m_tween.running()) {
        emit runningChanged();
        updateTimer();
    }
}

void SpeedFigure::updateTimer() {
    const bool run = seen() && m_tween.running();
    // Restarting m_sinceTick in mid-count would lose the time since the last beat.
    if (run == m_beat.isActive())
        return;
    if (run) {
        m_sinceTick.start();
        m_beat.start();
    } else {
        m_beat.stop();
    }
}
