/*
 * Keeps the simple layout's animation clocks in line with the connection state and turns their raw
 * 0 … 1 values into scale, glow, offset and dot count. Entering a state looks up its plan and
 * applies one action per clock; after that the clocks move only through advance(). The getters
 * compute from the current raw values and change nothing.
 */
#include "features/home/utils/simple_button_clocks.h"

#include "features/home/utils/home_status.h"
#include "features/home/utils/motion_curves.h"
#include "features/home/utils/simple_dashboard_rules.h"

// The entries are positional and must follow the order of Id: Pulse, Glow, Shake, Wave, IdleRing,
// Shimmer, Dots.
SimpleButtonClocks::Plan SimpleButtonClocks::planFor(VpnConnectionState state) {
    using A = Action;
    switch (state) {
    case VpnConnectionState::Disconnected:
        return {A::Stop, A::Stop, A::Keep, A::Stop, A::Bounce, A::Repeat, A::Stop};
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        return {A::Bounce, A::Stop, A::Keep, A::Repeat, A::Stop, A::Stop, A::Repeat};
    case VpnConnectionState::Connected:
        return {A::Stop, A::Bounce, A::Keep, A::Stop, A::Stop, A::Stop, A::Stop};
    case VpnConnectionState::Error:
        return {A::Stop, A::Stop, A::Once, A::Stop, A::Stop, A::Stop, A::Stop};
    }
    // A value-initialised plan is all Keep, the first Action, so it leaves the clocks alone.
    return {};
}

// The plan is applied directly because setState would return early for the state already stored.
SimpleButtonClocks::SimpleButtonClocks(VpnConnectionState initial) : m_state(initial) {
    const Plan plan = planFor(initial);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
}

// A repeated Error returns early, so it does not restart the shake.
bool SimpleButtonClocks::setState(VpnConnectionState state) {
    if (state == m_state)
        return false;
    m_state = state;
    const Plan plan = planFor(state);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
    return true;
}

void SimpleButtonClocks::apply(Id id, Action action) {
    switch (action) {
    case Action::Keep:
        return;
    case Action::Stop:
        m_clocks.reset(id);
        return;
    case Action::Bounce:
    case Action::Repeat:
        // A clock already running goes on where it is, so busy states follow each other smoothly.
        if (m_clocks.running(id))
            return;
        if (action == Action::Bounce)
            m_clocks.bounce(id);
        else
            m_clocks.repeat(id);
        return;
    case Action::Once:
        // Unlike Bounce and Repeat, this does not ask whether the clock is running, since each
        // entry into Error calls for its own shake.
        m_clocks.runOnce(id);
        return;
    }
}

// A stopped clock reads 0 and gives 0.95, not 1, so this suits only looks whose scale is Pulse.
double SimpleButtonClocks::pulse() const {
    return 0.95 + 0.1 * MotionCurves::easeInOut(raw(Pulse));
}

double SimpleButtonClocks::glow() const {
    return 0.6 + 0.4 * MotionCurves::easeInOut(raw(Glow));
}

double SimpleButtonClocks::idleRing() const {
    return MotionCurves::easeInOut(raw(IdleRing));
}

double SimpleButtonClocks::shakeOffset() const {
    if (!running(Shake) && raw(Shake) == 0)
        return 0;
    // elasticIn gives exactly 0 and 1 at its ends, and the offset is 0 for both, so the button
    // starts and stops in place.
    return SimpleDashboardRules::shakeOffset(MotionCurves::elasticIn(raw(Shake)));
}

int SimpleButtonClocks::dots() const {
    return HomeStatus::dotCount(raw(Dots));
}
