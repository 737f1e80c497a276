#pragma once

#include <QtGlobal>

#include <memory>

// Whether the screen that started a piece of work is still the one shown. Each opening of the
// screen is a new visit; work takes a token of the visit it started in and, after every wait,
// stops silently once that visit has ended (the screen was left or opened anew). The token shares
// the state, so a check stays safe even after the owner is gone.
class ScreenVisit {
    struct State {
        bool shown = false;
        quint64 visit = 0;
    };

public:
    class Token {
    public:
        bool isCurrent() const { return m_state->shown && m_state->visit == m_visit; }

    private:
        friend class ScreenVisit;
        Token(std::shared_ptr<const State> state, quint64 visit)
            : m_state(std::move(state)), m_visit(visit) {}
        std::shared_ptr<const State> m_state;
        quint64 m_visit;
    };

    void open() {
        m_state->shown = true;
        ++m_state->visit;
    }
    void close() {
        m_state->shown = false;
        ++m_state->visit;
    }
    bool isShown() const { return m_state->shown; }
    Token token() const { return Token(m_state, m_state->visit); }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
