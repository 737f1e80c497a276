#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// Turns a callback-style API into something a coroutine can await: whoever answers first (the
// reply's signal, a time-out timer) calls complete(); later answers are ignored. Copies share one
// state, so a copy can sit in each competing callback.
template <typename T> class Completion {
public:
    Completion() : m_state(std::make_shared<State>()) {}

    void complete(T value) const {
        if (m_state->value)
            return;
        m_state->value.emplace(std::move(value));
        if (auto waiter = std::exchange(m_state->waiter, {}))
            waiter.resume();
    }
    bool isDone() const { return m_state->value.has_value(); }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) { state->waiter = h; }
            T await_resume() { return std::move(*state->value); }
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state;
};
