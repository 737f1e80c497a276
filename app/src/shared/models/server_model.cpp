#include "shared/models/server_model.h"

#include "shared/models/json_fields.h"
#include "shared/services/country_flags.h"

#include <QCborArray>

using namespace JsonFields;

namespace {

template <typename V> QString textOr(const V &value, const QString &fallback) {
    return isAbsent(value) ? fallback : textForm(value);
}

template <typename V> QStringList readProtocols(const V &value) {
    QStringList protocols;
    if (value.isArray()) {
        // Every element counts, blank ones included.
        for (qsizetype i = 0; i < value.size(); ++i)
            protocols << textForm(value.at(i)).toLower().trimmed();
    } else if (value.isString()) {
        for (const QString &piece : value.toString().split(QLatin1Char(','))) {
            const QString name = piece.toLower().trimmed();
            if (!name.isEmpty())
                protocols << name;
        }
    }
    return protocols;
}

template <typename V>
std::optional<int> readPort(const V &json, const char *key, const V &ports, const char *portsKey) {
    const V own = json.value(QLatin1String(key));
    if (!isAbsent(own))
        return optionalTruncatedInt(own, key);
    if (ports.isMap())
        return optionalTruncatedInt(ports.value(QLatin1String(portsKey)), portsKey);
    return std::nullopt;
}

QCborValue optionalValue(const std::optional<int> &value) {
    return value ? QCborValue(qint64(*value)) : QCborValue(nullptr);
}

// The longest texts a record may carry; a longer one makes the record unreadable.
void checkLength(const QString &text, qsizetype limit, const char *name) {
    if (text.size() > limit)
        throw ModelTooLongError(QString::fromLatin1(name) +
                                QStringLiteral(" is longer than %1 characters").arg(limit));
}

void checkLengths(const ServerModel &s) {
    checkLength(s.id, ServerModel::kMaxTextLength, "id");
    checkLength(s.name, ServerModel::kMaxTextLength, "name");
    checkLength(s.country, ServerModel::kMaxTextLength, "country");
    checkLength(s.countryCode, ServerModel::kMaxTextLength, "countryCode");
    checkLength(s.hostname, ServerModel::kMaxHostLength, "hostname");
    checkLength(s.cdnUrl.value_or(QString()), ServerModel::kMaxHostLength, "cdnUrl");
    if (s.protocols.size() > ServerModel::kMaxProtocols)
        throw ModelTooLongError(
            QStringLiteral("protocols has more than %1 entries").arg(ServerModel::kMaxProtocols));
    for (const QString &protocol : s.protocols)
        checkLength(protocol, ServerModel::kMaxTextLength, "protocols");
}

} // namespace

// Reading rules (the backend sends several spellings, the cache our own records):
// - id, country, hostname: text form, "" when absent; name: "Unknown" when absent;
// - countryCode: the text form of "countryCode" when present and not empty, else of "country";
// - cpuLoad, ramLoad: numbers as reals, 0 when absent;
// - protocols: an array gives each element's text form lower-cased and trimmed (blanks stay);
//   a text is split at "," with blank pieces dropped; any other kind gives none;
// - cdnUrl: a text; pingMs: "pingMs", else "ping", cut toward zero;
// - ports: their own key, else the same member of a "ports" object ("standard", "restricted",
//   "cdn", "hysteria2"), cut toward zero;
// - a text past its limit (kMaxTextLength, kMaxHostLength for hostname and cdnUrl) or more than
//   kMaxProtocols protocols makes the record unreadable (ModelTooLongError).
namespace {

template <typename V> ServerModel readServer(const V &json) {
    ServerModel server;
    server.id = textOr(json.value(QLatin1String("id")), QString());
    server.name = textOr(json.value(QLatin1String("name")), QStringLiteral("Unknown"));
    const V country = json.value(QLatin1String("country"));
    server.country = textOr(country, QString());
    const V code = json.value(QLatin1String("countryCode"));
    const QString codeText = textOr(code, QString());
    server.countryCode = !codeText.isEmpty() ? codeText : server.country;
    server.hostname = textOr(json.value(QLatin1String("hostname")), QString());
    server.cpuLoad = optionalReal(json.value(QLatin1String("cpuLoad")), "cpuLoad").value_or(0);
    server.ramLoad = optionalReal(json.value(QLatin1String("ramLoad")), "ramLoad").value_or(0);
    server.protocols = readProtocols(json.value(QLatin1String("protocols")));
    server.cdnUrl = optionalText(json.value(QLatin1String("cdnUrl")), "cdnUrl");
    const V pingMs = json.value(QLatin1String("pingMs"));
    server.pingMs = !isAbsent(pingMs) ? optionalTruncatedInt(pingMs, "pingMs")
                                      : optionalTruncatedInt(json.value(QLatin1String("ping")), "ping");
    const V ports = json.value(QLatin1String("ports"));
    server.portStandard = readPort(json, "portStandard", ports, "standard");
    server.portRestricted = readPort(json, "portRestricted", ports, "restricted");
    server.portCdn = readPort(json, "portCdn", ports, "cdn");
    server.portHysteria2 = readPort(json, "portHysteria2", ports, "hysteria2");
    checkLengths(server);
    return server;
}

} // namespace

ServerModel ServerModel::fromJson(const QCborMap &json) {
    return readServer(CborView(QCborValue(json)));
}

ServerModel ServerModel::fromJson(const JsonNode &json) {
    return readServer(json);
}

ServerModel ServerModel::fromJson(const QJsonObject &json) {
    return fromJson(QCborMap::fromJsonObject(json));
}

QCborMap ServerModel::toJson() const {
    QCborMap record;
    record.insert(QLatin1String("id"), id);
    record.insert(QLatin1String("name"), name);
    record.insert(QLatin1String("country"), country);
    record.insert(QLatin1String("countryCode"), countryCode);
    record.insert(QLatin1String("hostname"), hostname);
    record.insert(QLatin1String("cpuLoad"), cpuLoad);
    record.insert(QLatin1String("ramLoad"), ramLoad);
    record.insert(QLatin1String("protocols"), QCborArray::fromStringList(protocols));
    record.insert(QLatin1String("cdnUrl"), cdnUrl ? QCborValue(*cdnUrl) : QCborValue(nullptr));
    record.insert(QLatin1String("pingMs"), optionalValue(pingMs));
    record.insert(QLatin1String("portStandard"), optionalValue(portStandard));
    record.insert(QLatin1String("portRestricted"), optionalValue(portRestricted));
    record.insert(QLatin1String("portCdn"), optionalValue(portCdn));
    record.insert(QLatin1String("portHysteria2"), optionalValue(portHysteria2));
    return record;
}

ServerModel ServerModel::copyWith(std::optional<int> newPingMs) const {
    ServerModel copy = *this;
    if (newPingMs)
        copy.pingMs = newPingMs;
    return copy;
}

QString ServerModel::flagEmoji() const {
    return CountryFlags::emoji(countryCode);
}

bool ServerModel::sameFields(const ServerModel &o) const {
    return id == o.id && name == o.name && country == o.country && countryCode == o.countryCode &&
           hostname == o.hostname && cpuLoad == o.cpuLoad && ramLoad == o.ramLoad &&
           protocols == o.protocols && cdnUrl == o.cdnUrl && pingMs == o.pingMs &&
           portStandard == o.portStandard && portRestricted == o.portRestricted && portCdn == o.portCdn &&
           portHysteria2 == o.portHysteria2;
}
