/*
 * Turns a JSON value of either document form into text. One shared template writes strings,
 * numbers and null directly, and what it leaves over goes through the strict serializer.
 */
#include "shared/models/json_fields.h"

#include "core/json/strict_json.h"

namespace JsonFields {

namespace {
template <typename V> QString scalarText(const V &value, bool &done) {
    done = true;
    if (value.isString())
        return value.toString();
    if (value.isInteger())
        return QString::number(value.toInteger());
    if (value.isDouble())
        return QString::fromLatin1(StrictJson::realText(value.toDouble()));
    if (isAbsent(value))
        return QStringLiteral("null");
    // Booleans, arrays and objects end here; done tells them apart from a string that is itself
    // empty.
    done = false;
    return {};
}
} // namespace

QString textForm(const CborView &value) {
    bool done;
    QString text = scalarText(value, done);
    if (done)
        return text;
    return QString::fromUtf8(StrictJson::serialize(value.cbor()));
}

QString textForm(const JsonNode &value) {
    bool done;
    QString text = scalarText(value, done);
    if (done)
        return text;
    return QString::fromUtf8(StrictJson::serialize(value.toCbor()));
}

} // namespace JsonFields
