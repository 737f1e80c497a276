/*
 * Decides what the simulated engine answers to each call and keeps the state behind those answers.
 * handleCall sends names starting with "__" to control; other calls are logged, checked against a
 * table of argument specs, then answered from the scenario's scripts or the built-in behaviour.
 * The tunnel has no timer of its own: connect picks a rule and enters Connecting, and later
 * getStatus polls move it on, by poll count or by elapsed time. Once connected or failed, the
 * stored last status is repeated until connect, disconnect or "__drop" changes it.
 */
#include "engine_model.h"

#include <QCborMap>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>

#include <cstdio>

namespace {

const QString kDocumentationAddress = QStringLiteral("203.0.113.7");
// The values accepted for connect's "protocol"; the match is exact, including letter case.
const QStringList kProtocols = {QStringLiteral("vlessReality"), QStringLiteral("hysteria2"),
                                QStringLiteral("cdn"), QStringLiteral("wireguard"),
                                QStringLiteral("amneziaWg")};
// Keys whose values are links or keys: the log keeps only their hash.
const QStringList kSecretKeys = {QStringLiteral("vlessUri"), QStringLiteral("hysteria2Uri"),
                                 QStringLiteral("cdnUri"), QStringLiteral("wgConfig"),
                                 QStringLiteral("awgConfig")};

struct ArgSpec {
    QString key;
    QCborValue::Type type;
};
using Specs = QList<ArgSpec>;

// Required keys in order, then optional keys, each at most once, in their order.
struct MethodSpec {
    // When false the arguments must be null; even an empty map is refused.
    bool takesArgs;
    Specs required;
    Specs optional;
};

// Built once, on first use. A method must be listed here to be answered at all: handleCall turns
// unlisted names away before it looks at the scripts, so a scenario cannot add a method, just
// change the answer of a known one.
const QHash<QString, MethodSpec> &methodSpecs() {
    static const QHash<QString, MethodSpec> specs = [] {
        const auto text = QCborValue::String;
        const auto boolean = QCborValue::True; // checked as "a boolean" below
        QHash<QString, MethodSpec> s;
        s.insert(QStringLiteral("connect"), {true,
                                             {{QStringLiteral("vlessUri"), text},
                                              {QStringLiteral("serverId"), text},
                                              {QStringLiteral("protocol"), text}},
                                             {{QStringLiteral("hysteria2Uri"), text},
                                              {QStringLiteral("cdnUri"), text},
                                              {QStringLiteral("wgConfig"), text},
                                              {QStringLiteral("awgConfig"), text}}});
        for (const char *name : {"disconnect", "getStatus", "getSplitTunnelApps", "getCurrentSsid"})
            s.insert(QString::fromLatin1(name), {false, {}, {}});
        s.insert(QStringLiteral("setKillSwitch"), {true, {{QStringLiteral("enabled"), boolean}}, {}});
        s.insert(QStringLiteral("setBlockAds"), {true, {{QStringLiteral("enabled"), boolean}}, {}});
        s.insert(QStringLiteral("setBinaryPath"), {true, {{QStringLiteral("path"), text}}, {}});
        s.insert(QStringLiteral("setDns"), {true, {{QStringLiteral("server"), text}}, {}});
        s.insert(QStringLiteral("setSplitTunnelApp"),
                 {true, {{QStringLiteral("packageName"), text}, {QStringLiteral("excluded"), boolean}}, {}});
        return s;
    }();
    return specs;
}

// CBOR has separate types for true and false, so a plain type comparison against True would refuse
// false. True therefore stands for either boolean.
bool hasType(const QCborValue &v, QCborValue::Type type) {
    return type == QCborValue::True ? v.isBool() : v.type() == type;
}

Outcome invalid(const QString &why) {
    Outcome o;
    o.kind = Outcome::Kind::Error;
    o.code = QStringLiteral("INVALID_ARGS");
    o.message = why;
    return o;
}

// Runs before the arguments are checked, so it has to cope with values of the wrong type. A string
// is hashed over its plain UTF-8 bytes, which lets a test hash the link it sent and compare;
// another type is hashed over its CBOR encoding.
QCborValue redacted(const QCborValue &args) {
    if (!args.isMap())
        return args;
    QCborMap out;
    const QCborMap in = args.toMap();
    for (auto it = in.begin(); it != in.end(); ++it) {
        const QString key = it.key().toString();
        if (kSecretKeys.contains(key)) {
            const QByteArray bytes =
                it.value().isString() ? it.value().toString().toUtf8() : QCborValue(it.value()).toCbor();
            out.insert(key, QStringLiteral("sha256:") +
                                QString::fromLatin1(
                                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

int portOf(const QString &uri) {
    return QUrl(uri).port(-1);
}

QCborMap speed(double down, double up) {
    QCborMap m;
    m.insert(QStringLiteral("downloadMbps"), down);
    m.insert(QStringLiteral("uploadMbps"), up);
    return m;
}

} // namespace

// Both clocks must be running from the start: connect calls restart(), which is undefined on a
// timer that was never started.
EngineModel::EngineModel(bool verbose) : m_verbose(verbose) {
    m_clock.start();
    m_sinceConnect.start();
}

// The order matters: logging comes first so that unknown and malformed calls still show up in
// "__calls", and checking comes before scripts so that a bad call gets INVALID_ARGS whatever is
// scripted and changes no state.
Outcome EngineModel::handleCall(const QString &method, const QCborValue &args) {
    if (method.startsWith(QLatin1String("__")))
        return control(method, args);
    record(method, args);
    if (!methodSpecs().contains(method)) {
        Outcome o;
        o.kind = Outcome::Kind::NotImplemented;
        return o;
    }
    if (const auto why = checkArguments(method, args))
        return invalid(*why);

    const auto scripted = m_scenario.methods.constFind(method);
    const bool hasScript = scripted != m_scenario.methods.constEnd() && scripted->appliesTo(args);
    const QCborMap map = args.toMap();

    // Passed on without the script found above, because connect looks it up itself and has tunnel
    // state to set even when the answer is scripted.
    if (method == QLatin1String("connect"))
        return connect(map);
    // A scripted status bypasses the state machine: it uses up no poll step and does not move the
    // tunnel.
    if (method == QLatin1String("getStatus"))
        return hasScript ? withDetails(*scripted) : getStatus();
    if (method == QLatin1String("disconnect")) {
        const Outcome o = hasScript ? *scripted : Outcome::ok();
        // An answer that is withheld or sent as a broken frame still takes the tunnel down; an
        // error or "not implemented" leaves it as it was.
        if (o.kind != Outcome::Kind::Error && o.kind != Outcome::Kind::NotImplemented)
            m_tunnel = Tunnel::Disconnected;
        say(QStringLiteral("disconnect"));
        return o;
    }
    if (hasScript) {
        // Query methods pass through here too, but applySetting ignores names it does not know.
        applySetting(method, map, *scripted);
        return *scripted;
    }
    if (method == QLatin1String("getSplitTunnelApps")) {
        QCborArray apps;
        const QList<std::pair<const char *, const char *>> demo = {{"org.example.browser", "Browser"},
                                                                   {"org.example.mail", "Mail"},
                                                                   {"org.example.player", "Player"}};
        for (const auto &[package, name] : demo) {
            QCborMap app;
            app.insert(QStringLiteral("packageName"), QString::fromLatin1(package));
            app.insert(QStringLiteral("appName"), QString::fromLatin1(name));
            app.insert(QStringLiteral("enabled"), false);
            apps.append(app);
        }
        return Outcome::ok(apps);
    }
    if (method == QLatin1String("getCurrentSsid"))
        return Outcome::ok(QStringLiteral("QorvaneDemo"));
    // Settings: acknowledged. None of them carries a secret, so their values may be shown.
    QStringList shown;
    for (auto it = map.begin(); it != map.end(); ++it)
        shown << it.key().toString() + QLatin1Char('=') + it.value().toVariant().toString();
    say(method + QLatin1Char(' ') + shown.join(QLatin1Char(' ')));
    applySetting(method, map, Outcome::ok());
    return Outcome::ok();
}

// Keeps the values that "__settings" reports. setBinaryPath and setSplitTunnelApp are acknowledged
// by handleCall but match nothing here, so they leave no state behind.
void EngineModel::applySetting(const QString &method, const QCborMap &args, const Outcome &answer) {
    if (answer.kind != Outcome::Kind::Result)
        return; // refused, unknown or unanswered: the engine keeps what it had
    if (method == QLatin1String("setKillSwitch"))
        m_killSwitch = args.value(QStringLiteral("enabled")).toBool();
    else if (method == QLatin1String("setBlockAds"))
        m_blockAds = args.value(QStringLiteral("enabled")).toBool();
    else if (method == QLatin1String("setDns"))
        m_dns = args.value(QStringLiteral("server"));
}

// Chooses how the coming tunnel will behave and answers the call. The port comes from vlessUri
// whatever the protocol is, so a rule can single out a server by that link's port.
Outcome EngineModel::connect(const QCborMap &args) {
    const QString protocol = args.value(QStringLiteral("protocol")).toString();
    const int port = portOf(args.value(QStringLiteral("vlessUri")).toString());
    // Reset first, so that a connect matching no rule gets the default one and not the previous
    // connect's.
    m_rule = TunnelRule();
    for (const TunnelRule &rule : std::as_const(m_scenario.tunnels)) {
        // The first match wins, and an unset field matches anything: a rule with port 8443 and no
        // protocol applies to each protocol when vlessUri ends its host with ":8443". Specific
        // rules must therefore come before general ones. The rule is copied, so a later "__script"
        // does not alter a tunnel already being set up.
        if ((!rule.protocol || *rule.protocol == protocol) && (!rule.port || *rule.port == port)) {
            m_rule = rule;
            break;
        }
    }
    const auto scripted = m_scenario.methods.constFind(QStringLiteral("connect"));
    // A script for the method beats the rule's own connect answer, yet the rule still governs the
    // polls that follow.
    const Outcome o =
        scripted != m_scenario.methods.constEnd() && scripted->appliesTo(args) ? *scripted : m_rule.connect;
    // A new connect leaves any earlier tunnel at once: the first poll must not see its state.
    m_protocol = protocol;
    m_pollIndex = 0;
    m_sinceConnect.restart();
    // A withheld or broken answer does not count as refused: the tunnel goes on connecting
    // although the client got no proper reply.
    const bool refused = o.kind == Outcome::Kind::Error || o.kind == Outcome::Kind::NotImplemented;
    m_tunnel = refused ? Tunnel::Disconnected : Tunnel::Connecting;
    say(QStringLiteral("connect protocol=%1 serverId=%2 port=%3")
            .arg(protocol, args.value(QStringLiteral("serverId")).toString())
            .arg(port));
    return o;
}

// Reports the state and, while connecting, also advances it, so a tunnel that is not polled stays
// in Connecting however much time passes.
Outcome EngineModel::getStatus() {
    switch (m_tunnel) {
    case Tunnel::Disconnected: {
        QCborMap m;
        m.insert(QStringLiteral("state"), QStringLiteral("disconnected"));
        return Outcome::ok(m);
    }
    case Tunnel::Connected:
    case Tunnel::Failed:
        // The whole outcome is repeated, so a delay set on the step that ended the connecting
        // phase applies to later polls as well.
        return m_lastStatus;
    case Tunnel::Connecting:
        break;
    }
    Outcome step;
    if (!m_rule.polls.isEmpty()) {
        // The last step repeats once the list runs out: with three steps the polls read 0, 1, 2,
        // 2, 2. A listed sequence takes precedence over afterMs.
        step = m_rule.polls.at(std::min<qsizetype>(m_pollIndex, m_rule.polls.size() - 1));
        ++m_pollIndex;
    } else if (m_sinceConnect.elapsed() < m_rule.afterMs) {
        QCborMap m;
        m.insert(QStringLiteral("state"), QStringLiteral("connecting"));
        step = Outcome::ok(m);
    } else {
        step = m_rule.then;
    }
    // Done before the result is stored, so repeated polls carry the same details as the first
    // connected answer.
    step = withDetails(step);
    // A result that is no map, or has no "state", yields an empty string here and leaves the
    // tunnel connecting. Error answers do not move it either, since both branches ask for a
    // Result.
    const QString state = step.result.toMap().value(QStringLiteral("state")).toString();
    if (step.kind == Outcome::Kind::Result && state == QLatin1String("connected")) {
        m_tunnel = Tunnel::Connected;
        m_lastStatus = step;
        say(QStringLiteral("tunnel connected (%1)").arg(m_protocol));
    } else if (step.kind == Outcome::Kind::Result && state == QLatin1String("error")) {
        m_tunnel = Tunnel::Failed;
        m_lastStatus = step;
    }
    return step;
}

// Works on its own copy, so the scenario's outcome stays as scripted. The two keys overwrite any
// values the script gave, and the protocol is that of the latest connect.
Outcome EngineModel::withDetails(Outcome step) const {
    if (step.addConnectedDetails && step.result.isMap()) {
        QCborMap m = step.result.toMap();
        m.insert(QStringLiteral("vpnIp"), kDocumentationAddress);
        m.insert(QStringLiteral("protocol"), m_protocol);
        step.result = m;
    }
    return step;
}

Outcome EngineModel::control(const QString &method, const QCborValue &args) {
    const QCborMap map = args.toMap();
    if (method == QLatin1String("__calls")) {
        // Copied before clearing, so a call with "clear" still returns the entries it removes.
        const QCborArray calls = m_calls;
        if (map.value(QStringLiteral("clear")).isTrue())
            m_calls = {};
        return Outcome::ok(calls);
    }
    if (method == QLatin1String("__script")) {
        QString error;
        auto scenario = Scenario::parse(args, error);
        // A script that fails to parse leaves the current scenario in force.
        if (!scenario) {
            Outcome o;
            o.kind = Outcome::Kind::Error;
            o.code = QStringLiteral("BAD_SCRIPT");
            o.message = error;
            return o;
        }
        m_scenario = *scenario;
        // New stats events start from their first item. The tunnel, its chosen rule and its poll
        // position carry on unchanged.
        m_statsIndex = 0;
        return Outcome::ok(QCborValue(true));
    }
    if (method == QLatin1String("__settings")) {
        QCborMap settings;
        settings.insert(QStringLiteral("killSwitch"), m_killSwitch);
        settings.insert(QStringLiteral("blockAds"), m_blockAds);
        settings.insert(QStringLiteral("dns"), m_dns);
        return Outcome::ok(settings);
    }
    if (method == QLatin1String("__drop")) {
        QCborMap status;
        status.insert(QStringLiteral("state"), QStringLiteral("error"));
        // Without a message the key is left out altogether, not sent empty.
        if (map.contains(QStringLiteral("errorMessage")))
            status.insert(QStringLiteral("errorMessage"), map.value(QStringLiteral("errorMessage")));
        // Takes effect from any state, disconnected included; replacing m_lastStatus is what makes
        // the following polls report the error.
        m_tunnel = Tunnel::Failed;
        m_lastStatus = Outcome::ok(status);
        say(QStringLiteral("tunnel dropped"));
        return Outcome::ok(QCborValue(true));
    }
    // The callback is empty while no server is attached, and the call then ends as NotImplemented
    // below.
    if (method == QLatin1String("__emit") && emitToListeners) {
        if (map.contains(QStringLiteral("burst"))) {
            // A value that is not a number reads as 0 and sends nothing. Each round draws one item
            // and gives that same item to all listeners.
            const int n = int(map.value(QStringLiteral("burst")).toInteger());
            for (int i = 0; i < n; ++i)
                emitToListeners(nextStatsItem());
        } else {
            emitToListeners(map);
        }
        return Outcome::ok();
    }
    Outcome o;
    o.kind = Outcome::Kind::NotImplemented;
    return o;
}

// Shares the log and the clock with calls, so the order of listens, cancels and calls can be read
// from one list.
void EngineModel::noteSubscription(const QString &frame, const QString &channel) {
    QCborMap entry;
    entry.insert(QStringLiteral("frame"), frame);
    entry.insert(QStringLiteral("channel"), channel);
    entry.insert(QStringLiteral("atMs"), m_clock.elapsed());
    m_calls.append(entry);
}

void EngineModel::record(const QString &method, const QCborValue &args) {
    QCborMap entry;
    entry.insert(QStringLiteral("frame"), QStringLiteral("call"));
    entry.insert(QStringLiteral("method"), method);
    entry.insert(QStringLiteral("args"), redacted(args));
    if (method == QLatin1String("connect") && args.isMap()) {
        // The link itself is logged as a hash, so its port is noted separately to show which
        // target was tried.
        const int port = portOf(args.toMap().value(QStringLiteral("vlessUri")).toString());
        if (port > 0)
            entry.insert(QStringLiteral("port"), port);
    }
    entry.insert(QStringLiteral("atMs"), m_clock.elapsed());
    m_calls.append(entry);
}

// Returns the reason for refusal, or nothing when the arguments fit. Keys are matched by position
// as well as by name. The method must be in the table, which handleCall has checked.
std::optional<QString> EngineModel::checkArguments(const QString &method, const QCborValue &args) const {
    const MethodSpec &spec = methodSpecs()[method];
    if (!spec.takesArgs) {
        if (!args.isNull())
            return QStringLiteral("%1 takes no arguments").arg(method);
        return std::nullopt;
    }
    if (!args.isMap())
        return QStringLiteral("%1 needs an argument map").arg(method);
    const QCborMap map = args.toMap();
    qsizetype index = 0;
    auto keyAt = [&](qsizetype i) { return (map.begin() + i).key().toString(); };
    // For a connect with vlessUri followed directly by protocol, index is 1 when serverId is due,
    // and the message names position 2.
    for (const ArgSpec &required : spec.required) {
        if (index >= map.size() || keyAt(index) != required.key)
            return QStringLiteral("%1: expected \"%2\" at position %3")
                .arg(method, required.key)
                .arg(index + 1);
        if (!hasType((map.begin() + index).value(), required.type))
            return QStringLiteral("%1: \"%2\" has the wrong type").arg(method, required.key);
        ++index;
    }
    // This index just moves forward, which enforces both order and uniqueness. For connect,
    // awgConfig uses up the last slot, so a cdnUri after it finds none left and is refused; a
    // repeated key fails the same way.
    qsizetype nextOptional = 0;
    for (; index < map.size(); ++index) {
        const QString key = keyAt(index);
        while (nextOptional < spec.optional.size() && spec.optional.at(nextOptional).key != key)
            ++nextOptional;
        if (nextOptional == spec.optional.size())
            return QStringLiteral("%1: unexpected or misplaced key \"%2\"").arg(method, key);
        if (!hasType((map.begin() + index).value(), spec.optional.at(nextOptional).type))
            return QStringLiteral("%1: \"%2\" has the wrong type").arg(method, key);
        ++nextOptional;
    }
    // Left until last, when the loop above has established that "protocol" is present and is a
    // string.
    if (method == QLatin1String("connect") &&
        !kProtocols.contains(map.value(QStringLiteral("protocol")).toString()))
        return QStringLiteral("connect: unknown protocol");
    return std::nullopt;
}

// Scripted events repeat in a cycle: three events give 0, 1, 2, 0. The position is shared, so two
// connections with running timers take turns through the list rather than each seeing all of it.
QCborValue EngineModel::nextStatsItem() {
    const QList<QCborValue> &events = m_scenario.stats.events;
    if (!events.isEmpty())
        return events.at(m_statsIndex++ % events.size());
    QCborMap item;
    if (m_tunnel == Tunnel::Connected) {
        // Download falls in 18 up to 95 and upload in 4 up to 28, upper ends excluded; without a
        // tunnel both are zero.
        auto *random = QRandomGenerator::global();
        item.insert(QStringLiteral("event"),
                    speed(18.0 + random->bounded(77.0), 4.0 + random->bounded(24.0)));
    } else {
        item.insert(QStringLiteral("event"), speed(0.0, 0.0));
    }
    return item;
}

void EngineModel::say(const QString &line) const {
    if (!m_verbose)
        return;
    std::fputs(("[engine-sim] " + line + '\n').toUtf8().constData(), stdout);
    // Standard output is buffered in blocks when piped, so without the flush a reader would see
    // lines late.
    std::fflush(stdout);
}
