/*
 * Chooses the sentence shown for a failed account command and the label of a plan. An HTTP failure
 * is judged by its status first, and only the statuses left over let the reply's own message
 * through. Anything else ends in the generic sentence.
 */
#include "features/account/utils/account_texts.h"

#include "core/http/http_exception.h"
#include "core/json/strict_json.h"
#include "shared/models/json_fields.h"

#include <QCborMap>

namespace AccountTexts {

namespace {

// The reply's own message: `message`, else `error` only when `message` is absent or null.
QString replyMessage(const QByteArray &body) {
    const std::optional<QCborValue> parsed = StrictJson::parse(body);
    if (!parsed || !parsed->isMap())
        return {};
    const QCborMap map = parsed->toMap();
    QCborValue value = map.value(QLatin1String("message"));
    // A `message` that is present but empty does not give way to `error`; the caller then sees
    // empty text and falls back to the generic sentence.
    if (JsonFields::isAbsent(value))
        value = map.value(QLatin1String("error"));
    if (JsonFields::isAbsent(value))
        return {};
    return JsonFields::textForm(JsonFields::CborView(value));
}

} // namespace

QString mapError(const std::exception &failure) {
    const auto *http = dynamic_cast<const HttpException *>(&failure);
    if (!http)
        return kGeneric;
    const std::optional<int> status = http->statusCode();
    // Comparing an empty optional with a number is false, so a failure without a status passes
    // both tests.
    if (status == 401)
        return kSessionExpired;
    if (status == 403)
        return kForbidden;
    if (status && *status >= 500)
        return kServerError;
    if (http->response()) {
        const QString message = replyMessage(http->response()->body);
        if (!message.isEmpty())
            return message;
    }
    return kGeneric;
}

QString fallbackPlanLabel(const QString &planName, const QString &planType, bool hasPlanType) {
    if (!planName.isEmpty())
        return planName;
    if (!hasPlanType)
        return kPlanNone;
    if (planType == QLatin1String("paid"))
        return kPlanPaid;
    if (planType == QLatin1String("free"))
        return kPlanFree;
    // A type without a label of its own is shown as it came.
    return planType;
}

} // namespace AccountTexts
