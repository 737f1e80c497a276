#pragma once

#include "core/json/json_tree.h"
#include "shared/models/model_format_error.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

// Lenient field readers shared by the model readers, written once for both document forms: a
// JsonNode (the fast tree for large answers) and a QCborValue (maps handed around the app).
// A member that is missing or JSON null is "absent"; a member of the wrong kind where a number
// or a text is required throws ModelFormatError naming the member (never its value, which may be
// a secret link).
namespace JsonFields {

// QCborValue seen through the JsonNode interface.
class CborView {
public:
    explicit CborView(QCborValue value) : m_value(std::move(value)) {}

    bool isUndefined() const { return m_value.isUndefined(); }
    bool isNull() const { return m_value.isNull(); }
    bool isBool() const { return m_value.isBool(); }
    bool isInteger() const { return m_value.isInteger(); }
    bool isDouble() const { return m_value.isDouble(); }
    bool isString() const { return m_value.isString(); }
    bool isArray() const { return m_value.isArray(); }
    bool isMap() const { return m_value.isMap(); }
    qint64 toInteger() const { return m_value.toInteger(); }
    double toDouble() const { return m_value.toDouble(); }
    QString toString() const { return m_value.toString(); }
    qsizetype size() const { return m_value.isArray() ? m_value.toArray().size() : m_value.toMap().size(); }
    CborView at(qsizetype index) const { return CborView(m_value.toArray().at(index)); }
    CborView value(QLatin1String key) const { return CborView(m_value.toMap().value(key)); }
    const QCborValue &cbor() const { return m_value; }

private:
    QCborValue m_value;
};

// Any JSON value as text: texts as they are, integers in decimal, reals in their shortest form
// with ".0" kept on whole values (so 443.0 never passes for the integer 443), true/false, null
// as "null", arrays and objects as compact JSON.
QString textForm(const CborView &value);
QString textForm(const JsonNode &value);

template <typename V> bool isAbsent(const V &value) {
    return value.isUndefined() || value.isNull();
}

// A number (integer or real) as a real; absent gives none.
template <typename V> std::optional<double> optionalReal(const V &value, const char *name) {
    if (isAbsent(value))
        return std::nullopt;
    if (value.isInteger() || value.isDouble())
        return value.toDouble();
    throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a number"));
}

// A number cut toward zero to an integer; absent gives none. A number no int can hold fails.
template <typename V> std::optional<int> optionalTruncatedInt(const V &value, const char *name) {
    if (isAbsent(value))
        return std::nullopt;
    double whole;
    if (value.isInteger())
        whole = double(value.toInteger());
    else if (value.isDouble())
        whole = std::trunc(value.toDouble());
    else
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a number"));
    if (!(whole >= double(std::numeric_limits<int>::min()) &&
          whole <= double(std::numeric_limits<int>::max())))
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" is out of range"));
    return int(whole);
}

// A text; absent gives none.
template <typename V> std::optional<QString> optionalText(const V &value, const char *name) {
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a text"));
    return value.toString();
}

} // namespace JsonFields
