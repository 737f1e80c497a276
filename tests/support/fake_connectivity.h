#pragma once

#include "platform/connectivity.h"

// Connectivity played by the test: set what the platform answers, or drive a change event.
class FakeConnectivity : public Connectivity {
public:
    explicit FakeConnectivity(std::optional<Kinds> kinds = Kinds{ConnectionKind::wifi})
        : m_kinds(std::move(kinds)) {}

    std::optional<Kinds> currentKinds() const override {
        ++queries;
        return m_kinds;
    }

    // What the next query answers; nullopt plays a failed platform query.
    void setKinds(std::optional<Kinds> kinds) { m_kinds = std::move(kinds); }
    // The platform reports a change (equal consecutive reports are swallowed as in production).
    void driveChange(const Kinds &kinds) {
        m_kinds = kinds;
        report(kinds);
    }

    mutable int queries = 0;

private:
    std::optional<Kinds> m_kinds;
};
