#pragma once

#include "frame/router/session_source.h"

#include <coroutine>
#include <stdexcept>
#include <vector>

// A session source for tests: the test sets the phase (which emits changed()) and decides when
// and how the session check ends. Ending a check resumes its waiters at once; a fixture that
// leaves a check open should end it before it goes, or the waiting coroutines are never freed.
class ScriptedSessionSource : public SessionSource {
    Q_OBJECT
public:
    using SessionSource::SessionSource;

    SignInPhase phase() const override { return m_phase; }

    QCoro::Task<void> checkSession() override {
        ++checks;
        co_await CheckEnd{this};
        if (m_failCheck)
            throw std::runtime_error("check failed");
    }

    void drivePhase(SignInPhase phase) {
        m_phase = phase;
        emit changed();
    }
    void driveCheckEnd(bool fail = false) {
        m_failCheck = fail;
        const std::vector<std::coroutine_handle<>> waiting = std::move(m_waiting);
        m_waiting.clear();
        for (std::coroutine_handle<> handle : waiting)
            handle.resume();
    }

    int checks = 0;

private:
    struct CheckEnd {
        ScriptedSessionSource *source;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { source->m_waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

    SignInPhase m_phase = SignInPhase::Checking;
    bool m_failCheck = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};
