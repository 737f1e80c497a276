#pragma once

#include "features/home/utils/clock_driver.h"
#include "shared/models/vpn_enums.h"

#include <array>
#include <chrono>

// The simple layout's animation clocks (the big button's six and the status line's dots),
// without a timer: the owner calls advance() with the time that passed.
//
// What entering a state does ("stop" stops a clock and puts it back to 0; "-" leaves it alone):
//
//   state          pulse  glow   shake     wave    idle ring  shimmer  dots
//   disconnected   stop   stop   -         stop    bounce     repeat   stop
//   connecting     bounce stop   -         repeat  stop       stop     repeat
//   connected      stop   bounce -         stop    stop       stop     stop
//   disconnecting  bounce stop   -         repeat  stop       stop     repeat
//   error          stop   stop   once, 0   stop    stop       stop     stop
//
// "bounce" runs back and forth; a clock already running keeps going where it is, so moving from
// connecting to disconnecting does not jump. An idle screen thus runs at most two clocks.
class SimpleButtonClocks {
public:
    enum Id { Pulse, Glow, Shake, Wave, IdleRing, Shimmer, Dots, Count };
    enum class Action { Keep, Stop, Bounce, Repeat, Once };
    using Plan = std::array<Action, Count>;

    static constexpr std::array<std::chrono::milliseconds, Count> kLengths{
        std::chrono::milliseconds(1500), std::chrono::milliseconds(2000), std::chrono::milliseconds(300),
        std::chrono::milliseconds(2000), std::chrono::milliseconds(3000), std::chrono::milliseconds(2500),
        std::chrono::milliseconds(1200)};

    static Plan planFor(VpnConnectionState state);

    explicit SimpleButtonClocks(VpnConnectionState initial);

    // Applies the plan of `state` when it differs from the current one; returns whether it did.
    bool setState(VpnConnectionState state);
    VpnConnectionState state() const { return m_state; }

    void advance(std::chrono::milliseconds elapsed) { m_clocks.advance(elapsed); }

    bool running(Id id) const { return m_clocks.running(id); }
    bool anyRunning() const { return m_clocks.anyRunning(); }
    double raw(Id id) const { return m_clocks.value(id); }

    // 0.95 … 1.05, eased in and out.
    double pulse() const;
    // 0.6 … 1.0, eased in and out.
    double glow() const;
    // 0 … 1, eased in and out.
    double idleRing() const;
    // Sideways offset in px: dies out to 0 as the shake ends, 0 while it has not run.
    double shakeOffset() const;
    // How many dots follow a busy status line: 0 … 3, 300 ms each.
    int dots() const;

private:
    void apply(Id id, Action action);

    ClockDriver<Count> m_clocks{kLengths};
    VpnConnectionState m_state;
};
