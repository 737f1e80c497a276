/*
 * Builds a repeating timer from a single-shot one that is armed again for the next grid point
 * after each shot. Arming goes through schedule(), which does nothing while stopped or without a
 * positive interval, so the start and the interval may come in either order.
 */
#include "features/home/widgets/frame_beat.h"

#include <QDeadlineTimer>

FrameBeat::FrameBeat(QObject *parent) : QObject(parent) {
    m_shot.setSingleShot(true);
    m_shot.setTimerType(Qt::PreciseTimer);
    connect(&m_shot, &QTimer::timeout, this, [this] {
        // Armed before the signal, so a handler that calls stop() also cancels the next shot.
        schedule();
        emit timeout();
    });
}

void FrameBeat::setInterval(int ms) {
    if (ms == m_interval)
        return;
    m_interval = ms;
    // Started before it had an interval (QML sets properties in any order): the first shot is due.
    if (m_active && !m_shot.isActive())
        schedule();
    emit intervalChanged();
}

void FrameBeat::start() {
    const bool was = m_active;
    m_active = true;
    m_target = 0;
    schedule();
    if (!was)
        emit runningChanged();
}

void FrameBeat::stop() {
    const bool was = m_active;
    m_active = false;
    m_shot.stop();
    if (was)
        emit runningChanged();
}

void FrameBeat::setRunning(bool running) {
    if (running == m_active)
        return;
    if (running)
        start();
    else
        stop();
}

void FrameBeat::schedule() {
    if (!m_active || m_interval <= 0)
        return;
    const qint64 now = QDeadlineTimer::current(Qt::PreciseTimer).deadline();
    m_target = nextShot(now, m_interval, m_target);
    m_shot.start(int(m_target - now));
}

qint64 FrameBeat::nextShot(qint64 now, int interval, qint64 previous) {
    const qint64 next = (now / interval + 1) * interval;
    // With interval 40, a shot aimed at 120 that fires at 119 computes 120 again and moves on to
    // 160.
    return next > previous ? next : previous + interval;
}
