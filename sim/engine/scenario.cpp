#include "scenario.h"

#include <QCborArray>
#include <QCborMap>

namespace {

const QStringList kFrameKinds = {QStringLiteral("oversize"),  QStringLiteral("zeroLength"),
                                 QStringLiteral("truncated"), QStringLiteral("notMap"),
                                 QStringLiteral("trailing"),  QStringLiteral("badShape"),
                                 QStringLiteral("unknownId"), QStringLiteral("request")};

QCborMap stateMap(const QString &state) {
    QCborMap m;
    m.insert(QStringLiteral("state"), state);
    return m;
}

} // namespace

Outcome Outcome::ok(QCborValue result) {
    Outcome o;
    o.result = std::move(result);
    return o;
}

// Reads one outcome from its script form. With statusStep set, a plain text is accepted as a
// status shorthand; without it the same text is refused as not being a map. On failure error holds
// the reason; on success it is left untouched.
std::optional<Outcome> Outcome::parse(const QCborValue &spec, QString &error, bool statusStep) {
    Outcome o;
    if (statusStep && spec.isString()) {
        const QString state = spec.toString();
        if (state != QLatin1String("connecting") && state != QLatin1String("connected") &&
            state != QLatin1String("disconnected") && state != QLatin1String("error")) {
            error = QStringLiteral("unknown status shorthand");
            return std::nullopt;
        }
        o.result = stateMap(state);
        // The flag is set for the shorthand alone. A step written out as {"result": {"state":
        // "connected"}} takes the map path below and leaves it false, so the script's own result
        // stands.
        o.addConnectedDetails = state == QLatin1String("connected");
        return o;
    }
    if (!spec.isMap()) {
        error = QStringLiteral("an outcome must be a map");
        return std::nullopt;
    }
    const QCborMap m = spec.toMap();
    // A missing or non-integer delayMs counts as 0.
    o.delayMs = int(m.value(QStringLiteral("delayMs")).toInteger(0));
    if (m.contains(QStringLiteral("whenArgs"))) {
        if (!m.value(QStringLiteral("whenArgs")).isMap()) {
            error = QStringLiteral("whenArgs must be a map");
            return std::nullopt;
        }
        o.whenArgs = m.value(QStringLiteral("whenArgs")).toMap();
    }
    // The order of these branches decides when a map names several answers: error, notImplemented,
    // never, frame, then result. For example {"error": {...}, "result": 1} is an error. A map with
    // none of them keeps the defaults, a null result.
    if (m.contains(QStringLiteral("error"))) {
        const QCborMap e = m.value(QStringLiteral("error")).toMap();
        o.kind = Kind::Error;
        // An error without a text code gets "ERROR", even if "error" is not a map, since toMap()
        // then gives an empty one. The message stays unset unless it is text, which keeps "no
        // message" apart from an empty one.
        o.code = e.value(QStringLiteral("code")).toString(QStringLiteral("ERROR"));
        if (e.value(QStringLiteral("message")).isString())
            o.message = e.value(QStringLiteral("message")).toString();
    } else if (m.value(QStringLiteral("notImplemented")).isTrue()) {
        o.kind = Kind::NotImplemented;
    } else if (m.value(QStringLiteral("never")).isTrue()) {
        o.kind = Kind::Never;
    } else if (m.contains(QStringLiteral("frame"))) {
        o.kind = Kind::Frame;
        o.frame = m.value(QStringLiteral("frame")).toString();
        if (!kFrameKinds.contains(o.frame)) {
            error = QStringLiteral("unknown frame kind");
            return std::nullopt;
        }
    } else if (m.contains(QStringLiteral("result"))) {
        o.result = m.value(QStringLiteral("result"));
        if (o.result.isUndefined())
            o.result = QCborValue(nullptr);
    }
    return o;
}

// Matches a subset: arguments that whenArgs does not name are ignored, and an empty whenArgs
// matches every call. A named key missing from args reads as undefined and so differs from any
// value a JSON script can hold.
bool Outcome::appliesTo(const QCborValue &args) const {
    if (!whenArgs)
        return true;
    const QCborMap given = args.toMap();
    for (auto it = whenArgs->begin(); it != whenArgs->end(); ++it) {
        if (given.value(it.key()) != it.value())
            return false;
    }
    return true;
}

// Sets the same outcome that the "connected" shorthand gives, so a rule without "then" ends up
// connected with the extra details.
TunnelRule::TunnelRule() {
    then = Outcome::ok(stateMap(QStringLiteral("connected")));
    then.addConnectedDetails = true;
}

std::optional<Scenario> Scenario::parse(const QCborValue &spec, QString &error) {
    if (!spec.isMap()) {
        error = QStringLiteral("a script must be a map");
        return std::nullopt;
    }
    const QCborMap m = spec.toMap();
    Scenario s;
    for (const QCborValue &ruleSpec : m.value(QStringLiteral("tunnels")).toArray()) {
        const QCborMap r = ruleSpec.toMap();
        TunnelRule rule;
        if (r.value(QStringLiteral("protocol")).isString())
            rule.protocol = r.value(QStringLiteral("protocol")).toString();
        // A port that is not an integer, such as "443" in quotes, leaves the field unset, and the
        // rule then matches any port.
        if (r.value(QStringLiteral("port")).isInteger())
            rule.port = int(r.value(QStringLiteral("port")).toInteger());
        if (r.contains(QStringLiteral("connect"))) {
            auto o = Outcome::parse(r.value(QStringLiteral("connect")), error);
            if (!o)
                return std::nullopt;
            rule.connect = *o;
        }
        for (const QCborValue &step : r.value(QStringLiteral("polls")).toArray()) {
            auto o = Outcome::parse(step, error, true);
            if (!o)
                return std::nullopt;
            rule.polls.append(*o);
        }
        // The rule's own default is passed as the fallback, so the value in the header stays the
        // single source.
        rule.afterMs = int(r.value(QStringLiteral("afterMs")).toInteger(rule.afterMs));
        if (r.contains(QStringLiteral("then"))) {
            auto o = Outcome::parse(r.value(QStringLiteral("then")), error, true);
            if (!o)
                return std::nullopt;
            rule.then = *o;
        }
        s.tunnels.append(rule);
    }
    const QCborMap methods = m.value(QStringLiteral("methods")).toMap();
    for (auto it = methods.begin(); it != methods.end(); ++it) {
        // The shorthand is allowed for getStatus alone; "connected" as the answer of another
        // method fails the parse.
        auto o = Outcome::parse(it.value(), error, it.key().toString() == QLatin1String("getStatus"));
        if (!o)
            return std::nullopt;
        s.methods.insert(it.key().toString(), *o);
    }
    const QCborMap stats = m.value(QStringLiteral("stats")).toMap();
    s.stats.intervalMs = int(stats.value(QStringLiteral("intervalMs")).toInteger(s.stats.intervalMs));
    s.stats.burst = int(stats.value(QStringLiteral("burst")).toInteger(0));
    for (const QCborValue &event : stats.value(QStringLiteral("events")).toArray()) {
        // The items are kept as raw CBOR, so their shape is checked here, while the script can
        // still be refused.
        if (!event.isMap() || !(event.toMap().contains(QStringLiteral("event")) ||
                                event.toMap().contains(QStringLiteral("error")))) {
            error = QStringLiteral("a stats item is {\"event\": any} or {\"error\": {...}}");
            return std::nullopt;
        }
        s.stats.events.append(event);
    }
    return s;
}
