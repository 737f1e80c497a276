#pragma once

#include "core/async/frame_scheduler.h"

#include <QPointer>

#include <vector>

// Frames for tests: nothing is delivered until pumpFrame() plays one drawn frame.
class ManualFrameScheduler : public FrameScheduler {
public:
    void afterNextFrame(QObject *context, std::function<void()> fn) override {
        m_pending.push_back(Pending{context, context != nullptr, std::move(fn)});
    }

    // Runs what was registered before this frame; work registered meanwhile waits for the next.
    void pumpFrame() {
        std::vector<Pending> due;
        due.swap(m_pending);
        for (auto &p : due) {
            if (!p.hasContext || !p.context.isNull())
                p.fn();
        }
    }

    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    std::vector<Pending> m_pending;
};
