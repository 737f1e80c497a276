#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// How the stand-in answers one call. Written in a script as a map:
//   {"result": any}                      answer with a result (null when left out: {} means "ok")
//   {"error": {"code": c, "message": m}} an engine error ("message" may be left out or null)
//   {"notImplemented": true}             the method is unknown to this engine
//   {"never": true}                      never answer
//   {"frame": kind}                      answer with a frame that breaks the protocol, where kind is
//                                        "oversize", "zeroLength", "truncated" (then hang up),
//                                        "notMap", "trailing", "badShape", "unknownId", "request"
//   plus "delayMs": n on any of them     answer n ms later (other calls meanwhile answer at once)
//   plus "whenArgs": {key: value, ...}   in "methods" only: the outcome holds only for a call whose
//                                        arguments have these values; other calls behave as usual.
//                                        E.g. an engine that cannot install its firewall rule:
//                                        {"methods": {"setKillSwitch": {"whenArgs": {"enabled": true},
//                                         "error": {"code": "FIREWALL", "message": "..."}}}}
// A getStatus step may also be the text "connecting", "connected", "disconnected" or "error"
// for {"state": that}; "connected" adds "vpnIp" and the requested "protocol".
struct Outcome {
    enum class Kind { Result, Error, NotImplemented, Never, Frame };

    Kind kind = Kind::Result;
    QCborValue result = QCborValue(nullptr);
    QString code;
    std::optional<QString> message;
    QString frame;
    int delayMs = 0;
    bool addConnectedDetails = false; // the "connected" shorthand
    std::optional<QCborMap> whenArgs; // see "whenArgs" above

    bool appliesTo(const QCborValue &args) const;

    static Outcome ok(QCborValue result = QCborValue(nullptr));
    static std::optional<Outcome> parse(const QCborValue &spec, QString &error, bool statusStep = false);
};

// One scripted tunnel: used by a "connect" whose "protocol" and vlessUri port match (a rule
// without "protocol" or "port" matches any). The first matching rule wins.
//   {"protocol": p, "port": n, "connect": outcome, "polls": [step, ...]}
//   {"protocol": p, "port": n, "connect": outcome, "afterMs": n, "then": step}
// "polls" answers the getStatus calls after the connect one by one, repeating the last; without
// it, the tunnel reports "connecting" for afterMs (default 1500) and then `then` (default
// "connected").
struct TunnelRule {
    std::optional<QString> protocol;
    std::optional<int> port;
    Outcome connect = Outcome::ok(QCborValue(true));
    QList<Outcome> polls;
    int afterMs = 1500;
    Outcome then;

    TunnelRule();
};

// A whole script (a JSON file given with --script, or the "__script" control call):
//   {"tunnels": [rule, ...],
//    "methods": {"method": outcome, ...},           replaces the answer of any method
//    "stats": {"intervalMs": n,                     0: no periodic events; default 500
//              "events": [{"event": any} | {"error": {"code": c, "message": m}}, ...],
//              "burst": n}}                         n events at once on each listen
// Without scripted events the stream carries plausible speeds while connected, zeros otherwise.
struct Scenario {
    struct StatsScript {
        int intervalMs = 500;
        QList<QCborValue> events; // each {"event": any} or {"error": {...}}
        int burst = 0;
    };

    QList<TunnelRule> tunnels;
    QHash<QString, Outcome> methods;
    StatsScript stats;

    static std::optional<Scenario> parse(const QCborValue &spec, QString &error);
};
