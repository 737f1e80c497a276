#pragma once

#include "scenario.h"

#include <QCborArray>
#include <QCborValue>
#include <QElapsedTimer>
#include <QString>

#include <functional>

// The stand-in engine's behaviour, apart from the socket: argument checks, the tunnel state
// machine, the scripted outcomes and the call log.
//
// Tunnel states (what "getStatus" reports):
// | state        | entered by                              | left by                            |
// |--------------|-----------------------------------------|------------------------------------|
// | disconnected | start; "disconnect"; a failed "connect" | "connect"                          |
// | connecting   | "connect" (at once, from any state)     | a step reporting connected / error |
// | connected    | a step with "state": "connected"        | "connect", "disconnect", "__drop"  |
// | error        | a step with "state": "error"            | "connect", "disconnect"            |
//
// Control methods (never in the call log): "__script" (args: a script, see Scenario),
// "__calls" (args null or {"clear": true}; the log, secrets hashed), "__emit" (args {"event": any},
// {"error": {...}} or {"burst": n}: sent to every listener now), "__drop" (args null or
// {"errorMessage": text}: the tunnel is lost on the engine's side and reports "error" from now on),
// "__settings" (args null; what the engine applies now: {"killSwitch": bool, "blockAds": bool,
// "dns": text or null}; a setting call changes it only when it is answered without an error).
class EngineModel {
public:
    explicit EngineModel(bool verbose);

    void setScenario(Scenario scenario) { m_scenario = std::move(scenario); }
    const Scenario &scenario() const { return m_scenario; }

    Outcome handleCall(const QString &method, const QCborValue &args);
    void noteSubscription(const QString &frame, const QString &channel);
    // The next periodic stats item: {"event": any} or {"error": {...}}.
    QCborValue nextStatsItem();

    // Set by the server: sends a stats item to every listener now.
    std::function<void(const QCborValue &item)> emitToListeners;

private:
    enum class Tunnel { Disconnected, Connecting, Connected, Failed };

    Outcome connect(const QCborMap &args);
    Outcome getStatus();
    Outcome control(const QString &method, const QCborValue &args);
    void record(const QString &method, const QCborValue &args);
    std::optional<QString> checkArguments(const QString &method, const QCborValue &args) const;
    Outcome withDetails(Outcome step) const;
    void applySetting(const QString &method, const QCborMap &args, const Outcome &answer);
    void say(const QString &line) const;

    bool m_verbose;
    Scenario m_scenario;
    QElapsedTimer m_clock;
    QCborArray m_calls;

    Tunnel m_tunnel = Tunnel::Disconnected;
    TunnelRule m_rule;
    QString m_protocol;
    int m_pollIndex = 0;
    QElapsedTimer m_sinceConnect;
    Outcome m_lastStatus;
    bool m_killSwitch = false;
    bool m_blockAds = false;
    QCborValue m_dns = QCborValue(nullptr);
    int m_statsIndex = 0;
};
