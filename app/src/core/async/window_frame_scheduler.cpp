#include "core/async/window_frame_scheduler.h"

#include "core/scope/app_scope.h"

#include <QGuiApplication>

WindowFrameScheduler::WindowFrameScheduler(Clock &clock) : WindowFrameScheduler(clock, Timings{}) {}

WindowFrameScheduler::WindowFrameScheduler(Clock &clock, Timings timings)
    : m_clock(clock), m_timings(timings) {}

void WindowFrameScheduler::afterNextFrame(QObject *context, std::function<void()> fn) {
    m_pending.push_back(Pending{context, context != nullptr, std::move(fn)});
    watchWindows();
    if (!m_fallback || !m_fallback->isActive())
        m_fallback = m_clock.schedule(m_timings.fallbackInterval, [this] { runPending(); });
}

// Windows appear after start-up (and may be recreated), so they are looked up on each registration.
void WindowFrameScheduler::watchWindows() {
    std::erase_if(m_windows, [](const auto &w) { return w.isNull(); });
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick ||
            std::any_of(m_windows.begin(), m_windows.end(), [&](const auto &w) { return w == quick; }))
            continue;
        m_windows.emplace_back(quick);
        // frameSwapped comes from the render thread in the threaded loop: queue it to this thread.
        connect(quick, &QQuickWindow::frameSwapped, this, &WindowFrameScheduler::runPending,
                Qt::QueuedConnection);
    }
}

void WindowFrameScheduler::runPending() {
    if (m_fallback)
        m_fallback->cancel();
    // Work registered while these run waits for the following frame.
    std::vector<Pending> due;
    due.swap(m_pending);
    for (auto &p : due) {
        if (p.hasContext && p.context.isNull())
            continue;
        p.fn();
    }
}
