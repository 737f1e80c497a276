#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class PreferenceStore;
class VpnService;

// The kill switch as the engine has it: the one owner of its position. The connection notifier,
// streaming mode and the settings all read `enabled()` and follow `changed()`, so none of them can
// show a position the others do not.
//
// Positions and what moves them:
// | call              | position         | stored "kill_switch" | engine "setKillSwitch"      |
// |-------------------|------------------|----------------------|-----------------------------|
// | start             | stored (false)   | read                 | -                           |
// | pushToEngine()    | -                | -                    | the position                |
// | set(v)            | v at once        | v, after the move    | v, after the store          |
// | setForSession(v)  | v at once        | untouched            | v                           |
// | engine refuses v  | engine's (below) | set(): put back too  | -                           |
//
// The engine's position is the last value it accepted; before it accepted any, the opposite of
// what it refused. A refusal of a change that a newer change has already overtaken leaves the
// position to the newer one.
class KillSwitch : public QObject {
    Q_OBJECT
public:
    KillSwitch(PreferenceStore &prefs, VpnService &vpn, QObject *parent = nullptr);
    ~KillSwitch() override;

    static std::unique_ptr<KillSwitch> provide(AppScope &scope);

    bool enabled() const { return m_enabled; }

    // The person's choice. An engine refusal (VpnException) is not an error here: the position and
    // the stored value go back to the engine's, refused() is sent, and the task completes. A
    // store write that fails, a missing engine (MissingHandler) and any other channel failure
    // fail the task; the position and the stored value then stay on `value`.
    QCoro::Task<> set(bool value);
    // A change for this run only (streaming mode): the engine and the position, nothing stored.
    QCoro::Task<> setForSession(bool value);
    // Tells the engine the current position (at start). Fails like set().
    QCoro::Task<> pushToEngine();

signals:
    void changed();
    // The engine refused to put the kill switch at `requested`; the position is back at the
    // engine's.
    void refused(bool requested);

private:
    enum class Store { Yes, No };
    QCoro::Task<> apply(bool value, Store store);
    void move(bool value);

    PreferenceStore &m_prefs;
    VpnService &m_vpn;
    bool m_enabled = false;
    std::optional<bool> m_engine; // the last value the engine accepted
    quint64 m_generation = 0;     // counts the changes sent to the engine
};
