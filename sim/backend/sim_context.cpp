#include "sim_context.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

// A missing header and one with an empty value both give an empty result.
QByteArray SimRequest::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Goes through every Cookie header until the name is found. Unlike header names, cookie names
// compare with regard to case.
std::optional<QByteArray> SimRequest::cookie(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(';')) {
            const QByteArray trimmed = item.trimmed();
            const qsizetype eq = trimmed.indexOf('=');
            // Splits at the first equals sign, so "a=b=c" gives "b=c" for a. Items without a name
            // or without an equals sign are skipped.
            if (eq > 0 && trimmed.left(eq) == name)
                return trimmed.mid(eq + 1);
        }
    }
    return std::nullopt;
}

// Parses the body anew on each call. Since bad JSON gives an empty object, handlers see missing
// fields rather than a parse failure.
QJsonObject SimRequest::jsonBody() const {
    return QJsonDocument::fromJson(body).object();
}

QJsonObject SimRequest::toJson() const {
    // An array of pairs rather than an object, so repeated names and their order survive in the
    // log.
    QJsonArray headerList;
    for (const auto &[key, value] : headers)
        headerList.append(QJsonArray{QString::fromLatin1(key), QString::fromUtf8(value)});
    return QJsonObject{{"method", QString::fromLatin1(method)},
                       {"path", path},
                       {"query", query},
                       {"headers", headerList},
                       {"body", QString::fromUtf8(body)}};
}

// QJsonDocument holds only an array or an object, so any other value is wrapped in an array and
// the brackets are cut off again: 5 becomes [5], then 5.
SimResponse SimResponse::json(const QJsonValue &value, int status) {
    QByteArray body;
    if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return raw(body, "application/json", status);
}

// An empty content type leaves the header out altogether.
SimResponse SimResponse::raw(const QByteArray &body, const QByteArray &contentType, int status) {
    SimResponse r;
    r.status = status;
    r.body = body;
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

SimResponse SimResponse::empty(int status) {
    SimResponse r;
    r.status = status;
    return r;
}

SimResponse SimResponse::error(int status, const QString &message) {
    return json(QJsonObject{{"message", message}}, status);
}

// Appends without replacing, so a name such as Set-Cookie can repeat. The reference allows
// chaining; on a temporary it lasts only to the end of the expression.
SimResponse &SimResponse::withHeader(const QByteArray &name, const QByteArray &value) {
    headers.append({name, value});
    return *this;
}

// On failure returns nullopt and writes the reason through error, which must not be null. Other
// fields of the wrong type fall back to their defaults.
std::optional<SimScript> SimScript::fromJson(const QJsonObject &o, QString *error) {
    SimScript s;
    s.path = o.value("path").toString();
    if (!s.path.startsWith('/')) {
        *error = QStringLiteral("path must start with /");
        return std::nullopt;
    }
    // Upper-cased because takeScript compares exactly. A missing method becomes empty, which
    // matches any.
    s.method = o.value("method").toString().toUpper().toLatin1();
    s.status = o.value("status").toInt(0);
    s.delayMs = o.value("delayMs").toInt(0);
    if (o.contains("body")) {
        const QJsonValue b = o.value("body");
        // Set apart from the bytes, so that an intentionally empty body differs from no body at
        // all.
        s.hasBody = true;
        if (b.isString())
            s.body = b.toString().toUtf8();
        else if (b.isObject())
            s.body = QJsonDocument(b.toObject()).toJson(QJsonDocument::Compact);
        else if (b.isArray())
            s.body = QJsonDocument(b.toArray()).toJson(QJsonDocument::Compact);
    }
    // {"Name": "value"} or, to repeat a name (Set-Cookie), [["Name", "value"], ...].
    const QJsonValue headers = o.value("headers");
    if (headers.isArray()) {
        for (const QJsonValue &pair : headers.toArray())
            s.headers.append({pair[0].toString().toLatin1(), pair[1].toString().toUtf8()});
    } else {
        const QJsonObject map = headers.toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            s.headers.append({it.key().toLatin1(), it.value().toString().toUtf8()});
    }
    s.malformed = o.value("malformed").toBool();
    s.drop = o.value("drop").toBool();
    s.chunked = o.value("chunked").toBool();
    // Read as a double, the way JSON numbers are read, to reach beyond the int range. The default
    // of -1 keeps 0 bytes distinct from unset.
    s.cutAfter = qint64(o.value("cutAfter").toDouble(-1));
    s.stallAfter = qint64(o.value("stallAfter").toDouble(-1));
    // When absent, the count stays 1. Any string but "always" also means once, and a fraction such
    // as 2.5 falls back to 1.
    const QJsonValue times = o.value("times");
    if (times.isString())
        s.times = times.toString() == QLatin1String("always") ? -1 : 1;
    else if (times.isDouble())
        s.times = times.toInt(1);
    if (s.times == 0) {
        *error = QStringLiteral("times must be \"once\", \"always\", -1 or a count above 0");
        return std::nullopt;
    }
    return s;
}

SimContext::SimContext(QString fixturesDir) : m_fixturesDir(std::move(fixturesDir)) {}

void SimContext::route(const QByteArray &method, const QString &path, Handler handler) {
    m_routes.push_back({method, path, false, std::move(handler)});
}

void SimContext::routePrefix(const QByteArray &method, const QString &prefix, Handler handler) {
    m_routes.push_back({method, prefix, true, std::move(handler)});
}

QByteArray SimContext::fixture(const QString &name) const {
    QFile file(m_fixturesDir + QLatin1Char('/') + name);
    // A name with two dots in a row is refused before the file is opened and is reported like a
    // missing one.
    if (name.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "backend-sim: missing fixture %s\n", qPrintable(name));
        return {};
    }
    return file.readAll();
}

