/*
 * Turns a failed request into one sentence for display. HTTP failures are sorted by status first,
 * and the reply body is read only for statuses that no fixed sentence covers. The body helpers
 * give an empty string for anything unusable, so mapError can fall through to the generic text.
 */
#include "features/support/utils/support_texts.h"

#include "core/http/http_exception.h"
#include "core/json/strict_json.h"
#include "shared/models/json_fields.h"

#include <QCborMap>

namespace SupportTexts {

namespace {

QString member(const QCborMap &map, const char *key) {
    const QCborValue value = map.value(QLatin1String(key));
    if (JsonFields::isAbsent(value))
        return {};
    return JsonFields::textForm(JsonFields::CborView(value));
}

QString replyMessage(const QByteArray &body) {
    const std::optional<QCborValue> parsed = StrictJson::parse(body);
    if (!parsed || !parsed->isMap())
        return {};
    const QCborMap map = parsed->toMap();
    const QString message = member(map, "message");
    if (!message.isEmpty())
        return message;
    return member(map, "error");
}

} // namespace

QString mapError(const std::exception &failure, Subject subject) {
    const auto *http = dynamic_cast<const HttpException *>(&failure);
    if (!http)
        return kGeneric;
    const std::optional<int> status = http->statusCode();
    // An empty optional never equals a number, so a failure without a status passes the equality
    // tests. The 500 test dereferences the status and therefore checks for it first.
    if (status == 401)
        return kSessionExpired;
    if (status == 403)
        return kForbidden;
    // A 404 for the ticket list goes on to the reply's own text.
    if (status == 404 && subject == Subject::Ticket)
        return kNotFound;
    if (status && *status >= 500)
        return kServerError;
    if (http->response()) {
        const QString message = replyMessage(http->response()->body);
        if (!message.isEmpty())
            return message;
    }
    return kGeneric;
}

} // namespace SupportTexts
