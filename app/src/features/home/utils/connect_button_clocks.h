#pragma once

#include "features/home/utils/clock_driver.h"
#include "shared/models/vpn_enums.h"

#include <array>
#include <chrono>

// The connect button's animation clocks, without a timer: the owner calls advance() with the time
// that passed, so tests drive them by hand.
//
// What a state does to each clock when the button enters it ("stop" freezes a clock where it is;
// "restart" runs it again from 0):
//
//   state          spin    dot ring  pulse            particles  shake          icon pop
//   disconnected   stop    stop      stop             stop       -              restart
//   connecting     repeat  repeat    stop             stop       -              restart
//   connected      stop    stop      repeat, reverse  repeat     -              restart
//   disconnecting  repeat  repeat    stop             stop       -              restart
//   error          stop    stop      stop             stop       run once from 0 restart
//
// At creation spin, pulse, particles and the ring start repeating, then the first state applies.
class ConnectButtonClocks {
public:
    enum Id { Spin, Pulse, Shake, IconPop, Particles, Ring, Count };
    enum class Action { Keep, Stop, Repeat, RepeatReverse, RunOnce, Restart };
    using Plan = std::array<Action, Count>;

    static constexpr std::array<std::chrono::milliseconds, Count> kLengths{
        std::chrono::milliseconds(1200), std::chrono::milliseconds(2400), std::chrono::milliseconds(500),
        std::chrono::milliseconds(400),  std::chrono::milliseconds(3000), std::chrono::milliseconds(2000)};
    static constexpr double kPulseLow = 0.92;
    static constexpr std::chrono::milliseconds kFastFrame{40};
    static constexpr std::chrono::milliseconds kCalmFrame{66};

    static Plan planFor(VpnConnectionState state);

    explicit ConnectButtonClocks(VpnConnectionState initial);

    // Applies the plan of `state` when it differs from the last one; returns whether it did.
    bool setState(VpnConnectionState state);
    VpnConnectionState state() const { return m_state; }

    void advance(std::chrono::milliseconds elapsed) { m_clocks.advance(elapsed); }

    bool running(Id id) const { return m_clocks.running(id); }
    bool anyRunning() const { return m_clocks.anyRunning(); }
    // How often a frame is worth drawing: 25 a second while the spin, the ring, the shake or the
    // icon pop runs; 15 a second while only the pulse and the particles run, which move a few
    // pixels a second (drawn faster, a connected button would repaint for motion nobody sees).
    std::chrono::milliseconds frameInterval() const;
    // The raw clock value 0 … 1.
    double raw(Id id) const { return m_clocks.value(id); }

    double spin() const { return raw(Spin); }
    double ring() const { return raw(Ring); }
    double particles() const { return raw(Particles); }
    // 0.92 … 1.0 through ease-in-out.
    double pulse() const;
    // Elastic-in of the shake clock.
    double shake() const;
    // Elastic-out of the icon pop clock: the icon's scale.
    double iconScale() const;
    double shakeOffset() const;

private:
    void apply(Id id, Action action);

    ClockDriver<Count> m_clocks{kLengths};
    VpnConnectionState m_state;
};