// A missing fixture also ends here as a parse error, so it prints two lines and yields JSON null.
QJsonValue SimContext::fixtureJson(const QString &name) const {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(fixture(name), &err);
    if (err.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "backend-sim: fixture %s is not JSON: %s\n", qPrintable(name),
                     qPrintable(err.errorString()));
        return {};
    }
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// The pointer refers into the route vector, so adding a route can invalidate it. Among equal exact
// routes the first registered wins.
const SimContext::Handler *SimContext::find(const QByteArray &method, const QString &path) const {
    // Exact paths first, so a prefix route never shadows a more specific one.
    for (const Route &r : m_routes) {
        if (!r.prefix && r.path == path && (r.method == "*" || r.method == method))
            return &r.handler;
    }
    // The longest matching prefix wins, and on equal length the earlier one: /a/b/ beats /a/ for
    // the path /a/b/c.
    const Route *best = nullptr;
    for (const Route &r : m_routes) {
        if (r.prefix && path.startsWith(r.path) && (r.method == "*" || r.method == method) &&
            (!best || r.path.size() > best->path.size()))
            best = &r;
    }
    return best ? &best->handler : nullptr;
}

// An unexpected request goes into both logs, so the full log keeps every recorded request in
// order.
void SimContext::record(const SimRequest &request, bool unexpected) {
    const QJsonObject entry = request.toJson();
    m_requests.append(entry);
    if (unexpected) {
        m_unexpected.append(entry);
        // Loud, but without the query: it may carry a credential.
        std::fprintf(stderr, "backend-sim: unexpected request %s %s\n", request.method.constData(),
                     qPrintable(request.path));
    }
}

// The oldest matching script answers, so several for one path play one after another as their
// counts run out.
std::optional<SimScript> SimContext::takeScript(const SimRequest &request) {
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (it->path != request.path || (!it->method.isEmpty() && it->method != request.method))
            continue;
        // Copied before the count drops, because erase destroys the stored one. With times 2 the
        // first request leaves 1 and the second removes it; -1 is never counted down.
        SimScript s = *it;
        if (it->times > 0 && --it->times == 0)
            m_scripts.erase(it);
        return s;
    }
    return std::nullopt;
}

// Routes, the session resolver and the account directory stay. The hooks run last, in the order
// they were added.
void SimContext::reset() {
    m_scripts.clear();
    m_requests = {};
    m_unexpected = {};
    for (const auto &fn : m_resetHooks)
        fn();
}
