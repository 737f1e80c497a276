#pragma once

#include <QDateTime>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

class AppScope;

// A scheduled callback; destroying the handle cancels it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// Every sleep, deadline and timestamp goes through the injected clock, so that tests can drive
// a 50 s budget in virtual time with the real algorithm (see ManualClock).
class Clock {
public:
    using ms = std::chrono::milliseconds;

    virtual ~Clock() = default;

    // Monotonic time since an arbitrary origin; for deadlines and stopwatches.
    virtual ms now() const = 0;
    // Wall-clock time; only for values that are stored or shown.
    virtual QDateTime wallNow() const = 0;
    // Runs fn after delay (and every delay after that when repeat is set) on the event loop.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> schedule(ms delay, std::function<void()> fn,
                                                               bool repeat = false) = 0;

    // Awaitable pause; resumes on the event loop.
    auto sleepFor(ms delay) {
        struct Awaiter {
            Clock &clock;
            ms delay;
            std::unique_ptr<ClockTimer> timer;
            bool await_ready() const noexcept { return delay.count() <= 0; }
            void await_suspend(std::coroutine_handle<> h) {
                timer = clock.schedule(delay, [h] { h.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this, delay, nullptr};
    }

    static std::unique_ptr<Clock> provide(AppScope &scope);
};

// Production clock on Qt timers.
class SystemClock : public Clock {
public:
    ms now() const override;
    QDateTime wallNow() const override;
    std::unique_ptr<ClockTimer> schedule(ms delay, std::function<void()> fn, bool repeat = false) override;
};
