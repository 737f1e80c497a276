/*
 * Reports traffic to the debug log without changing it. Replies pass through summarize(), which
 * reduces the body to a few key names or to its kind and size. Failures are logged with their
 * status and message instead. Neither path alters the request, the reply or the failure.
 */
#include "data/services/api_log_stage.h"

#include "core/log/debug_log.h"

#include "core/json/strict_json.h"

#include <QCborMap>
#include <QStringList>

namespace {
// An empty optional means the body did not parse, which differs from a body that is the JSON value
// null. Integers and reals are separate CBOR types, so both are tested for "number".
QString kindOf(const std::optional<QCborValue> &json) {
    if (!json)
        return QStringLiteral("not JSON");
    if (json->isArray())
        return QStringLiteral("array");
    if (json->isString())
        return QStringLiteral("string");
    if (json->isInteger() || json->isDouble())
        return QStringLiteral("number");
    if (json->isBool())
        return QStringLiteral("boolean");
    if (json->isNull())
        return QStringLiteral("null");
    return QStringLiteral("other");
}
} // namespace

// Only key names of an object are shown, not their values: {"a":1,"b":2,"c":3,"d":4} gives "a, b,
// c", and {} gives an empty text.
QString ApiLogStage::summarize(const QByteArray &body) {
    const std::optional<QCborValue> json = StrictJson::parse(body);
    if (json && json->isMap()) {
        QStringList keys;
        // Kept in a local so that begin() and end() belong to the same map.
        const QCborMap map = json->toMap();
        for (auto it = map.begin(); it != map.end() && keys.size() < 3; ++it)
            keys.append(it.key().toString());
        return keys.join(QStringLiteral(", "));
    }
    // Any other body may be a link, a key or a page: only what it is and how long it is.
    if (body.isEmpty())
        return QStringLiteral("empty");
    // A 2000-byte HTML page gives "not JSON, 2000 bytes".
    return QStringLiteral("%1, %2 bytes").arg(kindOf(json)).arg(body.size());
}

QCoro::Task<> ApiLogStage::onResponse(HttpCall &call, HttpResponse &response) {
    DebugLog::instance().api(QString::fromLatin1(call.request.method), call.request.loggablePath(),
                             response.status, summarize(response.body));
    // Nothing is awaited, so this statement is what makes the function a coroutine.
    co_return;
}

// A failure without an HTTP status is logged as "no-response". Returning nullopt offers no
// substitute reply, so this stage does not turn a failure into a success.
QCoro::Task<std::optional<HttpResponse>> ApiLogStage::onError(HttpCall &call, HttpException &failure) {
    const QString status =
        failure.statusCode() ? QString::number(*failure.statusCode()) : QStringLiteral("no-response");
    DebugLog::instance().error(QStringLiteral("API"),
                               QString::fromLatin1(call.request.method) + QLatin1Char(' ') +
                                   call.request.loggablePath() + QStringLiteral(" FAILED"),
                               status + QStringLiteral(": ") + failure.message());
    co_return std::nullopt;
}
