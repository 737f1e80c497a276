#pragma once

#include <QObject>

#include <memory>

class AppScope;
class Clock;
class ClockTimer;
class KillSwitch;

// The kill-switch screen's walk-through of a VPN drop. It disconnects, blocks and reconnects
// nothing: it shows the steps on fixed timings and then says what it did not do, and whether the
// engine has the kill switch on (the position the engine accepted, from KillSwitch).
//
//   idle -1.2 s-> disconnecting -> blocking (1.5 s) -> reconnecting (1.2 s) -> finished -4 s-> idle
//
// start() while running does nothing. stop() (the screen closes) ends a run where it is, changes
// nothing further and cancels the 4 s return to idle. Times come from the injected clock.
class KillSwitchDemo : public QObject {
    Q_OBJECT
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool protectedAtEnd READ protectedAtEnd NOTIFY changed)
public:
    enum class Step { Idle, Disconnecting, Blocking, Reconnecting, Finished };
    Q_ENUM(Step)

    static constexpr int kDisconnectMs = 1200;
    static constexpr int kBlockMs = 1500;
    static constexpr int kReconnectMs = 1200;
    static constexpr int kResultMs = 4000;

    KillSwitchDemo(Clock &clock, KillSwitch &killSwitch, QObject *parent = nullptr);
    ~KillSwitchDemo() override;

    static std::unique_ptr<KillSwitchDemo> provide(AppScope &scope);

    Step step() const { return m_step; }
    bool running() const { return m_running; }
    // Whether the engine had the kill switch on when the walk-through ended.
    bool protectedAtEnd() const { return m_protectedAtEnd; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

signals:
    void changed();

private:
    void advance(Step next, int afterMs);
    void set(Step step, bool running);

    Clock &m_clock;
    KillSwitch &m_killSwitch;
    Step m_step = Step::Idle;
    bool m_running = false;
    bool m_protectedAtEnd = false;
    std::unique_ptr<ClockTimer> m_timer;
};
