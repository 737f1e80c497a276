#include "features/home/utils/connect_button_clocks.h"

#include "features/home/utils/connect_button_look.h"
#include "features/home/utils/motion_curves.h"

#include <cmath>

ConnectButtonClocks::Plan ConnectButtonClocks::planFor(VpnConnectionState state) {
    using A = Action;
    switch (state) {
    case VpnConnectionState::Disconnected:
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
    apply(Spin, Action::Repeat);
    apply(Pulse, Action::RepeatReverse);
    apply(Particles, Action::Repeat);
    apply(Ring, Action::Repeat);
    const Plan plan = planFor(initial);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
}

bool ConnectButtonClocks::setState(VpnConnectionState state) {
    if (state == m_state)
        return false;
    m_state = state;
    const Plan plan = planFor(state);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
    return true;
}

void ConnectButtonClocks::apply(Id id, Action action) {
    Clock &clock = m_clocks[id];
    switch (action) {
    case Action::Keep:
        return;
    case Action::Stop:
        clock.running = false;
        return;
    case Action::Repeat:
        clock.running = clock.repeat = true;
        clock.reverse = false;
        clock.direction = 1;
        return;
    case Action::RepeatReverse:
        clock.running = clock.repeat = clock.reverse = true;
        return;
    case Action::RunOnce:
    case Action::Restart:
        clock = Clock{0, true, false, false, 1};
        return;
    }
}

void ConnectButtonClocks::advance(std::chrono::milliseconds elapsed) {
    if (elapsed.count() <= 0)
        return;
    for (int id = 0; id < Count; ++id) {
        Clock &clock = m_clocks[id];
        if (!clock.running)
            continue;
        double step = double(elapsed.count()) / double(kLengths[id].count());
        if (!clock.repeat) {
            clock.value = std::min(1.0, clock.value + step);
            clock.running = clock.value < 1.0;
            continue;
        }
        if (!clock.reverse) {
            clock.value = std::fmod(clock.value + step, 1.0);
            continue;
        }
        // Back and forth: fold the travelled distance over a period of two lengths.
        step = std::fmod(step, 2.0);
        double v = clock.value + clock.direction * step;
        while (v > 1.0 || v < 0.0) {
            if (v > 1.0) {
                v = 2.0 - v;
                clock.direction = -1;
            } else {
                v = -v;
                clock.direction = 1;
            }
        }
        clock.value = v;
    }
}

bool ConnectButtonClocks::anyRunning() const {
    for (const Clock &clock : m_clocks) {
        if (clock.running)
            return true;
    }
    return false;
}

std::chrono::milliseconds ConnectButtonClocks::frameInterval() const {
    for (Id id : {Spin, Ring, Shake, IconPop})
        if (running(id))
            return kFastFrame;
    return kCalmFrame;
}

double ConnectButtonClocks::pulse() const {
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
