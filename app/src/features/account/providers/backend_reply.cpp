/*
 * Reads backend replies and failures for callers that hold a plain std::exception or loosely typed
 * CBOR values. The failure helpers use dynamic_cast to find an HttpException and give none for
 * other types; the value helpers treat an absent field as none and leave the choice of default to
 * the caller.
 */
#include "features/account/providers/backend_reply.h"

#include "core/http/http_exception.h"
#include "core/json/strict_json.h"
#include "shared/models/json_fields.h"
#include "shared/models/model_format_error.h"

#include <cmath>

namespace BackendReply {

QCborValue bodyOf(const HttpResponse &response) {
    return StrictJson::parseBody(response.body);
}

bool isHttpFailure(const std::exception &error) {
    return dynamic_cast<const HttpException *>(&error) != nullptr;
}

std::optional<int> statusOf(const std::exception &error) {
    const auto *http = dynamic_cast<const HttpException *>(&error);
    return http ? http->statusCode() : std::nullopt;
}

std::optional<QString> serverMessage(const std::exception &error) {
    const auto *http = dynamic_cast<const HttpException *>(&error);
    if (!http || !http->response())
        return std::nullopt;
    // Only a map can hold the fields looked up below; any other body gives no message.
    const QCborValue body = bodyOf(*http->response());
    if (!body.isMap())
        return std::nullopt;
    const QCborMap map = body.toMap();
    // "message" wins over "error", which is read only when the first gives no text.
    if (std::optional<QString> message = anyText(map.value(QLatin1String("message"))))
        return message;
    return anyText(map.value(QLatin1String("error")));
}

QString statusLabel(const std::exception &error) {
    const std::optional<int> status = statusOf(error);
    return QLatin1Char('(') + (status ? QString::number(*status) : QStringLiteral("null")) + QLatin1Char(')');
}

std::optional<QString> anyText(const QCborValue &value) {
    if (JsonFields::isAbsent(value))
        return std::nullopt;
    return JsonFields::textForm(JsonFields::CborView(value));
}

std::optional<qint64> wholeNumber(const QCborValue &value, const char *name) {
    if (JsonFields::isAbsent(value))
        return std::nullopt;
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble()) {
        // The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3. NaN fails both
        // comparisons below and ends in the range error, as do the infinities.
        const double whole = std::trunc(value.toDouble());
        // 2^63 itself is out of range; every double below it converts exactly.
        if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)
            return qint64(whole);
        throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" is out of range"));
    }
    throw ModelFormatError(QString::fromLatin1(name) + QStringLiteral(" must be a number"));
}

QCborValue either(const QCborMap &map, const char *first, const char *second) {
    const QCborValue value = map.value(QLatin1String(first));
    // Only an absent first value gives way; an empty string or 0 is kept if isAbsent does not
    // count it as absent.
    return JsonFields::isAbsent(value) ? map.value(QLatin1String(second)) : value;
}

} // namespace BackendReply
