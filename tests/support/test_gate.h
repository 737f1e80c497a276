#pragma once

#include <coroutine>
#include <optional>
#include <utility>

// A value a fake hands out when the test says so: `co_await gate.wait()` suspends until
// `gate.open(value)`. (Kept apart from core/async/completion.h, which moc cannot parse in tests.)
template <typename T> class TestGate {
public:
    auto wait() {
        struct Awaiter {
            TestGate &gate;
            bool await_ready() const noexcept { return gate.m_value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) { gate.m_waiter = h; }
            T await_resume() { return *std::exchange(gate.m_value, std::nullopt); }
        };
        return Awaiter{*this};
    }
    void open(T value) {
        m_value.emplace(std::move(value));
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }
    bool waiting() const { return bool(m_waiter); }

private:
    std::optional<T> m_value;
    std::coroutine_handle<> m_waiter;
};
