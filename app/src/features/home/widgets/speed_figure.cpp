#include "features/home/widgets/speed_figure.h"

SpeedFigure::SpeedFigure(QQuickItem *parent) : HomeSight(parent) {
    m_timer.setInterval(kFrameInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(int(m_sinceTick.restart())); });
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
    if (run == m_timer.isActive())
        return;
    if (run) {
        m_sinceTick.start();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}
