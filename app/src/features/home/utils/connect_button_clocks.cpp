/*
 * Turns a connection state into one action per clock and reads the clocks back as eased values for
 * drawing. The constructor and setState both take a plan from planFor and carry it out through
 * apply; advance then moves the clocks left running. A stopped clock keeps its value, so the
 * readers still give a usable result after a stop.
 */
#include "features/home/utils/connect_button_clocks.h"

#include "features/home/utils/connect_button_look.h"
#include "features/home/utils/motion_curves.h"

ConnectButtonClocks::Plan ConnectButtonClocks::planFor(VpnConnectionState state) {
    using A = Action;
    switch (state) {
    case VpnConnectionState::Disconnected:
        // Entries follow the order of Id: Spin, Pulse, Shake, IconPop, Particles, Ring. The plan
        // is indexed by those numbers, so reordering Id without the rows would send actions to the
        // wrong clocks.
        return {A::Stop, A::Stop, A::Keep, A::Restart, A::Stop, A::Stop};
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        return {A::Repeat, A::Stop, A::Keep, A::Restart, A::Stop, A::Repeat};
    case VpnConnectionState::Connected:
        return {A::Stop, A::RepeatReverse, A::Keep, A::Restart, A::Repeat, A::Stop};
    case VpnConnectionState::Error:
        break;
    }
    return {A::Stop, A::Stop, A::RunOnce, A::Restart, A::Stop, A::Stop};
}

ConnectButtonClocks::ConnectButtonClocks(VpnConnectionState initial) : m_state(initial) {
    // These starts move nothing by themselves: values stay at 0 until advance is called, and the
    // plan below freezes the clocks the first state doesn't need.
    apply(Spin, Action::Repeat);
    apply(Pulse, Action::RepeatReverse);
    apply(Particles, Action::Repeat);
    apply(Ring, Action::Repeat);
    const Plan plan = planFor(initial);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
}

bool ConnectButtonClocks::setState(VpnConnectionState state) {
    // Reporting the same state twice must change nothing, or the Restart entry would replay the
    // icon pop.
    if (state == m_state)
        return false;
    m_state = state;
    const Plan plan = planFor(state);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
    return true;
}

void ConnectButtonClocks::apply(Id id, Action action) {
    switch (action) {
    case Action::Keep:
        return;
    case Action::Stop:
        m_clocks.freeze(id);
        return;
    case Action::Repeat:
        m_clocks.repeat(id);
        return;
    case Action::RepeatReverse:
        m_clocks.bounce(id);
        return;
    case Action::RunOnce:
    case Action::Restart:
        m_clocks.runOnce(id);
        return;
    }
}

std::chrono::milliseconds ConnectButtonClocks::frameInterval() const {
    // One fast clock is enough for the 40 ms frame. After connecting ends in Connected, the icon
    // pop holds it for 400 ms, then 66 ms applies unless a shake is still running.
    for (Id id : {Spin, Ring, Shake, IconPop})
        if (running(id))
            return kFastFrame;
    return kCalmFrame;
}

double ConnectButtonClocks::pulse() const {
    // Maps the eased value onto 0.92 to 1: 0.5 gives 0.92 + 0.08 * 0.5 = 0.96.
    return kPulseLow + (1.0 - kPulseLow) * MotionCurves::easeInOut(raw(Pulse));
}

double ConnectButtonClocks::shake() const {
    return MotionCurves::elasticIn(raw(Shake));
}

double ConnectButtonClocks::iconScale() const {
    return MotionCurves::elasticOut(raw(IconPop));
}

double ConnectButtonClocks::shakeOffset() const {
    if (!running(Shake) && raw(Shake) == 0)
        return 0;
    return ConnectButtonLook::shakeOffset(shake());
}
