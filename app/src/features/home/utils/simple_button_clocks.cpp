#include "features/home/utils/simple_button_clocks.h"

#include "features/home/utils/home_status.h"
#include "features/home/utils/motion_curves.h"
#include "features/home/utils/simple_dashboard_rules.h"

#include <algorithm>
#include <cmath>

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
    return {};
}

SimpleButtonClocks::SimpleButtonClocks(VpnConnectionState initial) : m_state(initial) {
    const Plan plan = planFor(initial);
    for (int id = 0; id < Count; ++id)
        apply(Id(id), plan[id]);
}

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
    Clock &clock = m_clocks[id];
    switch (action) {
    case Action::Keep:
        return;
    case Action::Stop:
        clock = Clock{};
        return;
    case Action::Bounce:
    case Action::Repeat:
        if (clock.running)
            return;
        clock.running = true;
        clock.repeat = true;
        clock.bounce = action == Action::Bounce;
        clock.direction = 1;
        return;
    case Action::Once:
        clock = Clock{0, true, false, false, 1};
        return;
    }
}

void SimpleButtonClocks::advance(std::chrono::milliseconds elapsed) {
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
        if (!clock.bounce) {
            clock.value = std::fmod(clock.value + step, 1.0);
            continue;
        }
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

bool SimpleButtonClocks::anyRunning() const {
    return std::any_of(m_clocks.cbegin(), m_clocks.cend(), [](const Clock &c) { return c.running; });
}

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
    return SimpleDashboardRules::shakeOffset(MotionCurves::elasticIn(raw(Shake)));
}

int SimpleButtonClocks::dots() const {
    return HomeStatus::dotCount(raw(Dots));
}
