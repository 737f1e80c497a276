#include "shared/models/json_fields.h"

#include "core/json/strict_json.h"
#include "shared/models/model_format_error.h"

#include <cmath>
#include <limits>

namespace JsonFields {

QString textForm(const QCborValue &value) {
    switch (value.type()) {
    case QCborValue::String:
        return value.toString();
    case QCborValue::Integer:
        return QString::number(value.toInteger());
    case QCborValue::Null:
    case QCborValue::Undefined:
        return QStringLiteral("null");
    default:
        return QString::fromUtf8(StrictJson::serialize(value));
    }
}

std::optional<double> optionalReal(const QCborValue &value, const char *name) {
    if (isAbsent(value))
        return std::nullopt;
    if (value.isInteger())
        return double(value.toInteger());
    if (value.isDouble())
        return value.toDouble();
    throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a number"));
}

std::optional<int> optionalTruncatedInt(const QCborValue &value, const char *name) {
    if (isAbsent(value))
        return std::nullopt;
    double whole;
    if (value.isInteger()) {
        whole = double(value.toInteger());
    } else if (value.isDouble()) {
        whole = std::trunc(value.toDouble());
    } else {
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a number"));
    }
    if (!(whole >= double(std::numeric_limits<int>::min()) && whole <= double(std::numeric_limits<int>::max())))
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" is out of range"));
    return int(whole);
}

std::optional<QString> optionalText(const QCborValue &value, const char *name) {
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a text"));
    return value.toString();
}

} // namespace JsonFields
