#pragma once

#include "core/async/clock.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace detail {

template <typename T> struct RaceState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;
};

template <> struct RaceState<void> {
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;
};

template <typename T> QCoro::Task<> raceRunner(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (auto waiter = std::exchange(state->waiter, {}))
        waiter.resume();
}

template <typename T> struct RaceAwaiter {
    Clock &clock;
    Clock::ms limit;
    std::shared_ptr<RaceState<T>> state;
    std::unique_ptr<ClockTimer> timer;

    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) {
        state->waiter = h;
        timer = clock.schedule(limit, [s = state] {
            if (auto waiter = std::exchange(s->waiter, {}))
                waiter.resume();
        });
    }
    void await_resume() const noexcept {}
};

} // namespace detail

// Races a task against the clock. The value when the task finishes within `limit`, its exception
// rethrown when it fails within it, and nullopt on time-out. A task that loses keeps running and
// its late result is dropped.
template <typename T>
requires(!std::is_void_v<T>) QCoro::Task<std::optional<T>> withTimeout(Clock &clock, QCoro::Task<T> task,
                                                                       Clock::ms limit) {
    auto state = std::make_shared<detail::RaceState<T>>();
    detail::raceRunner<T>(std::move(task), state);
    // A named awaiter: g++ 12 mishandles the lifetime of captured state in temporary awaiters.
    detail::RaceAwaiter<T> race{clock, limit, state, nullptr};
    co_await std::move(race); // still the same object: await_transform forwards it
    race.timer.reset();
    if (!state->done)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

// For tasks without a value: true when the task finished within `limit`.
inline QCoro::Task<bool> withTimeout(Clock &clock, QCoro::Task<void> task, Clock::ms limit) {
    auto state = std::make_shared<detail::RaceState<void>>();
    detail::raceRunner<void>(std::move(task), state);
    detail::RaceAwaiter<void> race{clock, limit, state, nullptr};
    co_await std::move(race); // still the same object: await_transform forwards it
    race.timer.reset();
    if (!state->done)
        co_return false;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return true;
}
