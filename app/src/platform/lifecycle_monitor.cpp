/*
 * Derives a lifecycle state from one window's visibility and activity, recomputing it in refresh()
 * on either signal and emitting only when the result differs from m_state.
 */
#include "platform/lifecycle_monitor.h"

LifecycleMonitor::LifecycleMonitor(QObject *parent) : QObject(parent) {}

LifecycleMonitor::State LifecycleMonitor::stateFor(QWindow::Visibility visibility, bool active) {
    if (visibility == QWindow::Hidden || visibility == QWindow::Minimized)
        return State::Hidden;
    return active ? State::Resumed : State::Inactive;
}

void LifecycleMonitor::watch(QWindow *window) {
    if (m_window)
        m_window->disconnect(this);
    m_window = window;
    if (!window)
        return;
    connect(window, &QWindow::visibilityChanged, this, &LifecycleMonitor::refresh);
    connect(window, &QWindow::activeChanged, this, &LifecycleMonitor::refresh);
    // Set without emitting stateChanged, so a listener that needs the starting state must read
    // state() after watch().
    m_state = stateFor(window->visibility(), window->isActive());
}

void LifecycleMonitor::refresh() {
    if (!m_window)
        return;
    const State next = stateFor(m_window->visibility(), m_window->isActive());
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged(next);
}
