#pragma once

#include "core/async/clock.h"
#include "core/async/frame_scheduler.h"

#include <QPointer>
#include <QQuickWindow>

#include <vector>

// Frames of the app's Qt Quick windows. A hidden or minimised window draws no frames, and an idle
// one draws none either, yet the tray and the notifications keep showing the figures: when no
// frame has come `fallbackInterval` after a registration, a timer stands in for it.
class WindowFrameScheduler : public QObject, public FrameScheduler {
    Q_OBJECT
public:
    struct Timings {
        Clock::ms fallbackInterval{250};
    };

    explicit WindowFrameScheduler(Clock &clock);
    WindowFrameScheduler(Clock &clock, Timings timings);

    void afterNextFrame(QObject *context, std::function<void()> fn) override;

private:
    struct Pending {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };

    void watchWindows();
    void runPending();

    Clock &m_clock;
    Timings m_timings;
    std::vector<Pending> m_pending;
    std::vector<QPointer<QQuickWindow>> m_windows;
    std::unique_ptr<ClockTimer> m_fallback;
};
