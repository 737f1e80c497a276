/*
 * Works out whether an item can be seen and signals only when that answer changes. Item changes,
 * window events and window signals all lead to refresh(), which first follows the item to its
 * present window and then recomputes everything from scratch. Since no event's content is relied
 * on, repeated or late notices do no harm.
 */
#include "shared/widgets/window_sight.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

WindowSight::WindowSight(QQuickItem &item, QObject *parent) : QObject(parent), m_item(item) {}

void WindowSight::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    refresh();
}

void WindowSight::refresh() {
    // The item may have moved to another window or left its window, so the watch is renewed before
    // the state is read.
    if (m_window != m_item.window())
        watch(m_item.window());
    const bool seen = compute();
    if (seen == m_seen)
        return;
    m_seen = seen;
    emit seenChanged();
}

void WindowSight::watch(QQuickWindow *window) {
    // m_window is a QPointer and reads null once the old window is destroyed, which leaves nothing
    // to detach from.
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!window)
        return;
    // Expose and hide events arrive as events only; visibility changes also as signals.
    window->installEventFilter(this);
    // Queued like the event path below, so the state is read after the change has settled.
    connect(window, &QWindow::visibilityChanged, this, &WindowSight::refresh, Qt::QueuedConnection);
    connect(window, &QWindow::windowStateChanged, this, &WindowSight::refresh, Qt::QueuedConnection);
}

bool WindowSight::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Read the state after the window has handled the event.
        QMetaObject::invokeMethod(this, &WindowSight::refresh, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The base filter returns false, so the window still receives each event.
    return QObject::eventFilter(watched, event);
}

bool WindowSight::compute() const {
    if (!m_active || !m_item.isVisible() || m_item.width() <= 0 || m_item.height() <= 0)
        return false;
    const QQuickWindow *window = m_item.window();
    // A window can be visible yet not exposed, so both are asked.
    if (!window || !window->isVisible() || !window->isExposed())
        return false;
    if (window->windowStates() & Qt::WindowMinimized)
        return false;
    const QWindow::Visibility visibility = window->visibility();
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
}
