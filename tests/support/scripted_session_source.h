#pragma once

#include "core/router/session_source.h"

#include <QCoroSignal>

// A session source for tests: the test sets the phase (which emits changed()) and decides when
// and how the session check ends.
class ScriptedSessionSource : public SessionSource {
    Q_OBJECT
public:
    using SessionSource::SessionSource;

    SignInPhase phase() const override { return m_phase; }

    QCoro::Task<void> checkSession() override {
        ++checks;
        co_await qCoro(this, &ScriptedSessionSource::checkEnded);
        if (m_failCheck)
            throw std::runtime_error("check failed");
    }

    void drivePhase(SignInPhase phase) {
        m_phase = phase;
        emit changed();
    }
    void driveCheckEnd(bool fail = false) {
        m_failCheck = fail;
        emit checkEnded();
    }

    int checks = 0;

signals:
    void checkEnded();

private:
    SignInPhase m_phase = SignInPhase::Checking;
    bool m_failCheck = false;
};
