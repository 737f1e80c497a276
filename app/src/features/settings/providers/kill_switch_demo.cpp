/*
 * Plays a fixed sequence of steps as a chain of timers: the callback in advance() sets its step
 * and schedules the next, until Idle, which schedules nothing. m_timer holds the single pending
 * timer, so replacing or resetting it is what ends the old chain.
 */
#include "features/settings/providers/kill_switch_demo.h"

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "shared/services/kill_switch.h"

KillSwitchDemo::KillSwitchDemo(Clock &clock, KillSwitch &killSwitch, QObject *parent)
    : QObject(parent), m_clock(clock), m_killSwitch(killSwitch) {}

KillSwitchDemo::~KillSwitchDemo() = default;

std::unique_ptr<KillSwitchDemo> KillSwitchDemo::provide(AppScope &scope) {
    return std::make_unique<KillSwitchDemo>(scope.clock(), scope.get<KillSwitch>());
}

void KillSwitchDemo::start() {
    if (m_running)
        return;
    set(Step::Disconnecting, true);
    // m_running is already false in the Finished step, so a new start() may come during the result
    // time; this call then replaces the pending return to Idle.
    advance(Step::Blocking, kDisconnectMs);
}

void KillSwitchDemo::stop() {
    m_timer.reset();
    set(Step::Idle, false);
}

void KillSwitchDemo::advance(Step next, int afterMs) {
    m_timer = m_clock.schedule(std::chrono::milliseconds(afterMs), [this, next] {
        switch (next) {
        case Step::Blocking:
            set(Step::Blocking, true);
            advance(Step::Reconnecting, kBlockMs);
            break;
        case Step::Reconnecting:
            set(Step::Reconnecting, true);
            advance(Step::Finished, kReconnectMs);
            break;
        case Step::Finished:
            // Read before set(), so the changed() emitted there already goes with the new value.
            m_protectedAtEnd = m_killSwitch.enabled();
            set(Step::Finished, false);
            advance(Step::Idle, kResultMs);
            break;
        case Step::Idle:
        case Step::Disconnecting:
            set(Step::Idle, false);
            break;
        }
    });
}

void KillSwitchDemo::set(Step step, bool running) {
    if (step == m_step && running == m_running)
        return;
    m_step = step;
    m_running = running;
    emit changed();
}
