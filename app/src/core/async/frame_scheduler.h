#pragma once

#include <QObject>

#include <functional>
#include <memory>

class AppScope;

// Hands work to the moment after the next drawn frame, so that values arriving faster than the
// screen can show them are thinned to one per frame.
class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;

    // Runs fn once after the next drawn frame. Registering does not ask for a frame. The call is
    // dropped when `context` is destroyed first.
    virtual void afterNextFrame(QObject *context, std::function<void()> fn) = 0;

    static std::unique_ptr<FrameScheduler> provide(AppScope &scope);
};
