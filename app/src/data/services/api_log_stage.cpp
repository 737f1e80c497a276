#include "data/services/api_log_stage.h"

#include "core/log/debug_log.h"

#include "core/json/strict_json.h"

#include <QCborMap>
#include <QStringList>

QString ApiLogStage::summarize(const QByteArray &body) {
    const std::optional<QCborValue> json = StrictJson::parse(body);
    if (json && json->isMap()) {
        QStringList keys;
        const QCborMap map = json->toMap();
        for (auto it = map.begin(); it != map.end() && keys.size() < 3; ++it)
            keys.append(it.key().toString());
        return keys.join(QStringLiteral(", "));
    }
    return QString::fromUtf8(body).left(kSummaryLength);
}

QCoro::Task<> ApiLogStage::onResponse(HttpCall &call, HttpResponse &response) {
    DebugLog::instance().api(QString::fromLatin1(call.request.method), call.request.loggablePath(),
                             response.status, summarize(response.body));
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> ApiLogStage::onError(HttpCall &call, HttpException &failure) {
    const QString status =
        failure.statusCode() ? QString::number(*failure.statusCode()) : QStringLiteral("no-response");
    DebugLog::instance().error(QStringLiteral("API"),
                               QString::fromLatin1(call.request.method) + QLatin1Char(' ') +
                                   call.request.loggablePath() + QStringLiteral(" FAILED"),
                               status + QStringLiteral(": ") + failure.message());
    co_return std::nullopt;
}
